/*
 * Checks how desktop keys and a game controller become a DriverInput of throttle, brake, steering
 * and handbrake. The keyboard tests set keys on a shared InputState, step DesktopDriving frame by
 * frame and read the result, because key steering builds up over time. The controller mapping is
 * tested without stepping, through a static function that turns one controller's state straight
 * into an input. The last test goes back through Update to see which of two connected controllers
 * is used as they are unplugged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_state.h"
#include "packages/vehicle/controls_desktop.h"
#include "packages/vehicle/controls_touch_buttons.h"

namespace {

using engine::ControllerAxis;
using engine::ControllerButton;
using engine::Key;
using vehicle::DesktopDriving;
using vehicle::DriverInput;

constexpr float kFrame = 1.0f / 60.0f;

// GoogleTest builds a new fixture for each TEST_F, so held keys and built-up steering pass between
// the cases inside one test but not from one test to the next.
class DesktopDrivingTest : public ::testing::Test {
protected:
    // Steps `frames` frames and returns the keyboard input.
    const DriverInput& Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Update reads the keys before BeginFrame moves the input on to the next frame, so a
            // key set just before Run already counts in its first step.
            driving.Update(input, kFrame);
            input.BeginFrame();
        }
        return driving.Keyboard();
    }

    engine::InputState input;
    DesktopDriving driving{{.keySteering = {.steerRate = 2.5f, .returnRate = 4.0f}, .stickDeadZone = 0.2f}};
};

TEST_F(DesktopDrivingTest, KeyboardMapping) {
    struct Case {
        std::vector<Key> keys;
        DriverInput expected;  // steering after one second
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{Key::Up}, {1, 0, 0, false}},
        {{Key::W}, {1, 0, 0, false}},
        {{Key::Down}, {0, 1, 0, false}},
        {{Key::S}, {0, 1, 0, false}},
        {{Key::Left}, {0, 0, -1, false}},
        {{Key::A}, {0, 0, -1, false}},
        {{Key::Right}, {0, 0, 1, false}},
        {{Key::D}, {0, 0, 1, false}},
        {{Key::Space}, {0, 0, 0, true}},
        {{Key::W, Key::D, Key::Space}, {1, 0, 1, true}},
        {{Key::Left, Key::D}, {0, 0, 0, false}},  // opposite sides cancel
        {{Key::Up, Key::Down}, {1, 1, 0, false}}, // both pedals: the car controller decides
        {{Key::H, Key::Enter}, {}},               // not driving keys
    };
    for (const auto& c : cases) {
        for (Key k : c.keys) input.SetKey(k, true);
        // Sixty frames make one second, long enough for the steering to reach exactly -1 or 1. The
        // message prints -1 for a case without keys, since keys[0] may not be read from an empty
        // list.
        EXPECT_EQ(Run(60), c.expected) << "case with " << c.keys.size() << " keys, first "
                                       << (c.keys.empty() ? -1 : static_cast<int>(c.keys[0]));
        input.ReleaseAll();
        // Steering carries over between updates, so without the reset a case would start from the
        // lock the last one left, such as Left's -1 before the case for A.
        driving.Reset();
        Run(1);
    }
}

TEST_F(DesktopDrivingTest, KeySteeringRampsLikeTheTouchArrows) {
    // The arrows run on their default settings while the fixture spells out its own rates, so the
    // two must be kept in step for the values to match.
    vehicle::TouchButtonsLogic arrows;  // the game's default feel on both
    // Each call goes on from the steering the last one left: 0.1 s pressed, 2 s more to full lock,
    // 0.1 s released, then 1 s to come back to exactly zero.
    auto both = [&](int frames, bool right) {
        input.SetKey(Key::Right, right);
        arrows.SetButton(vehicle::TouchButtonsLogic::Button::Right, right);
        float arrow = 0.0f;
        for (int i = 0; i < frames; ++i) arrow = arrows.Update(1.0f / 60.0f, true).steering;
        const float key = Run(frames).steering;
        EXPECT_FLOAT_EQ(key, arrow) << frames;
        return key;
    };
    const float tapped = both(6, true);
    EXPECT_GT(tapped, 0.0f);
    EXPECT_LT(tapped, 0.2f);  // eased in, not at once
    EXPECT_EQ(both(120, true), 1.0f);
    const float letGo = both(6, false);
    EXPECT_GT(letGo, 0.0f);
    EXPECT_LT(letGo, 1.0f);
    EXPECT_EQ(both(60, false), 0.0f);
}

TEST(DesktopController, Mapping) {
    struct Case {
        float leftX, leftTrigger, rightTrigger;
        std::vector<ControllerButton> buttons;
        DriverInput expected;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, {}, {}},
        {0, 0, 0.7f, {}, {0.7f, 0, 0, false}},
        {0, 0.4f, 0, {}, {0, 0.4f, 0, false}},
        {0.1f, 0, 0, {}, {}},                    // inside the stick dead zone
        {-0.2f, 0, 0, {}, {}},
        {0.6f, 0, 0, {}, {0, 0, 0.5f, false}},   // rescaled from the dead zone's edge
        {-1.0f, 0, 0, {}, {0, 0, -1, false}},
        {0, 0, 0, {ControllerButton::A}, {0, 0, 0, true}},
        {0, 0, 0, {ControllerButton::B}, {0, 0, 0, true}},
        {0, 0, 0, {ControllerButton::X, ControllerButton::Y, ControllerButton::Start}, {}},
    };
    for (const auto& c : cases) {
        // A new input state for each case keeps one case's buttons and axes out of the next.
        engine::InputState input;
        input.ConnectController(3);
        input.SetControllerAxis(3, ControllerAxis::LeftX, c.leftX);
        input.SetControllerAxis(3, ControllerAxis::LeftY, 1.0f);  // stick y is not driving
        input.SetControllerAxis(3, ControllerAxis::LeftTrigger, c.leftTrigger);
        input.SetControllerAxis(3, ControllerAxis::RightTrigger, c.rightTrigger);
        for (auto b : c.buttons) input.SetControllerButton(3, b, true);
        // The dead zone of 0.2 is cut off and the rest stretched back to the full range: a stick
        // at 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5, and full left stays -1. The triggers pass
        // through unscaled.
        const DriverInput got = DesktopDriving::FromController(*input.FindController(3), 0.2f);
        EXPECT_NEAR(got.throttle, c.expected.throttle, 1e-5f) << c.rightTrigger;
        EXPECT_NEAR(got.brake, c.expected.brake, 1e-5f) << c.leftTrigger;
        EXPECT_NEAR(got.steering, c.expected.steering, 1e-5f) << c.leftX;
        EXPECT_EQ(got.handbrake, c.expected.handbrake);
    }
}

TEST_F(DesktopDrivingTest, OnlyTheFirstConnectedControllerCountsAndUnplugStopsIt) {
    input.ConnectController(1);
    input.ConnectController(2);
    // The two controllers press different pedals, so the result shows which one was read; mixing
    // them would give throttle and brake together.
    input.SetControllerAxis(1, ControllerAxis::RightTrigger, 0.8f);
    input.SetControllerAxis(2, ControllerAxis::LeftTrigger, 1.0f);
    input.SetControllerAxis(2, ControllerAxis::LeftX, -1.0f);
    driving.Update(input, kFrame);
    EXPECT_FLOAT_EQ(driving.Controller().throttle, 0.8f);
    EXPECT_EQ(driving.Controller().brake, 0.0f);

    input.DisconnectController(1);
    driving.Update(input, kFrame);
    EXPECT_EQ(driving.Controller().throttle, 0.0f);  // the unplugged one no longer counts
    EXPECT_EQ(driving.Controller().brake, 1.0f);     // the next one takes over
    EXPECT_EQ(driving.Controller().steering, -1.0f);

    input.DisconnectController(2);
    driving.Update(input, kFrame);
    // With no controller left the input is neutral again, so the last brake and steering do not
    // stick.
    EXPECT_EQ(driving.Controller(), DriverInput{});
}

}  // namespace
