/*
 * Feeds 1/60 s frames, and some longer steps, to the steering ramp and the touch buttons and
 * checks what comes out. The ramp moves a value between -1 and 1 towards the held side or back to
 * 0, at rates per second. The buttons logic remembers what is down, turns pedals and handbrake
 * into immediate input, and ramps steering from the arrows only when the caller of Update says
 * they steer.
 */
#include <gtest/gtest.h>

#include "packages/vehicle/controls_steering_ramp.h"
#include "packages/vehicle/controls_touch_buttons.h"

namespace {

using vehicle::SteeringRamp;
using vehicle::TouchButtonsLogic;
using Button = TouchButtonsLogic::Button;

constexpr float kFrame = 1.0f / 60.0f;

// Steps `frames` frames of 1/60 s and returns the last steering value.
float Drive(TouchButtonsLogic& buttons, int frames, bool steers = true) {
    // Only the last value is returned, but the ramp lives on in `buttons`, so successive calls
    // continue from where the steering stood.
    float steering = 0.0f;
    for (int i = 0; i < frames; ++i) steering = buttons.Update(kFrame, steers).steering;
    return steering;
}

TEST(SteeringRamp, ReachesFullLockInOneOverSteerRateSeconds) {
    SteeringRamp ramp({.steerRate = 2.5f, .returnRate = 4.0f});
    for (int i = 0; i < 18; ++i) ramp.Update(false, true, kFrame);  // 0.3 s
    EXPECT_NEAR(ramp.Value(), 0.75f, 1e-4f);
    for (int i = 0; i < 6; ++i) ramp.Update(false, true, kFrame);  // 0.4 s
    EXPECT_NEAR(ramp.Value(), 1.0f, 1e-6f);
    // This step alone is worth 2.5 units, so it must be cut off at 1.
    ramp.Update(false, true, 1.0f);
    EXPECT_EQ(ramp.Value(), 1.0f);  // never past full lock
}

TEST(SteeringRamp, ReturnsToCentreAtTheReturnRateAndStops) {
    SteeringRamp ramp({.steerRate = 2.5f, .returnRate = 4.0f});
    ramp.Update(true, false, 1.0f);
    ASSERT_EQ(ramp.Value(), -1.0f);
    for (int i = 0; i < 6; ++i) ramp.Update(false, false, kFrame);  // 0.1 s
    EXPECT_NEAR(ramp.Value(), -0.6f, 1e-4f);
    for (int i = 0; i < 9; ++i) ramp.Update(false, false, kFrame);  // 0.25 s
    EXPECT_NEAR(ramp.Value(), 0.0f, 1e-6f);
    ramp.Update(false, false, 1.0f);
    EXPECT_EQ(ramp.Value(), 0.0f);  // no overshoot
}

TEST(SteeringRamp, CounterSteerCrossesCentreAtTheFasterRateAndBothSidesCancel) {
    SteeringRamp ramp({.steerRate = 1.0f, .returnRate = 5.0f});
    ramp.Update(false, true, 0.5f);
    ASSERT_NEAR(ramp.Value(), 0.5f, 1e-6f);
    // Left is pressed while the value is still on the right: 0.1 s at the return rate of 5 removes
    // exactly the 0.5 there. From the centre on, the steering rate of 1 applies and the next 0.1 s
    // gives -0.1.
    ramp.Update(true, false, 0.1f);
    EXPECT_NEAR(ramp.Value(), 0.0f, 1e-6f);  // 5 units/s while on the other side
    ramp.Update(true, false, 0.1f);
    EXPECT_NEAR(ramp.Value(), -0.1f, 1e-6f);  // then the steering rate
    ramp.Update(true, true, 0.01f);
    EXPECT_NEAR(ramp.Value(), -0.05f, 1e-6f);  // both held: back to centre
}

TEST(SteeringRamp, ZeroOrNegativeTimeChangesNothing) {
    SteeringRamp ramp;
    ramp.Update(false, true, 0.1f);
    const float before = ramp.Value();
    // The opposite side is held here, so any time wrongly applied would show as a change.
    ramp.Update(true, false, 0.0f);
    ramp.Update(true, false, -1.0f);
    EXPECT_EQ(ramp.Value(), before);
}

TEST(TouchButtons, PedalsAndHandbrakeFollowTheButtons) {
    TouchButtonsLogic buttons;
    EXPECT_EQ(buttons.Update(kFrame, true), vehicle::DriverInput{});
    buttons.SetButton(Button::Gas, true);
    buttons.SetButton(Button::Handbrake, true);
    auto in = buttons.Update(kFrame, true);
    EXPECT_EQ(in.throttle, 1.0f);
    EXPECT_EQ(in.brake, 0.0f);
    EXPECT_TRUE(in.handbrake);
    buttons.SetButton(Button::Gas, false);
    buttons.SetButton(Button::Brake, true);
    in = buttons.Update(kFrame, true);
    EXPECT_EQ(in.throttle, 0.0f);
    EXPECT_EQ(in.brake, 1.0f);
}

TEST(TouchButtons, ArrowsRampSteeringOnlyWhenTheyAreTheSteeringControl) {
    TouchButtonsLogic buttons({.steerRate = 2.5f, .returnRate = 4.0f});
    buttons.SetButton(Button::Left, true);
    EXPECT_NEAR(Drive(buttons, 12), -0.5f, 1e-4f);  // 0.2 s, not instantly
    EXPECT_NEAR(Drive(buttons, 12), -1.0f, 1e-4f);
    // Fifteen frames are 0.25 s, just what a return rate of 4 needs to get from full lock to the
    // centre.
    buttons.SetButton(Button::Left, false);
    EXPECT_NEAR(Drive(buttons, 15), 0.0f, 1e-5f);

    buttons.SetButton(Button::Right, true);
    // The arrow stays recorded as held but builds up no steering. ReleaseSteering then forgets the
    // press, or the arrow would start to turn the wheel once steering is handed back to it.
    EXPECT_EQ(Drive(buttons, 30, /*steers=*/false), 0.0f);
    EXPECT_TRUE(buttons.IsHeld(Button::Right));
    buttons.ReleaseSteering();
    EXPECT_FALSE(buttons.IsHeld(Button::Right));
    EXPECT_EQ(Drive(buttons, 30), 0.0f);
}

TEST(TouchButtons, ReleaseAllLetsGoOfEverything) {
    TouchButtonsLogic buttons;
    for (Button b : {Button::Gas, Button::Brake, Button::Right, Button::Handbrake}) buttons.SetButton(b, true);
    // These frames let Right build up steering, so the single Update after ReleaseAll shows that
    // the ramp is zeroed too and does not drift back.
    Drive(buttons, 10);
    buttons.ReleaseAll();
    EXPECT_EQ(buttons.Update(kFrame, true), vehicle::DriverInput{});
    buttons.SetButton(Button::Count, true);  // out of range: ignored
    EXPECT_FALSE(buttons.IsHeld(Button::Count));
}

}  // namespace
