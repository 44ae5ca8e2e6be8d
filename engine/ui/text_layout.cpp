/*
 * Lays out text in two passes: BreakParagraph turns each paragraph into index ranges, then
 * LayoutText places the glyphs of each range from pen 0 and shifts the line to its alignment. The
 * ranges index the copy without '\r', not the source. Both passes must add advances and kerning
 * alike, or lines would break at a width other than the one they are placed with.
 */
#include "engine/ui/text_layout.h"

#include <cmath>
#include <string>

namespace engine {
namespace {

constexpr float kWidthSlack = 1e-3f;  // canvas units, so a line exactly as wide as the rect fits

struct LineRange {
    size_t begin, end;  // code point indices, end exclusive, trailing spaces excluded
};

// Splits one paragraph (no line breaks in it) into lines.
void BreakParagraph(const GlyphMetrics& metrics, std::u32string_view text, size_t begin, size_t end, bool wrap,
                    float maxWidth, std::vector<LineRange>& out) {
    size_t lineStart = begin;
    // Runs at least once, so an empty paragraph still yields an empty line.
    do {
        size_t next = end;
        size_t wordStart = lineStart;  // the latest place the line may break at (start of a word)
        float pen = 0.0f;
        for (size_t j = lineStart; j < end; ++j) {
            const char32_t c = text[j];
            const float advance = metrics.Advance(c) + (j > lineStart ? metrics.Kerning(text[j - 1], c) : 0.0f);
            if (c != U' ' && j > lineStart && text[j - 1] == U' ') wordStart = j;
            // Spaces never cause a break; they may run past the edge. The first character of a
            // line is accepted at any width, which guarantees progress. With advances of 10 and a
            // width of 45, "ab cdef" overflows at d and breaks at wordStart 3, while "abcdef" has
            // no word start and breaks at index 4.
            if (wrap && c != U' ' && j > lineStart && pen + advance > maxWidth + kWidthSlack) {
                next = wordStart > lineStart ? wordStart : j;
                break;
            }
            pen += advance;
        }
        size_t lineEnd = next;
        while (lineEnd > lineStart && text[lineEnd - 1] == U' ') --lineEnd;
        out.push_back({lineStart, lineEnd});
        lineStart = next;
    } while (lineStart < end);
}

float HorizontalShare(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
        case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1.0f;
        default: return 0.0f;
    }
}

float VerticalShare(TextAnchor a) {  // 0 top, 0.5 middle, 1 bottom
    switch (a) {
        case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
        case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 1.0f;
        default: return 0.0f;
    }
}

}  // namespace

TextLayout LayoutText(const GlyphMetrics& metrics, std::u32string_view source, const TextLayoutSettings& settings) {
    std::u32string text;
    text.reserve(source.size());
    for (char32_t c : source)
        if (c != U'\r') text.push_back(c);

    TextLayout layout;
    if (text.empty()) return layout;

    std::vector<LineRange> ranges;
    size_t paragraph = 0;
    // The <= gives text ending in '\n' its last empty line: for "a\n" the second pass starts at 2,
    // the size.
    while (paragraph <= text.size()) {
        size_t stop = text.find(U'\n', paragraph);
        if (stop == std::u32string::npos) stop = text.size();
        BreakParagraph(metrics, text, paragraph, stop, settings.wrap, settings.rect.width, ranges);
        paragraph = stop + 1;
    }

    const float ascent = metrics.Ascent(), descent = metrics.Descent();
    const float lineStep = (ascent + descent + metrics.LineGap()) * settings.lineSpacing;
    layout.height = ascent + descent + lineStep * static_cast<float>(ranges.size() - 1);
    // Text taller than the rect makes the difference negative, so middle alignment overflows
    // equally at both ends.
    const float top = settings.rect.YMax() - (settings.rect.height - layout.height) * VerticalShare(settings.alignment);

    for (size_t i = 0; i < ranges.size(); ++i) {
        TextLine line;
        line.first = layout.glyphs.size();
        line.baseline = top - ascent - lineStep * static_cast<float>(i);
        float pen = 0.0f;
        for (size_t j = ranges[i].begin; j < ranges[i].end; ++j) {
            if (j > ranges[i].begin) pen += metrics.Kerning(text[j - 1], text[j]);
            layout.glyphs.push_back({text[j], pen, line.baseline});
            pen += metrics.Advance(text[j]);
        }
        line.count = layout.glyphs.size() - line.first;
        line.width = pen;
        line.left = settings.rect.x + (settings.rect.width - pen) * HorizontalShare(settings.alignment);
        // The left edge depends on the finished width, so x is shifted afterwards.
        for (size_t g = line.first; g < layout.glyphs.size(); ++g) layout.glyphs[g].x += line.left;
        layout.lines.push_back(line);
    }
    return layout;
}

}  // namespace engine
