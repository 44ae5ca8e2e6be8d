#include <gtest/gtest.h>

#include <cmath>

#include "packages/vehicle/controls_axis.h"
#include "packages/vehicle/controls_tilt.h"

namespace {

TEST(TiltSteering, DeadZoneAndSensitivity) {
    struct Case {
        float deadZone, sensitivity, tilt, steering;
    };
    const Case cases[] = {
        {0.1f, 1.0f, 0.0f, 0.0f},     {0.1f, 1.0f, 0.1f, 0.0f},    // inside the dead zone
        {0.1f, 1.0f, -0.09f, 0.0f},   {0.1f, 1.0f, 0.55f, 0.5f},   // rescaled from its edge
        {0.1f, 1.0f, -0.55f, -0.5f},  {0.1f, 1.0f, 1.0f, 1.0f},
        {0.1f, 2.0f, 0.325f, 0.5f},   {0.1f, 2.0f, 0.8f, 1.0f},    // locks at half the range
        {0.1f, 2.0f, -0.8f, -1.0f},   {0.0f, 1.0f, 0.01f, 0.01f},  // no dead zone
        {0.1f, 1.0f, 3.0f, 1.0f},     {0.1f, 0.0f, 0.9f, 0.0f},    // clamped; no sensitivity
        {1.0f, 1.0f, 1.0f, 0.0f},     {0.1f, -1.0f, 0.9f, 0.0f},   // all dead; negative is none
        {0.1f, 1.0f, std::nanf(""), 0.0f},
    };
    for (const auto& c : cases) {
        vehicle::TiltSteering tilt({.deadZone = c.deadZone, .sensitivity = c.sensitivity});
        EXPECT_NEAR(tilt.Steering(c.tilt), c.steering, 1e-5f)
            << "dead zone " << c.deadZone << " sensitivity " << c.sensitivity << " tilt " << c.tilt;
    }
}

TEST(TiltSteering, OutputIsContinuousAtTheDeadZoneEdge) {
    vehicle::TiltSteering tilt({.deadZone = 0.2f, .sensitivity = 1.5f});
    EXPECT_NEAR(tilt.Steering(0.2001f), 0.0f, 1e-3f);
    EXPECT_GT(tilt.Steering(0.2001f), 0.0f);
    float previous = 0.0f;
    for (int i = 0; i <= 100; ++i) {  // never decreases as the tilt grows
        const float s = tilt.Steering(static_cast<float>(i) / 100.0f);
        EXPECT_GE(s, previous);
        previous = s;
    }
}

}  // namespace
