#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "packages/vehicle/vehicle_tuning.h"

namespace {

using vehicle::VehicleTuning;

float PeakTorque(const VehicleTuning& t) {
    float peak = 0.0f;
    for (const auto& p : t.torqueCurve) peak = std::max(peak, p.torqueNm);
    return peak;
}

TEST(VehicleTuningTest, PresetsAreValidAndEachOutdoesTheLast) {
    for (int i = 0; i < VehicleTuning::kBusCount; ++i) {
        const VehicleTuning t = VehicleTuning::ForBus(i);
        const auto problems = t.Validate();
        EXPECT_TRUE(problems.empty()) << "bus " << i << ": " << (problems.empty() ? "" : problems.front());
        if (i == 0) continue;
        const VehicleTuning prev = VehicleTuning::ForBus(i - 1);
        EXPECT_GT(t.massKg, prev.massKg) << i;
        EXPECT_GT(t.topSpeedKmh, prev.topSpeedKmh) << i;
        EXPECT_GT(t.maxBrakeForceN / t.massKg, prev.maxBrakeForceN / prev.massKg) << i;
        EXPECT_GT(PeakTorque(t) * t.gearbox.finalDrive, PeakTorque(prev) * prev.gearbox.finalDrive) << i;
    }
    EXPECT_EQ(VehicleTuning::ForBus(-3).massKg, VehicleTuning::ForBus(0).massKg);
    EXPECT_EQ(VehicleTuning::ForBus(99).massKg, VehicleTuning::ForBus(VehicleTuning::kBusCount - 1).massKg);
    EXPECT_EQ(VehicleTuning::ForBus(0).massKg, VehicleTuning{}.massKg);
}

TEST(VehicleTuningTest, ValidateReportsNonsense) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(VehicleTuning&)> breakIt;
    };
    const Case cases[] = {
        {"zero mass", [](VehicleTuning& t) { t.massKg = 0.0f; }},
        {"NaN mass", [nan](VehicleTuning& t) { t.massKg = nan; }},
        {"flat box", [](VehicleTuning& t) { t.chassisHalfExtents.y = 0.0f; }},
        {"centre of mass above the roof", [](VehicleTuning& t) { t.centreOfMassHeight = 5.0f; }},
        {"axles swapped", [](VehicleTuning& t) { std::swap(t.frontAxleZ, t.rearAxleZ); }},
        {"axle past the bumper", [](VehicleTuning& t) { t.frontAxleZ = 9.0f; }},
        {"negative wheel radius", [](VehicleTuning& t) { t.wheelRadius = -0.5f; }},
        {"travel longer than the spring", [](VehicleTuning& t) { t.suspensionTravel = 1.0f; }},
        {"no stiffness", [](VehicleTuning& t) { t.suspensionStiffness = 0.0f; }},
        {"weak springs", [](VehicleTuning& t) { t.maxSuspensionForceRatio = 1.0f; }},
        {"roll influence 2", [](VehicleTuning& t) { t.rollInfluence = 2.0f; }},
        {"no grip", [](VehicleTuning& t) { t.frictionSlip = 0.0f; }},
        {"empty torque curve", [](VehicleTuning& t) { t.torqueCurve.clear(); }},
        {"torque curve out of order", [](VehicleTuning& t) { std::swap(t.torqueCurve[1], t.torqueCurve[2]); }},
        {"negative torque", [](VehicleTuning& t) { t.torqueCurve[0].torqueNm = -10.0f; }},
        {"redline under idle", [](VehicleTuning& t) { t.redlineRpm = 500.0f; }},
        {"shift up past redline", [](VehicleTuning& t) { t.gearbox.shiftUpRpm = 2500.0f; }},
        {"gearbox hunts", [](VehicleTuning& t) { t.gearbox.shiftDownRpm = 1900.0f; }},
        {"gears out of order", [](VehicleTuning& t) { t.gearbox.forwardRatios = {2.0f, 3.0f}; }},
        {"no forward gears", [](VehicleTuning& t) { t.gearbox.forwardRatios.clear(); }},
        {"no final drive", [](VehicleTuning& t) { t.gearbox.finalDrive = 0.0f; }},
        {"efficiency over 1", [](VehicleTuning& t) { t.drivetrainEfficiency = 1.2f; }},
        {"no top speed", [](VehicleTuning& t) { t.topSpeedKmh = 0.0f; }},
        {"no brakes", [](VehicleTuning& t) { t.maxBrakeForceN = 0.0f; }},
        {"steering past 60 degrees", [](VehicleTuning& t) { t.maxSteerAngleDeg = 80.0f; }},
        {"more lock at speed than parked", [](VehicleTuning& t) { t.highSpeedSteerAngleDeg = 40.0f; }},
        {"NaN steering rate", [nan](VehicleTuning& t) { t.steeringRate = nan; }},
        {"negative drag", [](VehicleTuning& t) { t.dragArea = -1.0f; }},
    };
    ASSERT_TRUE(VehicleTuning{}.Validate().empty());
    for (const Case& c : cases) {
        VehicleTuning t;
        c.breakIt(t);
        EXPECT_FALSE(t.Validate().empty()) << c.name;
    }
}

