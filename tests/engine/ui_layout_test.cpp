/*
 * Checks how anchors, pivot, position and size turn into rects, both in canvas units with y up and
 * in window pixels with y down. Each test places objects, sets the screen size or a transform, and
 * reads the result straight away without stepping the world, so layout has to reflect the current
 * fields at every read. The canvas scale links the two spaces: pixels are units times scale, with
 * y flipped against the window height.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui_fixture.h"

namespace {

using engine::UiRect;
using engine::UiVec2;

// The size is the anchor span plus sizeDelta, and the pivot lies at its share of the anchor span
// plus position. For "stretch shifted" the width is 1920 - 100 = 1820 and the pivot is at 960 + 30
// = 990, so the left edge is 990 - 910 = 80.
struct AnchorCase {
    const char* name;
    UiVec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    UiRect expected;  // canvas units on a 1920×1080 canvas
};

// Every 16:9 window shows the same 1920×1080-unit canvas.
const AnchorCase kAnchorCases[] = {
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
    {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1810, 1010, 100, 50}},
    {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {30, -40}, {200, 80}, {30, 960, 200, 80}},
    {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
    {"pivot at the top-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}, {960, 440, 100, 100}},
    {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
    {"stretch shifted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {30, 0}, {-100, 0}, {80, 0, 1820, 1080}},
    {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 0, 1920, 80}},
    {"right column", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {300, -100}, {1620, 50, 300, 980}},
};

class UiLayoutTest : public test::UiFixture {};

TEST_F(UiLayoutTest, AnchoredRectsAtBothSixteenByNineSizes) {
    for (const auto& c : kAnchorCases) {
        auto& rect = Place(c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        // The same object is measured at both sizes: its canvas rect must not move, while its
        // pixel rect shrinks to two thirds.
        for (auto [width, height] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width) + "x" + std::to_string(height));
            SetScreen(width, height);
            test::ExpectRectNear(rect.Rect(), c.expected);
            const float s = static_cast<float>(width) / 1920.0f;
            const UiRect& e = c.expected;
            // The top edge in pixels comes from the upper edge in units. The bottom-left case at
            // 1280x720 gives 720 - (20 + 50) * 2/3 = 673.33.
            test::ExpectRectNear(rect.ScreenRect(),
                                 {e.x * s, static_cast<float>(height) - (e.y + e.height) * s, e.width * s, e.height * s});
        }
    }
}

TEST_F(UiLayoutTest, ScreenRectIsInWindowPixelsFromTheTopLeft) {
    SetScreen(1280, 720);
    auto& rect = Place("corner", {0, 0}, {0, 0}, {0, 0}, {30, 60}, {150, 90});
    // At a scale of 2/3 the left edge is 30 * 2/3 = 20 and the top edge is 720 - (60 + 90) * 2/3 =
    // 620. The pivot is the bottom-left corner, so its y is 720 - 40 = 680.
    test::ExpectRectNear(rect.ScreenRect(), {20, 620, 100, 60});
    EXPECT_NEAR(rect.PivotScreenPosition().x, 20, 1e-3f);
    EXPECT_NEAR(rect.PivotScreenPosition().y, 680, 1e-3f);
}

TEST_F(UiLayoutTest, PivotIsTheWorldPositionAndTheCanvasRootIsTheWholeCanvas) {
    auto& rect = Place("box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {15, 25}, {100, 100});
    EXPECT_EQ(rect.PivotPosition(), (UiVec2{975, 565}));
    // A rect directly under the canvas reports no parent rect, although the canvas object has a
    // RectTransform of its own.
    EXPECT_EQ(rect.ParentRect(), nullptr);
    EXPECT_EQ(rect.GetCanvas(), canvas);
    test::ExpectRectNear(canvas->Object().GetComponent<engine::RectTransform>()->Rect(), {0, 0, 1920, 1080});
}

TEST_F(UiLayoutTest, ChildrenLayOutInTheNearestAncestorRect) {
    auto& panel = Place("panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 0}, {400, 300});
    // A plain object in between lends no rect of its own.
    auto& group = world.CreateObject("group", &panel.Object());
    auto& corner = Place("corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50}, &group);
    auto& inset = Place("inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, &panel.Object());

    test::ExpectRectNear(panel.Rect(), {960, 390, 400, 300});
    // The panel's top-left is (960, 690), so the child's top-left is (970, 680) and its bottom is
    // 50 lower, at 630.
    test::ExpectRectNear(corner.Rect(), {970, 630, 50, 50});
    test::ExpectRectNear(inset.Rect(), {970, 400, 380, 280});
    EXPECT_EQ(corner.ParentRect(), &panel);
    EXPECT_EQ(inset.ParentRect(), &panel);
}

TEST_F(UiLayoutTest, ScaleAndTurnApplyAboutThePivotToChildrenToo) {
    auto& panel = Place("panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 0}, {400, 300});
    auto& corner = Place("corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50}, &panel.Object());
    panel.Object().SetLocalScale({2, 2, 1});
    // The pivot (1160, 540) stays put while the rect doubles around it. The child's offset doubles
    // as well: its left edge is 760 + 20 = 780.
    test::ExpectRectNear(panel.Rect(), {760, 240, 800, 600});
    test::ExpectRectNear(corner.Rect(), {780, 720, 100, 100});
    EXPECT_EQ(panel.Size(), (UiVec2{400, 300}));  // its own size ignores its scale

    // The scale is undone first so that the next checks see the turn alone.
    panel.Object().SetLocalScale({1, 1, 1});
    panel.Object().SetLocalEulerAngles({0, 0, 90});  // counter-clockwise on the screen
    // Rect() gives the upright box around the turned panel, so width and height swap places.
    test::ExpectRectNear(panel.Rect(), {1010, 340, 300, 400}, 1e-2f);
    const UiVec2 middle = panel.PivotScreenPosition();
    // 180 lies between the half height of 150 and the half width of 200, so this point is inside
    // only after the turn, and the next one only before it.
    EXPECT_TRUE(panel.ContainsScreenPoint({middle.x, middle.y - 180}));  // 180 up: inside once turned
    EXPECT_FALSE(panel.ContainsScreenPoint({middle.x + 180, middle.y}));
    // The top-left corner child now sits at the panel's bottom-left, seen on the screen.
    const UiRect turned = corner.Rect();
    // The turn takes the panel corner at (-200, 150) from the pivot to (-150, -200), and the
    // child's offset (10, -10) to (10, 10).
    EXPECT_NEAR(turned.x, 1160 - 150 + 10, 1e-2f);
    EXPECT_NEAR(turned.y, 540 - 200 + 10, 1e-2f);
}

TEST_F(UiLayoutTest, SetSizeKeepsTheAnchors) {
    auto& bar = Place("bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80});
    bar.SetSize({1000, 120});
    // Horizontally the anchors span 1920 units, so the delta is 1000 - 1920 = -920. Vertically
    // they coincide, so the delta is the height itself.
    EXPECT_EQ(bar.sizeDelta, (UiVec2{-920, 120}));
    test::ExpectRectNear(bar.Rect(), {460, 0, 1000, 120});
}

struct ScaleCase {
    int width, height;
    float match;
    float scale;
    UiVec2 canvasSize;
};

// The scale is the width ratio and the height ratio blended as logarithms. At match 0.5 this is
// their geometric mean, so 1080x1920 gives sqrt(0.5625 * 1.7778) = 1. Match 0 uses the width alone
// and match 1 the height alone.
TEST_F(UiLayoutTest, CanvasScaleBlendsWidthAndHeightInLogSpace) {
    const ScaleCase cases[] = {
        {1920, 1080, 0.5f, 1.0f, {1920, 1080}},
        {1280, 720, 0.5f, 2.0f / 3.0f, {1920, 1080}},
        {3840, 2160, 0.5f, 2.0f, {1920, 1080}},
        {2560, 1080, 0.5f, 1.1547005f, {2217.025f, 935.307f}},  // sqrt(4/3): wider canvas, a bit shorter
        {1080, 1920, 0.5f, 1.0f, {1080, 1920}},
        {2560, 1080, 0.0f, 4.0f / 3.0f, {1920, 810}},
        {2560, 1080, 1.0f, 1.0f, {2560, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match));
        canvas->matchWidthOrHeight = c.match;
        SetScreen(c.width, c.height);
        const engine::CanvasMetrics m = canvas->Metrics();
        EXPECT_NEAR(m.scale, c.scale, 1e-4f);
        // The canvas size is the window divided by the scale, such as 2560 / 1.1547 = 2217.
        EXPECT_NEAR(m.size.x, c.canvasSize.x, 0.01f);
        EXPECT_NEAR(m.size.y, c.canvasSize.y, 0.01f);
    }
}

TEST_F(UiLayoutTest, CornerWidgetsFollowTheWindowCorners) {
    auto& topRight = Place("pause", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100});
    SetScreen(2560, 1080);
    const UiRect px = topRight.ScreenRect();
    // The scale here is about 1.155, so a margin of 10 units becomes about 11.5 pixels on both
    // axes.
    const float s = canvas->Metrics().scale;
    EXPECT_NEAR(px.XMax(), 2560 - 10 * s, 1e-2f);
    EXPECT_NEAR(px.y, 10 * s, 1e-2f);
    EXPECT_NEAR(px.width, 100 * s, 1e-2f);
}

TEST_F(UiLayoutTest, WithoutAScreenTheReferenceResolutionIsUsed) {
    // This world has no services at all, so the canvas falls back to 1920x1080 at scale 1.
    engine::World bare;
    engine::Canvas& alone = engine::CreateCanvas(bare, "Canvas");
    EXPECT_EQ(alone.Metrics().scale, 1.0f);
    auto& rect = engine::CreateUiObject(bare, "box", alone.Object());
    rect.SetAnchors({1, 1}, {1, 1});
    // The box is 100x100 around its centre, which sits on the window's top-right corner, so half
    // of it lies above the window and its y is negative.
    test::ExpectRectNear(rect.ScreenRect(), {1870, -50, 100, 100});
}

}  // namespace
