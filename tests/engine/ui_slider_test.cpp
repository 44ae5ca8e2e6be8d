/*
 * Checks a slider from both ends: values set by code, and values set by pointer events that pass
 * through the input state and the UI input component during a world step. Either way the value is
 * clamped and snapped, the fill and handle anchors follow it, and change handlers run if it
 * differs from before. Calls on the slider take effect at once, while pointer events need a frame
 * to be stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_find.h"
#include "engine/ui/ui_input.h"
#include "ui_fixture.h"

namespace {

using engine::SliderDirection;
using engine::UiVec2;

// A 400×40 slider bar in the middle of a 1920×1080 window (pixels 760..1160 across) with a fill
// and a handle as children.
class UiSliderTest : public test::UiFixture {
protected:
    engine::InputState input;
    // Members are initialised in the order they are declared, so the bar must stay above the
    // slider, fill and handle that are built on its object.
    engine::Image& bar = Box("Volume", {0, 0}, {400, 40});
    engine::Slider& slider = bar.Object().AddComponent<engine::Slider>();
    engine::RectTransform& fill = Place("Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &bar.Object());
    // Both anchors share one x, so the handle keeps its width of 20 and moves as that x changes.
    engine::RectTransform& handle = Place("Handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0}, &bar.Object());
    std::vector<float> changes;

    UiSliderTest() {
        world.ProvideService(&input);
        world.CreateObject("EventSystem").AddComponent<engine::UiInput>();
        slider.SetFillRect(&fill);
        slider.SetHandleRect(&handle);
        slider.AddChange([this](float v) { changes.push_back(v); });
    }
    ~UiSliderTest() override { world.Shutdown(); }  // before `input` and `changes` go
    // Pixel x at a share of the bar's width, such as 860 for 0.25. Units equal pixels here because
    // the window is 1920x1080.
    static float AtShare(float share) { return 760.0f + 400.0f * share; }
    // The events go in after BeginFrame and before the step, so the step handles them as this
    // frame's input.
    void Frame(const std::function<void()>& windowEvents) {
        input.BeginFrame();
        windowEvents();
        world.Step(test::kFrame);
    }
};

struct ClampCase {
    float min, max;
    bool whole;
    float input, expected;
};

// Whole numbers round to the nearest, with -4.5 going to -5, and the result stays in the range: in
// 0.5 to 2.5, 0.6 becomes 1 and 2.49 becomes 2.
TEST_F(UiSliderTest, ValuesAreClampedAndSnapped) {
    const ClampCase cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2.0f, 1.0f},  {0, 1, false, -1.0f, 0.0f},
        {0, 10, true, 3.4f, 3.0f},   {0, 10, true, 3.6f, 4.0f},  {0, 10, true, 12.0f, 10.0f},
        {0.5f, 2.5f, true, 0.6f, 1.0f}, {0.5f, 2.5f, true, 2.49f, 2.0f}, {-5, 5, true, -4.5f, -5.0f},
        {10, 0, false, 20.0f, 10.0f},  // a range given the wrong way round still holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + (c.whole ? " whole " : " ") +
                     std::to_string(c.input));
        // Snapping is off while the range changes, so the whole-number setting of the previous
        // case does not affect this one.
        slider.SetWholeNumbers(false);
        slider.SetRange(c.min, c.max);
        slider.SetWholeNumbers(c.whole);
        slider.SetValue(c.input);
        EXPECT_EQ(slider.Value(), c.expected);
    }
    const float before = slider.Value();
    // NaN is ignored and leaves the value alone, unlike an infinite or large number that could be
    // clamped.
    slider.SetValue(std::nanf(""));
    EXPECT_EQ(slider.Value(), before);
}

TEST_F(UiSliderTest, ChangeHandlersRunOnlyOnRealChanges) {
    slider.SetValue(0.5f);
    slider.SetValue(0.5f);
    slider.SetValue(2.0f);  // clamped to 1
    slider.SetValue(3.0f);  // still 1
    slider.SetValueWithoutNotify(0.2f);
    // Five calls give two entries: the repeat, the second clamp to 1 and the silent setter add
    // none.
    EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(slider.Value(), 0.2f);

    changes.clear();
    // 0.2 still fits the wider range, so this call reports nothing. The setters for range and
    // whole numbers do report when they force the value to change.
    slider.SetRange(0, 10);
    slider.SetWholeNumbers(true);  // 0.2 snaps to 0
    slider.SetValue(3.2f);
    slider.SetValue(3.4f);         // also 3
    slider.SetRange(0, 2);         // 3 no longer fits
    EXPECT_EQ(changes, (std::vector<float>{0.0f, 3.0f, 2.0f}));
}

TEST_F(UiSliderTest, FillAndHandleFollowTheValue) {
    slider.SetValue(0.25f);
    EXPECT_EQ(fill.anchorMin, (UiVec2{0, 0}));
    EXPECT_EQ(fill.anchorMax, (UiVec2{0.25f, 1}));
    EXPECT_EQ(handle.anchorMin, (UiVec2{0.25f, 0}));
    EXPECT_EQ(handle.anchorMax, (UiVec2{0.25f, 1}));
    // A quarter of 400 is 100 pixels, and the bar's top edge is 540 - 20 = 520.
    test::ExpectRectNear(fill.ScreenRect(), {760, 520, 100, 40});
    EXPECT_NEAR(handle.ScreenCenter().x, AtShare(0.25f), 1e-3f);

    slider.SetDirection(SliderDirection::RightToLeft);
    // Filling from the right puts the moving edge at 1 - 0.25 = 0.75 and fixes the other at 1.
    EXPECT_EQ(fill.anchorMin, (UiVec2{0.75f, 0}));
    EXPECT_EQ(fill.anchorMax, (UiVec2{1, 1}));
    slider.SetDirection(SliderDirection::BottomToTop);
    // A vertical direction moves the value to the y anchors and gives x back its full span.
    EXPECT_EQ(fill.anchorMax, (UiVec2{1, 0.25f}));
    EXPECT_EQ(handle.anchorMin, (UiVec2{0, 0.25f}));
}

TEST_F(UiSliderTest, DraggingSetsTheValueAlongTheBar) {
    Frame([&] { input.PointerDown(0, AtShare(0.25f), 540); });
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
    // The bar covers y 520 to 560, so 600 is outside it; once pressed, the slider keeps the
    // pointer and only x counts.
    Frame([&] { input.PointerMove(0, AtShare(0.75f), 600); });  // off the bar vertically still drags
    EXPECT_FLOAT_EQ(slider.Value(), 0.75f);
    Frame([&] { input.PointerMove(0, 5000, 540); });
    EXPECT_EQ(slider.Value(), 1.0f);
    Frame([&] { input.PointerUp(0, 5000, 540); });
    Frame([&] { input.PointerMove(0, AtShare(0.1f), 540); });  // not held any more
    EXPECT_EQ(slider.Value(), 1.0f);
    // The release and the later move add no entry.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_NEAR(handle.ScreenCenter().x, AtShare(1.0f), 1e-3f);
}

TEST_F(UiSliderTest, TapsSnapToWholeNumbersAndRespectInteractable) {
    slider.SetRange(0, 4);
    slider.SetWholeNumbers(true);
    ASSERT_TRUE(engine::Tap(world, AtShare(0.6f), 540));  // 2.4 → 2
    EXPECT_EQ(slider.Value(), 2.0f);
    // Turning the direction round keeps the value at 2 and changes only how a position is read.
    slider.SetDirection(SliderDirection::RightToLeft);
    ASSERT_TRUE(engine::Tap(world, AtShare(0.1f), 540));  // 0.9 of the way from the right: 3.6 → 4
    EXPECT_EQ(slider.Value(), 4.0f);
    slider.SetInteractable(false);
    // A slider that is not interactable does not take the tap, so Tap returns false and the value
    // stays.
    EXPECT_FALSE(engine::Tap(world, AtShare(0.5f), 540));
    EXPECT_EQ(slider.Value(), 4.0f);
}

}  // namespace