TEST(VehicleTuningTest, TorqueCurveInterpolates) {
    VehicleTuning t;
    t.torqueCurve = {{1000.0f, 800.0f}, {1500.0f, 1200.0f}, {2000.0f, 1000.0f}};
    t.redlineRpm = 2200.0f;
    struct Case {
        float rpm, torque;
    };
    const Case cases[] = {{0.0f, 800.0f},     {1000.0f, 800.0f},  {1250.0f, 1000.0f}, {1500.0f, 1200.0f},
                          {1750.0f, 1100.0f}, {2100.0f, 1000.0f}, {2201.0f, 0.0f},    {std::nanf(""), 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(t.TorqueAt(c.rpm), c.torque) << c.rpm;
}

TEST(VehicleTuningTest, SuspensionForceLimitScalesWithMass) {
    VehicleTuning t;
    const float staticLoadPerWheel = t.massKg * 9.81f / 4.0f;
    EXPECT_GT(t.MaxSuspensionForceN(), 2.0f * staticLoadPerWheel);
    EXPECT_GT(t.MaxSuspensionForceN(), 6000.0f * 4.0f);  // Bullet's default holds a car, not a bus
    const float light = t.MaxSuspensionForceN();
    t.massKg *= 2.0f;
    EXPECT_FLOAT_EQ(t.MaxSuspensionForceN(), 2.0f * light);
}

TEST(VehicleTuningTest, GeometryInTheChassisFrame) {
    const VehicleTuning t;
    // Wheels: 0 front left, 1 front right, 2 rear left, 3 rear right (x right, z forward).
    const float sx[] = {-1, 1, -1, 1}, sz[] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 p = t.WheelConnectionPoint(i);
        EXPECT_FLOAT_EQ(p.x, sx[i] * t.trackWidth / 2.0f) << i;
        EXPECT_FLOAT_EQ(p.z, i < 2 ? t.frontAxleZ : t.rearAxleZ) << i;
        EXPECT_GT(p.z * sz[i], 0.0f) << i;
        // The wheel's bottom at rest length sits RideHeight below the centre of mass.
        EXPECT_FLOAT_EQ(p.y - t.suspensionRestLength - t.wheelRadius, -t.RideHeight()) << i;
    }
    // The box's bottom face is centreOfMassHeight below the centre of mass.
    EXPECT_FLOAT_EQ(t.ChassisBoxCentre().y - t.chassisHalfExtents.y, -t.centreOfMassHeight);
    EXPECT_GT(t.RideHeight(), t.centreOfMassHeight);  // the box clears the road
    EXPECT_TRUE(t.IsDriven(2) && t.IsDriven(3) && !t.IsDriven(0) && !t.IsDriven(1));
}

TEST(VehicleTuningTest, SteeringLockShrinksWithSpeed) {
    const VehicleTuning t;
    const float half = t.steerReductionSpeedKmh / 2.0f;
    EXPECT_FLOAT_EQ(t.SteerLimitDeg(0.0f), t.maxSteerAngleDeg);
    EXPECT_FLOAT_EQ(t.SteerLimitDeg(half), (t.maxSteerAngleDeg + t.highSpeedSteerAngleDeg) / 2.0f);
    EXPECT_FLOAT_EQ(t.SteerLimitDeg(-half), t.SteerLimitDeg(half));
    EXPECT_FLOAT_EQ(t.SteerLimitDeg(t.steerReductionSpeedKmh * 3.0f), t.highSpeedSteerAngleDeg);
}

}  // namespace
