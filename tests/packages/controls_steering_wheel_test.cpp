#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "packages/vehicle/controls_steering_wheel.h"

namespace {

using vehicle::SteeringWheelWidgetLogic;

constexpr float kCentreX = 300.0f, kCentreY = 400.0f, kRim = 100.0f;

SteeringWheelWidgetLogic MakeWheel() {
    SteeringWheelWidgetLogic::Settings s;
    s.centreX = kCentreX;
    s.centreY = kCentreY;
    s.radius = 150.0f;
    s.grabDeadRadius = 10.0f;
    s.maxAngle = 450.0f;
    s.returnSpeed = 300.0f;
    return SteeringWheelWidgetLogic(s);
}

// The screen point at `degrees` around the centre (0 to the right, 90 straight down: y is down).
constexpr float kDegree = std::numbers::pi_v<float> / 180;
float PointX(float degrees, float r = kRim) { return kCentreX + r * std::cos(degrees * kDegree); }
float PointY(float degrees, float r = kRim) { return kCentreY + r * std::sin(degrees * kDegree); }

// Grabs the rim at `from` and drags along it to `to` in steps of at most 10°.
void DragAlongRim(SteeringWheelWidgetLogic& wheel, float from, float to, int64_t pointer = 1) {
    if (!wheel.IsHeld()) {
        ASSERT_TRUE(wheel.Press(pointer, PointX(from), PointY(from)));
    }
    const int steps = static_cast<int>(std::ceil(std::fabs(to - from) / 10.0f));
    for (int i = 1; i <= steps; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        wheel.Drag(PointX(a), PointY(a));
    }
}

TEST(SteeringWheel, ClockwiseDragTurnsRightAndCounterClockwiseLeft) {
    struct Case {
        float from, to, angle;
    };
    const Case cases[] = {
        {-90, 0, 90},      // top of the wheel towards the right: clockwise on screen
        {0, -90, -90},     // and back up: counter-clockwise
        {170, 190, 20},    // across the ±180° seam, not a turn of −340°
        {-170, -190, -20}, // the seam the other way
        {45, 45, 0},
        {0, 360, 360},     // a full turn and more is kept
    };
    for (const auto& c : cases) {
        auto wheel = MakeWheel();
        DragAlongRim(wheel, c.from, c.to);
        EXPECT_NEAR(wheel.Angle(), c.angle, 1e-2f) << c.from << " -> " << c.to;
        EXPECT_NEAR(wheel.Steering(), c.angle / 450.0f, 1e-4f);
    }
}

TEST(SteeringWheel, SingleJumpAcrossTheSeamTakesTheShortWay) {
    auto wheel = MakeWheel();
    ASSERT_TRUE(wheel.Press(1, PointX(175), PointY(175)));
    wheel.Drag(PointX(-175), PointY(-175));  // atan2 jumps from 175° to −175°
    EXPECT_NEAR(wheel.Angle(), 10.0f, 1e-2f);
}

TEST(SteeringWheel, StopsAtMaxAngleAndTurnsBackAtOnce) {
    auto wheel = MakeWheel();
    DragAlongRim(wheel, 0, 600);
    EXPECT_FLOAT_EQ(wheel.Angle(), 450.0f);
    EXPECT_FLOAT_EQ(wheel.Steering(), 1.0f);
    DragAlongRim(wheel, 600, 570);  // the finger slipped past the stop; turning back counts fully
    EXPECT_NEAR(wheel.Angle(), 420.0f, 1e-2f);
    DragAlongRim(wheel, 570, -900);
    EXPECT_FLOAT_EQ(wheel.Steering(), -1.0f);
}

TEST(SteeringWheel, ReleasedWheelReturnsToCentreAtReturnSpeed) {
    auto wheel = MakeWheel();
    DragAlongRim(wheel, 0, 120);
    wheel.Update(1.0f);
    EXPECT_NEAR(wheel.Angle(), 120.0f, 1e-2f);  // held: stays
    wheel.Release();
    for (int i = 0; i < 12; ++i) wheel.Update(1.0f / 60.0f);  // 0.2 s at 300°/s
    EXPECT_NEAR(wheel.Angle(), 60.0f, 1e-2f);
    for (int i = 0; i < 13; ++i) wheel.Update(1.0f / 60.0f);
    EXPECT_EQ(wheel.Angle(), 0.0f);  // no overshoot past centre
}

TEST(SteeringWheel, GrabsOnlyOnTheWheelAndOnlyOneFinger) {
    auto wheel = MakeWheel();
    EXPECT_FALSE(wheel.Press(1, kCentreX + 151, kCentreY));
    EXPECT_FALSE(wheel.IsHeld());
    wheel.Drag(PointX(90), PointY(90));  // not held: ignored
    EXPECT_EQ(wheel.Angle(), 0.0f);

    EXPECT_TRUE(wheel.Press(5, PointX(0), PointY(0)));
    EXPECT_FALSE(wheel.Press(6, PointX(90), PointY(90)));
    EXPECT_EQ(wheel.PointerId(), 5);
    wheel.Release();
    EXPECT_TRUE(wheel.Press(6, PointX(90), PointY(90)));
}

TEST(SteeringWheel, MovesNearTheCentreAreIgnored) {
    auto wheel = MakeWheel();
    ASSERT_TRUE(wheel.Press(1, PointX(0), PointY(0)));
    wheel.Drag(PointX(90, 5), PointY(90, 5));  // inside the dead radius
    EXPECT_EQ(wheel.Angle(), 0.0f);
    wheel.Drag(PointX(30), PointY(30));
    EXPECT_NEAR(wheel.Angle(), 30.0f, 1e-2f);  // measured from the last usable angle

    auto centreGrab = MakeWheel();
    ASSERT_TRUE(centreGrab.Press(1, kCentreX, kCentreY));
    centreGrab.Drag(PointX(80), PointY(80));  // first usable angle: no turn yet
    centreGrab.Drag(PointX(100), PointY(100));
    EXPECT_NEAR(centreGrab.Angle(), 20.0f, 1e-2f);
}

TEST(SteeringWheel, ResetCentresAndFrees) {
    auto wheel = MakeWheel();
    DragAlongRim(wheel, 0, 200);
    wheel.Reset();
    EXPECT_FALSE(wheel.IsHeld());
    EXPECT_EQ(wheel.Angle(), 0.0f);
}

}  // namespace
