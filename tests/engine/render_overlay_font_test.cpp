// The built-in pixel font and the frame-rate counter drawn with it.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/fps_overlay.h"
#include "engine/render/pixel_font.h"

namespace {

namespace font = engine::pixel_font;

// A run of neighbouring lit pixels in one glyph row becomes a single quad. With five rows, "1" has
// one run in each and gives 5, while "0" has one run at top and bottom and two in the three rows
// between, giving 1 + 2 + 2 + 2 + 1 = 8. A string adds up its glyphs, so "10" gives 13.
TEST(RenderPixelFontTest, EachGlyphRowRunIsOneQuadInsideTheTextBox) {
    const struct {
        const char* text;
        int quads;
    } cases[] = {{"1", 5}, {"8", 7}, {"0", 8}, {"7", 5}, {" ", 0}, {"10", 13}, {"FPS", 5 + 6 + 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::DrawList2D list;
        EXPECT_EQ(font::AddText(list, c.text, 100, 50, 3.0f, 255, 255, 255), c.quads);
        EXPECT_EQ(list.vertices.size(), static_cast<size_t>(c.quads) * 4);
        // The text starts at (100, 50) and is five font pixels tall at scale 3, so its bottom edge
        // is at 65.
        const float right = 100 + font::TextWidth(c.text, 3.0f), bottom = 50 + 5 * 3.0f;
        for (const auto& v : list.vertices) {
            EXPECT_GE(v.x, 100.0f);
            EXPECT_LE(v.x, right);
            EXPECT_GE(v.y, 50.0f);
            EXPECT_LE(v.y, bottom);
        }
    }
    EXPECT_FLOAT_EQ(font::TextWidth("12", 2.0f), 14.0f);  // 3 + 1 + 3 font pixels
    // Gaps lie only between glyphs, and counting them as one less than the glyphs would make empty
    // text -1 wide; it has to be exactly zero.
    EXPECT_FLOAT_EQ(font::TextWidth("", 2.0f), 0.0f);
}

TEST(RenderPixelFontTest, AMissingGlyphLeavesAGapAndIsReportedOnce) {
    engine::LogCapture log;
    engine::DrawList2D list;
    // Both ones still draw their 5 quads, and the unknown character between them adds none.
    EXPECT_EQ(font::AddText(list, "1#1", 0, 0, 1.0f, 255, 255, 255), 10);
    // The same character is asked for again so that the single log line below proves the report is
    // not repeated.
    EXPECT_EQ(font::AddText(list, "#", 0, 0, 1.0f, 255, 255, 255), 0);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("'#'"));
    EXPECT_FALSE(font::HasGlyph('#'));
    EXPECT_TRUE(font::HasGlyph('9'));
}

TEST(RenderFpsOverlayTest, ShowsTheAverageRateInTheTopLeftCornerWhenVisible) {
    engine::FpsOverlay fps;
    engine::DrawList2D list;
    fps.BuildOverlay(list, 1280, 720);
    EXPECT_TRUE(list.vertices.empty());  // hidden until toggled

    EXPECT_EQ(fps.FramesPerSecond(), 0.0);  // no half second finished yet
    // 40 frames of 1/60 s last about 0.67 s, enough to finish one half-second period and start
    // another. One frame takes 1000 / 60 = 16.67 ms, shown as 16.7.
    for (int i = 0; i < 40; ++i) fps.RecordFrame(1.0 / 60.0);
    EXPECT_NEAR(fps.FramesPerSecond(), 60.0, 1e-6);
    EXPECT_EQ(fps.Text(), "60 FPS 16.7 MS");
    fps.RecordFrame(0.04);
    EXPECT_NEAR(fps.FramesPerSecond(), 60.0, 1e-6);  // shown values change once per half second
    // Together with the one above, 37 slow frames last 1.48 s. The first period to finish still
    // mixes in fast frames, but later ones hold only 0.04 s frames, so the text settles at exactly
    // 25 FPS.
    for (int i = 0; i < 36; ++i) fps.RecordFrame(0.04);
    EXPECT_EQ(fps.Text(), "25 FPS 40.0 MS");

    fps.Toggle();
    fps.BuildOverlay(list, 1280, 720);
    // More than four vertices means that glyphs follow the backing box.
    ASSERT_GT(list.vertices.size(), 4u);
    EXPECT_EQ(list.vertices[0].a, 150);  // the dark backing box first
    for (const auto& v : list.vertices) {
        EXPECT_LT(v.x, 320.0f);
        EXPECT_LT(v.y, 60.0f);
    }
    EXPECT_GT(fps.OverlayOrder(), 1000000);
}

}  // namespace
