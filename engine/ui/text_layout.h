#pragma once
// Breaking text into lines and placing them in a rect: explicit line breaks, wrapping at word
// boundaries (a word wider than the rect breaks between letters), alignment in nine positions.
// Units are canvas units in the widget's local space, y up.
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/ui/ui_geometry.h"

namespace engine {

// Where text sits in its rect.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// What layout needs to know of a font at one size, canvas units.
class GlyphMetrics {
public:
    virtual ~GlyphMetrics() = default;
    // How far the pen moves after the code point.
    virtual float Advance(char32_t codePoint) const = 0;
    // Added to the pen between two code points (negative brings them closer).
    virtual float Kerning(char32_t left, char32_t right) const = 0;
    // Height above the baseline, depth below it (both ≥ 0) and the extra gap between lines.
    virtual float Ascent() const = 0;
    virtual float Descent() const = 0;
    virtual float LineGap() const = 0;
};

struct TextLayoutSettings {
    UiRect rect;                                // the area, local units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;                           // break lines at the rect's width
    float lineSpacing = 1.0f;                   // multiplier of the font's line height
};

// One code point with the pen where it starts, local units.
struct PlacedGlyph {
    char32_t codePoint = 0;
    float x = 0.0f;         // pen position on the line
    float baseline = 0.0f;  // the line's baseline height
};

// One line: its glyphs (trailing spaces dropped), where it starts and how wide it is.
struct TextLine {
    size_t first = 0;       // index of its first glyph
    size_t count = 0;
    float left = 0.0f;      // pen position of its first glyph, local units
    float width = 0.0f;     // sum of advances up to its last glyph, local units
    float baseline = 0.0f;  // local units
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float height = 0.0f;  // from the first line's ascent to the last line's descent, local units
};

// Lays out code points ('\n' breaks a line, '\r' is ignored).
TextLayout LayoutText(const GlyphMetrics& metrics, std::u32string_view text, const TextLayoutSettings& settings);

}  // namespace engine
