/*
 * Checks the rules that a bus tuning must meet and the figures computed from it: engine torque,
 * suspension limit, wheel and box positions, steering lock and the effect of a slippery road.
 * Tests about the real buses load them through test::Bus, while the others start from a default
 * VehicleTuning and change the few fields they need. Validation is tied to the file format as
 * well, since its messages must begin with the field paths that the tuning files use. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "packages/vehicle/vehicle_tuning.h"
#include "packages/vehicle/vehicle_tuning_file.h"
#include "vehicle_test_buses.h"

namespace {

using vehicle::VehicleTuning;

// Highest torque among the curve's points, which is the true peak because the curve is linear
// between them. An empty curve gives 0.
float PeakTorque(const VehicleTuning& t) {
    float peak = 0.0f;
    for (const auto& p : t.torqueCurve) peak = std::max(peak, p.torqueNm);
    return peak;
}

// Compares each bus with the one before it, so a retuned bus has to stay between its neighbours in
// mass, top speed, braking and pull.
TEST(VehicleTuningTest, PresetsAreValidAndEachOutdoesTheLast) {
    for (int i = 0; i < vehicle::BusPresets::kBusCount; ++i) {
        const VehicleTuning t = test::Bus(i);
        const auto problems = t.Validate();
        EXPECT_TRUE(problems.empty()) << "bus " << i << ": " << (problems.empty() ? "" : problems.front());
        if (i == 0) continue;
        const VehicleTuning prev = test::Bus(i - 1);
        EXPECT_GT(t.massKg, prev.massKg) << i;
        EXPECT_GT(t.topSpeedKmh, prev.topSpeedKmh) << i;
        // Braking is compared per kilogram, because a heavier bus with the same force would stop
        // worse. The first two buses give 60000 / 11000 = 5.45 and 70000 / 11600 = 6.03 m/s².
        EXPECT_GT(t.maxBrakeForceN / t.massKg, prev.maxBrakeForceN / prev.massKg) << i;
        // Torque is compared after the final drive, as later buses have a smaller ratio: 1200 ×
        // 5.0 = 6000 for the first bus against 1440 × 4.6 = 6624 for the second.
        EXPECT_GT(PeakTorque(t) * t.gearbox.finalDrive, PeakTorque(prev) * prev.gearbox.finalDrive) << i;
    }
    // Ties the default tuning's mass to the first bus, so the tests that use a default tuning work
    // with a real bus's weight.
    EXPECT_EQ(test::Bus(0).massKg, VehicleTuning{}.massKg);
}

TEST(VehicleTuningTest, ValidateReportsNonsenseByField) {
    // NaN makes every ordered comparison false, so a check written as "mass <= 0" would let it
    // pass. The NaN and infinity cases make sure that validation catches both.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        const char* field;  // as the bus files name it
        std::function<void(VehicleTuning&)> breakIt;
    };
    // Each entry damages a valid default tuning and names the field that has to be blamed. In
    // "gearbox hunts" it is the second ratio: with ratios 3.4 and 2.0, shifting up at 2000 rpm
    // lands at about 1176 rpm, below a shift-down point of 1900, so the box would shift straight
    // back. New rules in Validate belong here with their file path.
    const Case cases[] = {
        {"zero mass", "body.mass_kg", [](VehicleTuning& t) { t.massKg = 0.0f; }},
        {"NaN mass", "body.mass_kg", [nan](VehicleTuning& t) { t.massKg = nan; }},
        {"infinite mass", "body.mass_kg", [inf](VehicleTuning& t) { t.massKg = inf; }},
        {"flat box", "body.half_extents_m", [](VehicleTuning& t) { t.chassisHalfExtents.y = 0.0f; }},
        {"infinite box", "body.half_extents_m[2]", [inf](VehicleTuning& t) { t.chassisHalfExtents.z = inf; }},
        {"centre of mass above the roof", "body.centre_of_mass_height_m", [](VehicleTuning& t) { t.centreOfMassHeight = 5.0f; }},
        {"axles swapped", "wheels.front_axle_z_m", [](VehicleTuning& t) { std::swap(t.frontAxleZ, t.rearAxleZ); }},
        {"axle past the bumper", "wheels.front_axle_z_m", [](VehicleTuning& t) { t.frontAxleZ = 9.0f; }},
        {"rear axle past the bumper", "wheels.rear_axle_z_m", [](VehicleTuning& t) { t.rearAxleZ = -9.0f; }},
        {"negative wheel radius", "wheels.radius_m", [](VehicleTuning& t) { t.wheelRadius = -0.5f; }},
        {"travel longer than the spring", "suspension.travel_m", [](VehicleTuning& t) { t.suspensionTravel = 1.0f; }},
        {"no stiffness", "suspension.stiffness", [](VehicleTuning& t) { t.suspensionStiffness = 0.0f; }},
        {"weak springs", "suspension.max_force_ratio", [](VehicleTuning& t) { t.maxSuspensionForceRatio = 1.0f; }},
        {"roll influence 2", "suspension.roll_influence", [](VehicleTuning& t) { t.rollInfluence = 2.0f; }},
        {"no grip", "suspension.friction_slip", [](VehicleTuning& t) { t.frictionSlip = 0.0f; }},
        {"empty torque curve", "engine.torque_curve", [](VehicleTuning& t) { t.torqueCurve.clear(); }},
        {"torque curve out of order", "engine.torque_curve[2].rpm",
         [](VehicleTuning& t) { std::swap(t.torqueCurve[1], t.torqueCurve[2]); }},
        {"negative torque", "engine.torque_curve[0].torque_nm", [](VehicleTuning& t) { t.torqueCurve[0].torqueNm = -10.0f; }},
        {"redline under idle", "engine.redline_rpm", [](VehicleTuning& t) { t.redlineRpm = 500.0f; }},
        {"shift up past redline", "gearbox.shift_up_rpm", [](VehicleTuning& t) { t.gearbox.shiftUpRpm = 2500.0f; }},
        {"gearbox hunts", "gearbox.ratios[1]", [](VehicleTuning& t) { t.gearbox.shiftDownRpm = 1900.0f; }},
        {"gears out of order", "gearbox.ratios[1]", [](VehicleTuning& t) { t.gearbox.forwardRatios = {2.0f, 3.0f}; }},
        {"no forward gears", "gearbox.ratios", [](VehicleTuning& t) { t.gearbox.forwardRatios.clear(); }},
        {"NaN gear", "gearbox.ratios[3]", [nan](VehicleTuning& t) { t.gearbox.forwardRatios[3] = nan; }},
        {"no final drive", "gearbox.final_drive", [](VehicleTuning& t) { t.gearbox.finalDrive = 0.0f; }},
        {"efficiency over 1", "engine.drivetrain_efficiency", [](VehicleTuning& t) { t.drivetrainEfficiency = 1.2f; }},
        {"no top speed", "engine.top_speed_kmh", [](VehicleTuning& t) { t.topSpeedKmh = 0.0f; }},
        {"no brakes", "brakes.max_force_n", [](VehicleTuning& t) { t.maxBrakeForceN = 0.0f; }},
        {"steering past 60 degrees", "steering.max_angle_deg", [](VehicleTuning& t) { t.maxSteerAngleDeg = 80.0f; }},
        {"more lock at speed than parked", "steering.high_speed_angle_deg",
         [](VehicleTuning& t) { t.highSpeedSteerAngleDeg = 40.0f; }},
        {"NaN steering rate", "steering.rate", [nan](VehicleTuning& t) { t.steeringRate = nan; }},
        {"negative drag", "resistance.drag_area_m2", [](VehicleTuning& t) { t.dragArea = -1.0f; }},
    };
    // The untouched default must pass, otherwise a case could succeed on a problem that its own
    // change did not cause.
    ASSERT_TRUE(VehicleTuning{}.Validate().empty());
    const std::vector<std::string> fields = vehicle::TuningFieldPaths();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleTuning t;
        c.breakIt(t);
        const auto problems = t.Validate();
        // One change may raise several problems, so any match will do. Calling rfind from position
        // 0 tests for a prefix, and the ": " ends the path, which keeps "gearbox.ratios" from
        // matching a message about "gearbox.ratios[1]".
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                [&c](const std::string& p) { return p.rfind(std::string(c.field) + ": ", 0) == 0; }))
            << testing::PrintToString(problems);
        for (const std::string& p : problems) {
            // Every problem starts with a field of the files (with an index or a point's key).
            const std::string field = p.substr(0, p.find_first_of("[:"));
            // The path is cut at the first bracket or colon, so "engine.torque_curve[2].rpm: ..."
            // is looked up as "engine.torque_curve". This applies to every problem reported, not
            // just the expected one.
            EXPECT_NE(std::find(fields.begin(), fields.end(), field), fields.end()) << p;
        }
    }
}

TEST(VehicleTuningTest, TorqueCurveInterpolates) {
    VehicleTuning t;
    t.torqueCurve = {{1000.0f, 800.0f}, {1500.0f, 1200.0f}, {2000.0f, 1000.0f}};
    // Set above the last curve point, so that the stretch between 2000 and 2200 rpm, where the
    // last torque is held, can be told apart from the cut-off past the redline.
    t.redlineRpm = 2200.0f;
    struct Case {
        float rpm, torque;
    };
    // Below the first point the first torque holds, and between points it is linear: 1250 rpm is
    // halfway from 800 to 1200 Nm, giving 1000. Above the redline, and for NaN, the engine gives
    // nothing.
    const Case cases[] = {{0.0f, 800.0f},     {1000.0f, 800.0f},  {1250.0f, 1000.0f}, {1500.0f, 1200.0f},
                          {1750.0f, 1100.0f}, {2100.0f, 1000.0f}, {2201.0f, 0.0f},    {std::nanf(""), 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(t.TorqueAt(c.rpm), c.torque) << c.rpm;
}

TEST(VehicleTuningTest, SuspensionForceLimitScalesWithMass) {
    VehicleTuning t;
    // The weight resting on one wheel if all four share it equally, about 27 kN for an 11000 kg
    // bus. The limit must leave room for more than twice that.
    const float staticLoadPerWheel = t.massKg * 9.81f / 4.0f;
    EXPECT_GT(t.MaxSuspensionForceN(), 2.0f * staticLoadPerWheel);
    EXPECT_GT(t.MaxSuspensionForceN(), 6000.0f * 4.0f);  // Bullet's default holds a car, not a bus
    const float light = t.MaxSuspensionForceN();
    // Doubling the mass has to double the limit, which rules out a fixed force that a heavier bus
    // would overwhelm.
    t.massKg *= 2.0f;
    EXPECT_FLOAT_EQ(t.MaxSuspensionForceN(), 2.0f * light);
}

// Positions are relative to the centre of mass, not to the middle of the box. With a half height
// of 1.45 m and a centre of mass 0.8 m above the floor, the box centre lies at y = 0.65 and its
// bottom at -0.8.
TEST(VehicleTuningTest, GeometryInTheChassisFrame) {
    const VehicleTuning t;
    // Wheels: 0 front left, 1 front right, 2 rear left, 3 rear right (x right, z forward).
    const float sx[] = {-1, 1, -1, 1}, sz[] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        const engine::Vec3 p = t.WheelConnectionPoint(i);
        EXPECT_FLOAT_EQ(p.x, sx[i] * t.trackWidth / 2.0f) << i;
        EXPECT_FLOAT_EQ(p.z, i < 2 ? t.frontAxleZ : t.rearAxleZ) << i;
        // The centre of mass must lie between the axles, with the front wheels at positive z and
        // the rear ones at negative z.
        EXPECT_GT(p.z * sz[i], 0.0f) << i;
        // The wheel's bottom at rest length sits RideHeight below the centre of mass.
        EXPECT_FLOAT_EQ(p.y - t.suspensionRestLength - t.wheelRadius, -t.RideHeight()) << i;
    }
    // The box's bottom face is centreOfMassHeight below the centre of mass.
    EXPECT_FLOAT_EQ(t.ChassisBoxCentre().y - t.chassisHalfExtents.y, -t.centreOfMassHeight);
    EXPECT_GT(t.RideHeight(), t.centreOfMassHeight);  // the box clears the road
    EXPECT_TRUE(t.IsDriven(2) && t.IsDriven(3) && !t.IsDriven(0) && !t.IsDriven(1));
}

float TanDeg(float degrees) { return std::tan(degrees * 3.14159265f / 180.0f); }

TEST(VehicleTuningTest, SteeringLockShrinksWithSpeed) {
  // The default tuning is tested along with the four buses, as the steering rules must hold for
  // whatever axle distance and angles a tuning has.
  std::vector<VehicleTuning> buses{VehicleTuning{}};
  for (int i = 0; i < vehicle::BusPresets::kBusCount; ++i) buses.push_back(test::Bus(i));
  for (const VehicleTuning& t : buses) {
    const float reduction = t.steerReductionSpeedKmh;
    EXPECT_FLOAT_EQ(t.SteerLimitDeg(0.0f), t.maxSteerAngleDeg);
    EXPECT_FLOAT_EQ(t.SteerLimitDeg(5.0f), t.maxSteerAngleDeg);  // slow manoeuvring keeps full lock
    EXPECT_NEAR(t.SteerLimitDeg(reduction), t.highSpeedSteerAngleDeg, 1e-4f);
    // The sign of the speed must not matter, so reversing gets the same lock as driving forward.
    EXPECT_FLOAT_EQ(t.SteerLimitDeg(-reduction / 2.0f), t.SteerLimitDeg(reduction / 2.0f));
    float previous = t.maxSteerAngleDeg;
    // Runs to twice the reduction speed, because the lock has to go on shrinking beyond it instead
    // of settling at the high-speed angle.
    for (float kmh = 10.0f; kmh <= 2.0f * reduction; kmh += 10.0f) {
        const float lock = t.SteerLimitDeg(kmh);
        EXPECT_LE(lock, previous) << kmh;
        EXPECT_GT(lock, 0.0f) << kmh;
        previous = lock;
        // Once it shrinks, full lock asks for the same sideways pull at every speed.
        if (lock < t.maxSteerAngleDeg) {
            // Divides by 3.6 to get m/s. The turning radius is the axle distance over tan(lock),
            // so the sideways pull is v² · tan(lock) / distance. For the first bus, 80 km/h is
            // 22.2 m/s, and 3 degrees over 5.9 m gives about 4.4 m/s².
            const float v = kmh / 3.6f;
            EXPECT_NEAR(v * v * TanDeg(lock) / (t.frontAxleZ - t.rearAxleZ), t.FullLockLateralAcceleration(), 0.01f) << kmh;
        }
    }
    EXPECT_LT(t.SteerLimitDeg(2.0f * reduction), t.highSpeedSteerAngleDeg);
    // A bus, not a sports car: at most about half a g at full lock.
    EXPECT_GT(t.FullLockLateralAcceleration(), 2.5f);
    EXPECT_LT(t.FullLockLateralAcceleration(), 5.5f);
  }
}

// OnRoadGrip returns an adjusted copy, which has to be a valid tuning itself. Tyre grip, both
// brake forces, steering rate and full-lock sideways pull all shrink by the grip factor.
TEST(VehicleTuningTest, LessGripLeansLessOnTheTyres) {
    const VehicleTuning dry;
    const VehicleTuning snow = dry.OnRoadGrip(0.7f);
    EXPECT_TRUE(snow.Validate().empty());
    EXPECT_FLOAT_EQ(snow.frictionSlip, dry.frictionSlip * 0.7f);
    EXPECT_FLOAT_EQ(snow.maxBrakeForceN, dry.maxBrakeForceN * 0.7f);
    EXPECT_FLOAT_EQ(snow.handbrakeForceN, dry.handbrakeForceN * 0.7f);
    EXPECT_NEAR(snow.FullLockLateralAcceleration(), dry.FullLockLateralAcceleration() * 0.7f, 1e-3f);
    EXPECT_FLOAT_EQ(snow.steeringRate, dry.steeringRate * 0.7f);
    EXPECT_LT(snow.topSpeedKmh, dry.topSpeedKmh);
    // Top speed drops, but by less than the grip does: a 75 km/h bus at grip 0.7 has to end up
    // between 52.5 and 75 km/h.
    EXPECT_GT(snow.topSpeedKmh, dry.topSpeedKmh * 0.7f);
    EXPECT_EQ(snow.maxSteerAngleDeg, dry.maxSteerAngleDeg);  // slow manoeuvring as on the dry
    EXPECT_LT(snow.SteerLimitDeg(50.0f), dry.SteerLimitDeg(50.0f));
    // Full grip, or a grip that makes no sense, leaves the bus as it is.
    for (float grip : {1.0f, 1.5f, 0.0f, -0.5f, std::nanf("")}) EXPECT_EQ(dry.OnRoadGrip(grip), dry) << grip;
}

}  // namespace
