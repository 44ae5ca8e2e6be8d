/*
 * Checks text from three sides: the layout routine with made-up glyph metrics that allow results
 * to be worked out by hand, the UTF-8 decoder, and the Text component drawn with real fonts
 * through a UI fixture. The layout tests go through Lay, which supplies a rect 50 units tall, and
 * read wrapped lines back as strings with LineTexts. The component tests make a label with Label,
 * change its public fields in place and call DrawAll or Layout again. No call announces a change,
 * so these tests also rely on edited fields being picked up at the next draw or layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/utf8.h"
#include "ui_fixture.h"

namespace {

using engine::TextAnchor;
using engine::TextLayout;
using engine::UiRect;

// Every glyph 10 units wide, lines 10 units tall (ascent 8, descent 2), "AV" kerned by −2.
class MonospaceMetrics : public engine::GlyphMetrics {
public:
    float Advance(char32_t) const override { return 10.0f; }
    float Kerning(char32_t l, char32_t r) const override { return l == U'A' && r == U'V' ? -2.0f : 0.0f; }
    float Ascent() const override { return 8.0f; }
    float Descent() const override { return 2.0f; }
    float LineGap() const override { return 0.0f; }
};

// A line is a run of the shared glyph array, given by its first index and count, so the text is
// rebuilt from glyphs and not from the source string. Code points are cut to one char, which is
// good enough only for ASCII cases. A line with count 0 becomes an empty string, which is how a
// blank line shows up in the expected lists.
std::vector<std::string> LineTexts(const TextLayout& layout) {
    std::vector<std::string> lines;
    for (const auto& line : layout.lines) {
        std::string s;
        for (size_t i = 0; i < line.count; ++i) s.push_back(static_cast<char>(layout.glyphs[line.first + i].codePoint));
        lines.push_back(s);
    }
    return lines;
}

// Failure traces need a narrow string, so code points outside ASCII become a question mark.
// Newlines pass through unchanged.
std::string Narrow(std::u32string_view text) {
    std::string s;
    for (char32_t c : text) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return s;
}

TextLayout Lay(std::u32string_view text, float width, TextAnchor alignment = TextAnchor::UpperLeft, bool wrap = true,
               float spacing = 1.0f) {
    return engine::LayoutText(MonospaceMetrics(), text, {{0, 0, width, 50}, alignment, wrap, spacing});
}

struct WrapCase {
    const char32_t* text;
    float width;
    bool wrap;
    std::vector<std::string> lines;
};

// With 10 units a glyph, "aaa bbb" takes 70 and the whole text 110, so widths 75 and 70 both break
// before "ccc" while 200 does not. A word with no space to break at is cut between letters: at
// width 35 three letters take 30 and a fourth would take 40.
TEST(UiTextLayoutTest, WrapsAtWordsThenLettersWithinTheWidth) {
    const WrapCase cases[] = {
        {U"aaa bbb ccc", 75, true, {"aaa bbb", "ccc"}},
        {U"aaa bbb ccc", 70, true, {"aaa bbb", "ccc"}},  // exactly as wide as the rect
        {U"aaa bbb ccc", 200, true, {"aaa bbb ccc"}},
        {U"aaa bbb ccc", 30, false, {"aaa bbb ccc"}},
        {U"abcdefghij", 35, true, {"abc", "def", "ghi", "j"}},
        {U"ab    cd", 40, true, {"ab", "cd"}},  // the spaces at a break go away
        {U"a\n\nb", 100, true, {"a", "", "b"}},
        {U"a\r\nb", 100, true, {"a", "b"}},
        {U"", 100, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.text) + " in " + std::to_string(c.width));
        const TextLayout layout = Lay(c.text, c.width, TextAnchor::UpperLeft, c.wrap);
        EXPECT_EQ(LineTexts(layout), c.lines);
        for (const auto& line : layout.lines) {
            // Unwrapped text may run past the rect, as the 110 wide line in a width of 30 does. A
            // line of one glyph is left out too, because it cannot be broken any further.
            if (c.wrap && line.count > 1) {
                EXPECT_LE(line.width, c.width);
            }
        }
    }
}

// In layout space y grows upward. The upper baseline is 50 − 8 = 42 and the lower one is the
// descent, 2. In the middle the 10 tall block spans 20 to 30, so its baseline is 30 − 8 = 22.
// Horizontally the 20 wide line starts at 0, (100 − 20) / 2 = 40 or 100 − 20 = 80.
struct AlignCase {
    TextAnchor anchor;
    float left, baseline;  // rect (0, 0, 100, 50), one line "ab" 20 wide, 10 tall
};

TEST(UiTextLayoutTest, AlignmentPlacesTheBlockInNinePositions) {
    const AlignCase cases[] = {
        {TextAnchor::UpperLeft, 0, 42},   {TextAnchor::UpperCenter, 40, 42},  {TextAnchor::UpperRight, 80, 42},
        {TextAnchor::MiddleLeft, 0, 22},  {TextAnchor::MiddleCenter, 40, 22}, {TextAnchor::MiddleRight, 80, 22},
        {TextAnchor::LowerLeft, 0, 2},    {TextAnchor::LowerCenter, 40, 2},   {TextAnchor::LowerRight, 80, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const TextLayout layout = Lay(U"ab", 100, c.anchor);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_FLOAT_EQ(layout.lines[0].left, c.left);
        EXPECT_FLOAT_EQ(layout.lines[0].baseline, c.baseline);
        // Glyph positions already include the alignment: the second glyph sits one advance of 10
        // after the line's left edge.
        EXPECT_FLOAT_EQ(layout.glyphs[1].x, c.left + 10);
    }
}

// Right alignment uses each line's own width: "abcd" is 40 wide and starts at 60, while "AV" is 10
// − 2 + 10 = 18 wide and starts at 82. Spacing 1.5 puts the baselines 15 apart. The height is 15 +
// 10 = 25, so the extra spacing counts between lines and not after the last one.
TEST(UiTextLayoutTest, EachLineIsAlignedOnItsOwnWithSpacingAndKerning) {
    const TextLayout layout = Lay(U"abcd\nAV", 100, TextAnchor::UpperRight, true, 1.5f);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lines[0].left, 60);
    EXPECT_FLOAT_EQ(layout.lines[1].width, 18);  // kerned pair
    EXPECT_FLOAT_EQ(layout.lines[1].left, 82);
    EXPECT_FLOAT_EQ(layout.lines[0].baseline - layout.lines[1].baseline, 15);
    EXPECT_FLOAT_EQ(layout.height, 25);
}

// A malformed sequence gives one replacement character as a whole, not one for each byte: the two
// overlong bytes and the three surrogate bytes both decode to a single U+FFFD. Decoding goes on
// after the damage, as the "b" behind the stray byte shows.
TEST(UiUtf8Test, DecodesAndReplacesMalformedSequences) {
    EXPECT_EQ(engine::DecodeUtf8("Bus"), U"Bus");
    EXPECT_EQ(engine::DecodeUtf8("\xC3\x87\xC3\xA9"), U"\u00C7\u00E9");
    EXPECT_EQ(engine::DecodeUtf8("\xE2\x82\xAC"), U"\u20AC");
    EXPECT_EQ(engine::DecodeUtf8("\xF0\x9F\x9A\x8C"), U"\U0001F68C");
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(engine::DecodeUtf8("a\xFF" "b"), U"a\uFFFDb");
    EXPECT_EQ(engine::DecodeUtf8("\xC3"), U"\uFFFD");            // cut short
    EXPECT_EQ(engine::DecodeUtf8("\xC0\xAF"), U"\uFFFD");        // overlong
    EXPECT_EQ(engine::DecodeUtf8("\xED\xA0\x80"), U"\uFFFD");    // a surrogate
}

// Texts with the system's DejaVu font on a 1280×720 window.
class UiTextTest : public test::UiFixture {
protected:
    UiTextTest() { SetScreen(1280, 720); }

    // Makes a label in a box of the given width and 400 tall, with font size 40. The returned
    // reference lets a test edit the component between draws.
    engine::Text& Label(const std::string& content, float width, TextAnchor alignment = TextAnchor::UpperLeft) {
        auto& rect = Place("label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {width, 400});
        auto& text = rect.Object().AddComponent<engine::Text>();
        text.text = content;
        text.fontSize = 40;
        text.alignment = alignment;
        return text;
    }
    // Needs a text whose object has a RectTransform, since the result of the lookup is
    // dereferenced unchecked. Label's objects have one.
    UiRect ScreenRectOf(const engine::Text& text) {
        return text.Object().GetComponent<engine::RectTransform>()->ScreenRect();
    }
};

constexpr const char* kSentence = "Drive past the checkpoints to every bus stop before the time runs out";

TEST_F(UiTextTest, WrappedLinesStayWithinTheRect) {
    engine::Text& text = Label(kSentence, 400);
    const TextLayout& layout = text.Layout();
    // A lower bound and not an exact count, since the places where lines break depend on the
    // widths in the font.
    ASSERT_GE(layout.lines.size(), 3u);
    for (const auto& line : layout.lines) EXPECT_LE(line.width, 400.0f);

    const engine::DrawList2D list = DrawAll();
    ASSERT_FALSE(list.vertices.empty());
    const UiRect drawn = test::VertexBounds(list);
    const UiRect box = ScreenRectOf(text);
    const float slack = 3.0f;  // glyph overhang and padding, pixels
    EXPECT_GE(drawn.x, box.x - slack);
    EXPECT_LE(drawn.XMax(), box.XMax() + slack);
    EXPECT_GE(drawn.y, box.y - slack);
    // All the lines use one font and size, so their glyphs share one texture and go out in a
    // single draw command.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_NE(list.commands[0].texture, nullptr);
}

TEST_F(UiTextTest, AlignmentMovesTheLines) {
    engine::Text& text = Label("Garage", 800);
    const UiRect box = ScreenRectOf(text);
    const UiRect left = test::VertexBounds(DrawAll());
    text.alignment = TextAnchor::UpperRight;
    const UiRect right = test::VertexBounds(DrawAll());
    text.alignment = TextAnchor::MiddleCenter;
    const UiRect middle = test::VertexBounds(DrawAll());

    EXPECT_NEAR(left.x, box.x, 4.0f);
    EXPECT_NEAR(right.XMax(), box.XMax(), 4.0f);
    // Alignment may only shift the glyphs, so the drawn width has to stay the same.
    EXPECT_NEAR(right.width, left.width, 0.01f);
    EXPECT_NEAR(middle.Center().x, box.Center().x, 4.0f);
    // The tolerance is wider than the horizontal one because the bounds follow the drawn glyphs,
    // while the layout centres a line by its ascent and descent.
    EXPECT_NEAR(middle.Center().y, box.Center().y, 8.0f);
    // Drawn vertices have y growing downward, the reverse of layout space, so the upper text has
    // the smaller y.
    EXPECT_LT(left.y, middle.y);
}

TEST_F(UiTextTest, GlyphsComeFromAnAtlasPerFontAndSize) {
    engine::Text& text = Label("Busline", 800);
    const engine::DrawList2D list = DrawAll();
    // Seven letters, four vertices for each glyph's quad.
    ASSERT_EQ(list.vertices.size(), 7u * 4u);
    const auto& atlas = list.commands.at(0).texture->Image();
    // The first glyph's texels hold coverage.
    const auto& v = list.vertices[0];
    // The first vertex's u and v run from 0 to 1 and are scaled up to a texel. A block of up to
    // 10×10 texels from there is searched, clipped to the image. The alpha byte is the fourth of
    // each RGBA texel: in an atlas 256 wide, texel (5, 2) has it at (2 × 256 + 5) × 4 + 3 = 2071.
    // One covered texel is enough.
    int covered = 0;
    const int u0 = static_cast<int>(v.u * static_cast<float>(atlas.width));
    const int v0 = static_cast<int>(v.v * static_cast<float>(atlas.height));
    for (int y = v0; y < v0 + 10 && y < atlas.height; ++y)
        for (int x = u0; x < u0 + 10 && x < atlas.width; ++x)
            covered += atlas.rgba[(static_cast<size_t>(y) * static_cast<size_t>(atlas.width) + static_cast<size_t>(x)) * 4 + 3] > 0;
    EXPECT_GT(covered, 0);

    auto& same = engine::CreateUiObject(world, "same", canvas->Object()).Object().AddComponent<engine::Text>();
    same.text = "Bus";
    same.fontSize = 40;
    EXPECT_EQ(DrawAll().commands.size(), 1u);  // same font and size: one texture
    // Commands are split by texture, so a second size brings a second atlas into the draw. The
    // bold text further down is back at size 40 and still needs its own atlas, because bold uses
    // another face.
    same.fontSize = 20;
    EXPECT_EQ(DrawAll().commands.size(), 2u);
    same.fontSize = 40;
    same.bold = true;
    const engine::DrawList2D withBold = DrawAll();
    EXPECT_EQ(withBold.commands.size(), 2u);
    EXPECT_NE(text.Face(), same.Face());
}

TEST_F(UiTextTest, GlyphsScaleWithTheFontSizeBeyondTheLargestAtlas) {
    // The pixel heights expected below are worked out for this screen size and not for the one set
    // in the constructor.
    SetScreen(1920, 1080);
    engine::Text& text = Label("H", 1000);
    auto glyphHeight = [&](float size) {
        text.fontSize = size;
        return test::VertexBounds(DrawAll()).height;
    };
    const float small = glyphHeight(50);   // rasterized at 50 px
    const float large = glyphHeight(400);  // the largest atlas, drawn bigger
    // The ratio is 400 / 50 = 8. The tolerance of 0.4 accepts 7.6 to 8.4, since padding and
    // rounding to whole pixels need not grow in step with the font size.
    EXPECT_NEAR(large / small, 8.0f, 0.4f);
    EXPECT_NEAR(small, 0.73f * 50 + 2, 3.0f);  // DejaVu's capital height is 0.73 em; padding adds 2 px
}

TEST_F(UiTextTest, BoldIsWiderThanRegular) {
    // The box is far wider than the word, so the first line holds all of it and the two widths
    // compare the same letters.
    engine::Text& text = Label("Countryside", 2000);
    const float regular = text.Layout().lines.at(0).width;
    text.bold = true;
    EXPECT_GT(text.Layout().lines.at(0).width, regular * 1.05f);
}

TEST_F(UiTextTest, AMissingFontLogsOnceAndDrawsNothing) {
    engine::Text& text = Label("Play", 400);
    text.fontFile = "/nonexistent/fonts/Missing.ttf";
    // The capture has to exist before the first draw, which is when the font is looked for. Two
    // draws and a layout then add up to one log line, so a failed load must be remembered and not
    // tried and reported every frame.
    engine::LogCapture log;
    EXPECT_TRUE(DrawAll().vertices.empty());
    EXPECT_TRUE(DrawAll().vertices.empty());
    EXPECT_TRUE(text.Layout().lines.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("/nonexistent/fonts/Missing.ttf"));
    EXPECT_EQ(text.Face(), nullptr);
}

TEST_F(UiTextTest, AFileThatIsNoFontLogsAndDrawsNothing) {
    engine::Text& text = Label("Play", 400);
    // This file exists and can be read, so the failure comes from its content and not from opening
    // it, unlike the missing font above.
    text.fontFile = BUSLINE_SOURCE_DIR "/CMakeLists.txt";
    engine::LogCapture log;
    EXPECT_TRUE(DrawAll().vertices.empty());
    EXPECT_TRUE(log.Contains("not a TrueType font"));
}


// Sizes that are no number or too large for any screen: the text neither converts them to whole
// pixels unchecked nor lays out infinite glyphs.
TEST_F(UiTextTest, SizesBeyondTheLargestAreClampedAndNonNumbersDrawNothing) {
    engine::Text& text = Label("Bus", 1000);
    auto drawnAt = [&](float size) {
        text.fontSize = size;
        return DrawAll();
    };
    // The draw at the largest permitted size is the reference: each larger size must give the same
    // vertices and the same texture.
    const engine::DrawList2D largest = drawnAt(engine::Text::kMaxFontSize);
    ASSERT_FALSE(largest.vertices.empty());
    const float huge[] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), 1e30f,
                          engine::Text::kMaxFontSize * 2.0f};
    for (float size : huge) {
        SCOPED_TRACE(size);
        const engine::DrawList2D list = drawnAt(size);
        // An assertion and not an expectation, because the loop below indexes both vertex lists
        // with the same i.
        ASSERT_EQ(list.vertices.size(), largest.vertices.size());
        for (size_t i = 0; i < list.vertices.size(); ++i) {
            // Checked apart from the comparison, since two equal infinities would pass as equal
            // floats.
            EXPECT_TRUE(std::isfinite(list.vertices[i].x) && std::isfinite(list.vertices[i].y)) << i;
            EXPECT_FLOAT_EQ(list.vertices[i].x, largest.vertices[i].x) << i;
            EXPECT_FLOAT_EQ(list.vertices[i].y, largest.vertices[i].y) << i;
        }
        ASSERT_EQ(list.commands.size(), 1u);
        EXPECT_EQ(list.commands[0].texture, largest.commands[0].texture);  // the largest atlas
        for (const auto& line : text.Layout().lines) EXPECT_TRUE(std::isfinite(line.width));
    }
    // NaN compares false with everything, so a plain test for sizes of zero or less would let it
    // through. The last value is positive but far below one pixel, and it must draw nothing as
    // well.
    const float nothing[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 0.0f,
                             -5.0f, 1e-30f};
    for (float size : nothing) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(drawnAt(size).vertices.empty());
        for (const auto& line : text.Layout().lines) EXPECT_TRUE(std::isfinite(line.width));
    }
}

}  // namespace
