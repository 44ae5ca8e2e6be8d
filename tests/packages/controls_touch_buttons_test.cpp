/*
 * Checks how held arrows become a gradual steering value and how the on-screen buttons become
 * driver input. The ramp is tested alone first, stepped with explicit times so that the expected
 * values can be worked out by hand, and then through the button logic that feeds it. Both keep
 * state between updates, so successive calls in a test continue from where the last one stopped.
 * Constant-rate settings give exact numbers, while the tests of easing and speed use the default
 * settings and compare against those fields, so they survive retuning.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "packages/vehicle/controls_steering_ramp.h"
#include "packages/vehicle/controls_touch_buttons.h"

namespace {

using vehicle::SteeringRamp;
using vehicle::TouchButtonsLogic;
using Button = TouchButtonsLogic::Button;

constexpr float kFrame = 1.0f / 60.0f;

// A ramp of constant rates: no easing in, the same rate at every speed.
SteeringRamp::Settings Linear(float steerRate, float returnRate) {
    // Equal rates at low and high speed cancel the effect of speed, and zero seconds of easing
    // gives the full rate from the first frame. Fields not named keep their defaults.
    return {.steerRate = steerRate, .highSpeedSteerRate = steerRate, .easeInSeconds = 0.0f, .returnRate = returnRate};
}

// Steps `frames` frames of 1/60 s and returns the last steering value.
float Drive(TouchButtonsLogic& buttons, int frames, bool steers = true) {
    float steering = 0.0f;
    // The ramp lives in `buttons`, so a second call goes on from the value the first one reached.
    for (int i = 0; i < frames; ++i) steering = buttons.Update(kFrame, steers).steering;
    return steering;
}

TEST(SteeringRamp, ReachesFullLockInOneOverSteerRateSeconds) {
    SteeringRamp ramp(Linear(2.5f, 4.0f));
    // 18 frames at 2.5 per second: 0.3 * 2.5 = 0.75. Six more add 0.25 and reach full lock.
    for (int i = 0; i < 18; ++i) ramp.Update(false, true, kFrame);  // 0.3 s
    EXPECT_NEAR(ramp.Value(), 0.75f, 1e-4f);
    for (int i = 0; i < 6; ++i) ramp.Update(false, true, kFrame);  // 0.4 s
    EXPECT_NEAR(ramp.Value(), 1.0f, 1e-6f);
    // A whole second would add 2.5, so this checks the clamp within one large step.
    ramp.Update(false, true, 1.0f);
    EXPECT_EQ(ramp.Value(), 1.0f);  // never past full lock
}

TEST(SteeringRamp, ReturnsToCentreAtTheReturnRateAndStops) {
    SteeringRamp ramp(Linear(2.5f, 4.0f));
    // One long step is enough to hit the left stop: -2.5 is clamped to exactly -1.
    ramp.Update(true, false, 1.0f);
    ASSERT_EQ(ramp.Value(), -1.0f);
    // 0.1 s at 4 per second gives back 0.4, from -1 to -0.6.
    for (int i = 0; i < 6; ++i) ramp.Update(false, false, kFrame);  // 0.1 s
    EXPECT_NEAR(ramp.Value(), -0.6f, 1e-4f);
    for (int i = 0; i < 9; ++i) ramp.Update(false, false, kFrame);  // 0.25 s
    EXPECT_NEAR(ramp.Value(), 0.0f, 1e-6f);
    ramp.Update(false, false, 1.0f);
    EXPECT_EQ(ramp.Value(), 0.0f);  // no overshoot
}

TEST(SteeringRamp, CounterSteerCrossesCentreAtTheFasterRateAndBothSidesCancel) {
    SteeringRamp ramp(Linear(1.0f, 5.0f));
    ramp.Update(false, true, 0.5f);
    ASSERT_NEAR(ramp.Value(), 0.5f, 1e-6f);
    // Steering left from 0.5 on the right uses the return rate: 5 * 0.1 = 0.5 lands just on
    // centre.
    ramp.Update(true, false, 0.1f);
    EXPECT_NEAR(ramp.Value(), 0.0f, 1e-6f);  // 5 units/s while on the other side
    ramp.Update(true, false, 0.1f);
    EXPECT_NEAR(ramp.Value(), -0.1f, 1e-6f);  // then the steering rate
    // Opposite arrows count as none, so the return rate applies: 5 * 0.01 = 0.05 off the 0.1.
    ramp.Update(true, true, 0.01f);
    EXPECT_NEAR(ramp.Value(), -0.05f, 1e-6f);  // both held: back to centre
}

// Steering value after holding right for `seconds` in 1/60 s frames at `kmh`.
float HeldFor(const SteeringRamp::Settings& settings, float seconds, float kmh, float frame = kFrame) {
    SteeringRamp ramp(settings);
    // Rounded, not truncated: the division can land just under a whole number and would then lose
    // a frame.
    const int frames = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < frames; ++i) ramp.Update(false, true, frame, kmh);
    return ramp.Value();
}

TEST(SteeringRamp, APressEasesInThenSteersAtTheFullRate) {
    const SteeringRamp::Settings s;  // the game's feel
    // The first frames move less than the full rate would: a tap is a small correction.
    EXPECT_NEAR(HeldFor(s, kFrame, 0.0f), s.steerRate * SteeringRamp::kEaseInStart * kFrame, 0.01f);
    const float eased = HeldFor(s, s.easeInSeconds, 0.0f);
    // Without easing the value would be steerRate * easeInSeconds; the two bounds ask for between
    // half and 0.8 of that distance.
    EXPECT_LT(eased, 0.8f * s.steerRate * s.easeInSeconds);
    EXPECT_GT(eased, 0.5f * s.steerRate * s.easeInSeconds);
    // Past the easing the full rate.
    const float later = HeldFor(s, s.easeInSeconds + 0.1f, 0.0f);
    // The difference between the two runs leaves out the slower start and measures only the last
    // 0.1 s.
    EXPECT_NEAR(later - eased, s.steerRate * 0.1f, 0.01f);
    EXPECT_EQ(HeldFor(s, 3.0f, 0.0f), 1.0f);
    // Each new press eases in again.
    SteeringRamp ramp(s);
    for (int i = 0; i < 60; ++i) ramp.Update(false, true, kFrame);
    for (int i = 0; i < 60; ++i) ramp.Update(false, false, kFrame);
    ASSERT_EQ(ramp.Value(), 0.0f);
    ramp.Update(false, true, kFrame);
    // The first frame of the second press must match that of a fresh ramp, so the time held has to
    // start over once the arrow is let go.
    EXPECT_NEAR(ramp.Value(), HeldFor(s, kFrame, 0.0f), 1e-6f);
}

TEST(SteeringRamp, SteersSlowerAtSpeedAndAlikeBothWays) {
    const SteeringRamp::Settings s;
    struct Case {
        float kmh, rate;
    };
    // The rate falls in a straight line from standstill to slowSteerSpeedKmh, with the average of
    // both rates halfway, and stays flat beyond. The negative speed shows that reversing counts by
    // magnitude.
    const Case cases[] = {{0.0f, s.steerRate},
                          {s.slowSteerSpeedKmh / 2.0f, (s.steerRate + s.highSpeedSteerRate) / 2.0f},
                          {s.slowSteerSpeedKmh, s.highSpeedSteerRate},
                          {s.slowSteerSpeedKmh * 2.0f, s.highSpeedSteerRate},
                          {-s.slowSteerSpeedKmh, s.highSpeedSteerRate}};
    for (const Case& c : cases) {
        SteeringRamp ramp(s);
        // The second argument is how long the arrow has been held: the full ease-in time gives the
        // whole rate, zero gives the kEaseInStart share of it.
        EXPECT_NEAR(ramp.SteerRate(c.kmh, s.easeInSeconds), c.rate, 1e-5f) << c.kmh;
        EXPECT_NEAR(ramp.SteerRate(c.kmh, 0.0f), c.rate * SteeringRamp::kEaseInStart, 1e-5f) << c.kmh;
    }
    // Guards the comparison below, which means something only while the defaults really steer
    // slower at speed.
    ASSERT_LT(s.highSpeedSteerRate, s.steerRate);
    EXPECT_LT(HeldFor(s, 0.5f, 60.0f), 0.6f * HeldFor(s, 0.5f, 0.0f));
    // Letting go centres at the same rate at any speed.
    SteeringRamp ramp(s);
    // Five seconds are enough for full lock even at the slower rate, so the return starts from
    // exactly 1.
    ramp.Update(false, true, 5.0f, 60.0f);
    ramp.Update(false, false, 0.1f, 60.0f);
    EXPECT_NEAR(ramp.Value(), 1.0f - s.returnRate * 0.1f, 1e-5f);
}

TEST(SteeringRamp, TheEasedRampHardlyDependsOnTheFrameRate) {
    const SteeringRamp::Settings s;
    // Each duration is a whole number of frames at all three rates, for example 0.25 s is 5, 15
    // and 60 frames, so the runs cover equal time and differ only in step size.
    for (float seconds : {0.1f, 0.25f, 0.5f}) {
        const float at60 = HeldFor(s, seconds, 30.0f);
        EXPECT_NEAR(HeldFor(s, seconds, 30.0f, 1.0f / 20.0f), at60, 0.01f) << seconds;
        EXPECT_NEAR(HeldFor(s, seconds, 30.0f, 1.0f / 240.0f), at60, 0.01f) << seconds;
    }
}

TEST(SteeringRamp, ZeroOrNegativeTimeChangesNothing) {
    SteeringRamp ramp;
    ramp.Update(false, true, 0.1f);
    const float before = ramp.Value();
    // The opposite arrow is pressed, so any movement or switch of side would show in the value.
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
    // Pedals have no ramp: swapping gas for brake takes full effect in the very next update.
    buttons.SetButton(Button::Gas, false);
    buttons.SetButton(Button::Brake, true);
    in = buttons.Update(kFrame, true);
    EXPECT_EQ(in.throttle, 0.0f);
    EXPECT_EQ(in.brake, 1.0f);
}

TEST(TouchButtons, ArrowsRampSteeringOnlyWhenTheyAreTheSteeringControl) {
    TouchButtonsLogic buttons(Linear(2.5f, 4.0f));
    buttons.SetButton(Button::Left, true);
    EXPECT_NEAR(Drive(buttons, 12), -0.5f, 1e-4f);  // 0.2 s, not instantly
    EXPECT_NEAR(Drive(buttons, 12), -1.0f, 1e-4f);
    buttons.SetButton(Button::Left, false);
    // 15 frames are 0.25 s, just long enough to come back from full lock at 4 per second.
    EXPECT_NEAR(Drive(buttons, 15), 0.0f, 1e-5f);

    buttons.SetButton(Button::Right, true);
    // With the arrows not steering, the ramp must not build up unseen, although the button itself
    // still counts as held.
    EXPECT_EQ(Drive(buttons, 30, /*steers=*/false), 0.0f);
    EXPECT_TRUE(buttons.IsHeld(Button::Right));
    buttons.ReleaseSteering();
    EXPECT_FALSE(buttons.IsHeld(Button::Right));
    // The arrows steer again here, so staying at 0 proves that ReleaseSteering let go of the
    // button that was held before.
    EXPECT_EQ(Drive(buttons, 30), 0.0f);
}

TEST(TouchButtons, ReleaseAllLetsGoOfEverything) {
    TouchButtonsLogic buttons;
    for (Button b : {Button::Gas, Button::Brake, Button::Right, Button::Handbrake}) buttons.SetButton(b, true);
    // Moves the ramp off centre first, so the neutral result after ReleaseAll shows that the
    // steering was centred as well, not only the buttons let go.
    Drive(buttons, 10);
    buttons.ReleaseAll();
    EXPECT_EQ(buttons.Update(kFrame, true), vehicle::DriverInput{});
    // Count is no real button, so both the setter and the getter have to cope with it as an index.
    buttons.SetButton(Button::Count, true);  // out of range: ignored
    EXPECT_FALSE(buttons.IsHeld(Button::Count));
}

}  // namespace
