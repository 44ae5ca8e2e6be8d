/*
 * Drives VehicleModel in a bare Bullet world, without the engine's objects or components, and
 * checks speeds, distances, gears and rpm against limits in physical units. A test builds a
 * BusWorld, normally lets the bus settle, sets pedals, lever and steering on the model, runs
 * simulated time and compares the read-outs with the chassis body's own movement. Settling ends
 * with the brake fully on and the lever in D, so a test that wants movement has to release the
 * brake itself. Time is counted in fixed steps, so no result depends on the speed of the machine.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "packages/vehicle/vehicle_model.h"
#include "vehicle_test_buses.h"

namespace {

using vehicle::GearSelector;
using vehicle::VehicleModel;
using vehicle::VehicleTuning;

// Bullet gets exactly this step too, so the model and the world advance together; 1 s is 60 steps.
constexpr float kDt = 1.0f / 60.0f;
// About 0.0997 rad or 5.7 degrees. Gravity along such a slope is 9.81 * 0.0995, about 0.98 m/s²,
// the figure behind the rolling and holding limits below.
const float kGrade = std::atan(0.1f);  // a 10 % slope, radians

// A Bullet world with ground whose surface passes through the origin (tilted about x so that
// +z climbs by `slope` radians) and a bus standing on it at the origin, facing +z.
class BusWorld {
public:
    explicit BusWorld(const VehicleTuning& tuning, float slope = 0.0f)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_), tilt_(btVector3(1, 0, 0), -slope) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        const btVector3 up = quatRotate(tilt_, btVector3(0, 1, 0));
        // The box is 2 m thick and its centre lies 1 m below the origin along the slope's normal,
        // which puts the top face through the origin. With 4000 m ahead, a bus would have to
        // average 160 km/h to run off the end in the longest run, 90 s.
        AddStatic(btVector3(100, 1, 4000), btTransform(tilt_, -up), 0);

        const engine::Vec3 half = tuning.chassisHalfExtents, centre = tuning.ChassisBoxCentre();
        box_ = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        // Bullet takes a body's origin as its centre of mass. Offsetting the box inside a compound
        // shape moves the collision hull relative to that point, where giving the body the plain
        // box would centre the mass in it.
        chassisShape_.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)), box_.get());
        btVector3 inertia;
        chassisShape_.calculateLocalInertia(tuning.massKg, inertia);
        chassis_ = std::make_unique<btRigidBody>(tuning.massKg, nullptr, &chassisShape_, inertia);
        // Starts 5 cm above ride height, measured along the ground's normal, so the bus drops onto
        // its springs instead of starting inside the road. The body has no motion state, so its
        // pose is set here directly.
        chassis_->setWorldTransform(btTransform(tilt_, up * (tuning.RideHeight() + 0.05f)));
        world_.addRigidBody(chassis_.get());
        bus_ = std::make_unique<VehicleModel>(world_, *chassis_, tuning);
    }
    ~BusWorld() {
        // The model goes first because it was built on references to the world and the chassis.
        // The bodies must then leave the world by hand: they are declared after world_ and so die
        // before it, and the world would be left with pointers to freed objects.
        bus_.reset();
        world_.removeRigidBody(chassis_.get());
        for (auto& o : statics_) world_.removeCollisionObject(o.get());
    }

    // A static box; `flags` may make it a trigger volume.
    void AddStatic(const btVector3& half, const btTransform& pose, int flags) {
        // Bullet keeps raw pointers to shapes and objects and owns neither. Holding them by
        // unique_ptr keeps their addresses fixed when the vectors grow.
        shapes_.push_back(std::make_unique<btBoxShape>(half));
        statics_.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *statics_.back();
        o.setCollisionShape(shapes_.back().get());
        o.setWorldTransform(pose);
        // A new btCollisionObject already carries the static flag; or-ing keeps it, where plain
        // assignment of 0 would drop it.
        o.setCollisionFlags(o.getCollisionFlags() | flags);
        world_.addCollisionObject(&o);
    }

    VehicleModel& bus() { return *bus_; }
    // After this bus() must not be called, as it dereferences the empty pointer; Step() checks for
    // it and carries on with the chassis alone.
    void RemoveBus() { bus_.reset(); }
    btRigidBody& chassis() { return *chassis_; }
    btVector3 Position() const { return chassis_->getCenterOfMassPosition(); }
    float Time() const { return time_; }

    void Step() {
        // The model runs before Bullet, so what it does to the chassis counts in this same step.
        if (bus_) bus_->Step(kDt);
        // With 0 substeps Bullet advances by exactly kDt in one step, with no accumulator or
        // interpolation that could leave the pose behind the model.
        world_.stepSimulation(kDt, 0);
        time_ += kDt;
    }
    // Steps until `done` holds or `seconds` pass, calling `each` before every step.
    template <class Done, class Each>
    bool RunUntil(float seconds, Done done, Each each) {
        // Rounded, not truncated, so that a quotient just under a whole number loses no step: 0.25
        // s gives 15 steps, 20 s gives 1200. `done` is tested before stepping, so a condition that
        // already holds costs no time.
        for (long i = std::lround(seconds / kDt); i > 0; --i) {
            if (done()) return true;
            each();
            Step();
        }
        // Tests the state after the last step, which the loop has not looked at. `each` never sees
        // that state: it samples before a step, so extremes collected through it leave out the
        // final pose.
        return done();
    }
    template <class Done>
    bool RunUntil(float seconds, Done done) {
        return RunUntil(seconds, done, [] {});
    }
    template <class Each>
    void RunFor(float seconds, Each each) {
        RunUntil(seconds, [] { return false; }, each);
    }
    void RunFor(float seconds) { RunFor(seconds, [] {}); }

    // Lets the bus settle on its springs with the brake on, engine running, in D.
    void Settle() {
        bus_->SetBrake(1.0f);
        bus_->SetGearSelector(GearSelector::Drive);
        RunFor(2.0f);
    }
    // Degrees the body leans sideways.
    float RollDeg() const {
        // The height of the body's x axis is the sine of the lean: 0.1 gives about 5.7 degrees.
        // Climbing or descending does not count, since pitching turns the body about this very
        // axis. The clamp keeps a value rounded just past 1 from making asin return NaN.
        const btVector3 right = chassis_->getWorldTransform().getBasis().getColumn(0);
        return std::abs(std::asin(std::clamp(right.y(), -1.0f, 1.0f))) * 180.0f / 3.14159265f;
    }

private:
    // The order of these members matters. world_ holds pointers to the four above it, so it must
    // be built after them and destroyed before them; likewise the shapes are declared before the
    // bodies that use them.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btQuaternion tilt_;
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::unique_ptr<btBoxShape> box_;
    btCompoundShape chassisShape_;
    std::unique_ptr<btRigidBody> chassis_;
    std::unique_ptr<VehicleModel> bus_;
    float time_ = 0.0f;
};

class VehicleDrivingPresetTest : public testing::TestWithParam<int> {
protected:
    // Built anew for each test from the bus index that is the test's parameter.
    VehicleTuning tuning_ = test::Bus(GetParam());
};

TEST_P(VehicleDrivingPresetTest, ReachesSixtyAndStopsShort) {
    BusWorld w(tuning_);
    w.Settle();
    VehicleModel& bus = w.bus();
    EXPECT_EQ(bus.WheelsOnGround(), 4);
    bus.SetBrake(0.0f);
    bus.SetThrottle(1.0f);
    const float start = w.Time();
    int highestGear = 0;
    // The gear is sampled on the way because the highest one need not be the one engaged at 60
    // km/h.
    const bool reached = w.RunUntil(20.0f, [&] { return bus.SpeedKmh() >= 60.0f; },
                                    [&] { highestGear = std::max(highestGear, bus.CurrentGear()); });
    // Fatal on purpose: the stopping distance below means nothing unless braking starts from 60
    // km/h.
    ASSERT_TRUE(reached) << "speed after 20 s: " << bus.SpeedKmh() << " km/h";
    const float toSixty = w.Time() - start;
    EXPECT_GT(toSixty, 6.0f);  // a bus, not a sports car
    EXPECT_GE(highestGear, 3);
    EXPECT_LE(bus.Rpm(), tuning_.redlineRpm);
    EXPECT_LT(std::abs(w.Position().x()), 0.5f);  // went straight

    bus.SetThrottle(0.0f);
    bus.SetBrake(1.0f);
    const btVector3 brakeFrom = w.Position();
    ASSERT_TRUE(w.RunUntil(15.0f, [&] { return std::abs(bus.SpeedKmh()) < 0.1f; }));
    const float stoppingDistance = (w.Position() - brakeFrom).length();
    // 60 km/h is 16.7 m/s, and v²/2d turns the two bounds into mean decelerations: 40 m is about
    // 3.5 m/s², 15 m about 9.3 m/s².
    EXPECT_LT(stoppingDistance, 40.0f);
    EXPECT_GT(stoppingDistance, 15.0f);  // tyres, not an anchor
    EXPECT_TRUE(bus.Braking());

    const btVector3 stoppedAt = w.Position();
    w.RunFor(5.0f);
    EXPECT_LT((w.Position() - stoppedAt).length(), 0.02f) << "creeps with the brake held";
    // Recorded properties only go into the test report; they decide nothing.
    RecordProperty("seconds_to_60", std::to_string(toSixty));
    RecordProperty("metres_to_stop_from_60", std::to_string(stoppingDistance));
}

TEST_P(VehicleDrivingPresetTest, TopSpeedIsRespected) {
    BusWorld w(tuning_);
    w.Settle();
    w.bus().SetBrake(0.0f);
    w.bus().SetThrottle(1.0f);
    float fastest = 0.0f;
    w.RunFor(90.0f, [&] { fastest = std::max(fastest, w.bus().SpeedKmh()); });
    EXPECT_LT(fastest, tuning_.topSpeedKmh + 1.0f);
    // The lower bound keeps the test from passing with a bus that is merely too weak to reach its
    // limit.
    EXPECT_GT(fastest, tuning_.topSpeedKmh - 6.0f);
    RecordProperty("top_speed_kmh", std::to_string(fastest));
}

TEST_P(VehicleDrivingPresetTest, HoldsAndClimbsOnATenPercentSlope) {
    BusWorld w(tuning_, kGrade);
    w.Settle();
    VehicleModel& bus = w.bus();
    const btVector3 held = w.Position();
    w.RunFor(10.0f);
    // The 0.16 m in the next comment: one step of unopposed gravity gives 0.98 / 60 = 0.016 m/s,
    // and creeping at that speed for 10 s covers 0.16 m, sixteen times the limit.
    const float drift = (w.Position() - held).length();
    EXPECT_LT(drift, 0.01f);  // a creep of g·sin(slope)·step per step would make 0.16 m
    EXPECT_EQ(bus.WheelsOnGround(), 4);

    bus.SetBrake(0.0f);
    bus.SetThrottle(1.0f);
    w.RunFor(10.0f);
    // Height, not road length: 5 m up on this slope is about 50 m of road.
    const float climbed = w.Position().y() - held.y();
    EXPECT_GT(climbed, 5.0f);
    EXPECT_GT(bus.SpeedKmh(), 15.0f);
    RecordProperty("slope_drift_m", std::to_string(drift));
    RecordProperty("slope_climb_m_in_10s", std::to_string(climbed));
}

TEST_P(VehicleDrivingPresetTest, StaysUprightOnAFullLockTurn) {
    for (float steer : {1.0f, -1.0f}) {
        BusWorld w(tuning_);
        w.Settle();
        VehicleModel& bus = w.bus();
        bus.SetBrake(0.0f);
        auto holdThirty = [&] {
            // A proportional speed hold that relies on the setters clamping to 0..1, so only one
            // pedal acts at a time. At 26 km/h the error is 4: throttle 2 becomes 1 and brake -0.8
            // becomes 0. At 32 km/h the error is -2: throttle becomes 0 and brake 0.4.
            const float error = 30.0f - bus.SpeedKmh();
            bus.SetThrottle(error * 0.5f);
            bus.SetBrake(-error * 0.2f);
        };
        // Steering starts only near 30 km/h, so the run-up cannot count as the slowest speed in
        // the turn.
        ASSERT_TRUE(w.RunUntil(15.0f, [&] { return bus.SpeedKmh() >= 29.0f; }, holdThirty));
        bus.SetSteering(steer);
        float worstRoll = 0.0f, yawRate = 0.0f, slowest = 100.0f;
        int fewestOnGround = 4;
        w.RunFor(10.0f, [&] {
            holdThirty();
            worstRoll = std::max(worstRoll, w.RollDeg());
            // Rate times step, summed: this ends as the angle turned in radians. The check below
            // therefore asks for more than half a turn in 10 s, and multiplying by `steer` lets
            // one bound serve both directions.
            yawRate += w.chassis().getAngularVelocity().y() * kDt;
            slowest = std::min(slowest, bus.SpeedKmh());
            fewestOnGround = std::min(fewestOnGround, bus.WheelsOnGround());
        });
        EXPECT_LT(worstRoll, 8.0f) << steer;
        EXPECT_GT(worstRoll, 0.5f) << steer;  // a bus leans a little
        EXPECT_EQ(fewestOnGround, 4) << steer;
        EXPECT_GT(slowest, 24.0f) << steer;
        // Positive steering turns right: z towards x, a positive turn about y.
        EXPECT_GT(yawRate * steer, 3.14159f) << steer;
        // The steering limit depends on speed, so full lock is compared with the limit at the
        // speed the bus has now, not with the largest angle.
        EXPECT_NEAR(std::abs(bus.SteerAngleDeg()), tuning_.SteerLimitDeg(bus.SpeedKmh()), 0.5f);
        RecordProperty(steer > 0 ? "full_lock_right_roll_deg" : "full_lock_left_roll_deg", std::to_string(worstRoll));
    }
}

// Range leaves out its end, so the indices run from 0 to kBusCount - 1.
INSTANTIATE_TEST_SUITE_P(Buses, VehicleDrivingPresetTest, testing::Range(0, vehicle::BusPresets::kBusCount));

TEST(VehicleDrivingTest, HandbrakeAloneHoldsOnTheSlope) {
    BusWorld w(test::Bus(vehicle::BusPresets::kBusCount - 1), kGrade);
    w.Settle();
    w.bus().SetHandbrake(true);
    w.bus().SetBrake(0.0f);
    w.bus().SetThrottle(1.0f);  // the handbrake keeps the drive out too
    const btVector3 held = w.Position();
    w.RunFor(10.0f);
    // The length has no sign, so this catches rolling back as well as the engine pulling the bus
    // uphill.
    EXPECT_LT((w.Position() - held).length(), 0.01f);
}

TEST(VehicleDrivingTest, LetGoOnTheSlopeItRollsBack) {
    BusWorld w(VehicleTuning{}, kGrade);
    w.Settle();
    // Neutral is needed here: in D with the engine running, hill hold would keep the bus standing
    // after the brake is released.
    w.bus().SetGearSelector(GearSelector::Neutral);
    w.bus().SetBrake(0.0f);
    w.RunFor(4.0f);
    EXPECT_LT(w.bus().SpeedKmh(), -5.0f);  // the brake was what held it
}

// Standing on a 10 % slope (the bus faces uphill, +z) after the brake is let go: hill hold keeps a
// bus in D or R where it stands until it drives off, and the drive is never held back.
TEST(VehicleDrivingTest, HillHoldKeepsAStandingBusInGearUntilItDrivesOff) {
    struct Case {
        const char* name;
        GearSelector selector;
        bool engine;
        float throttle;
        float minAlongM;    // least travel along +z over the run (negative: rolled or drove back)
        float endKmhLo, endKmhHi;
    };
    // Bounds of 100 and -100 are wide enough to mean no limit on that side. The gas rows stand for
    // 2 s without pedals first, so they test leaving a hold, not only driving.
    const Case cases[] = {
        {"D, no pedals", GearSelector::Drive, true, 0.0f, -0.01f, -0.1f, 0.1f},
        {"R, no pedals", GearSelector::Reverse, true, 0.0f, -0.01f, -0.1f, 0.1f},
        {"D, gas: pulls away uphill without rolling back", GearSelector::Drive, true, 1.0f, -0.02f, 10.0f, 100.0f},
        {"R, gas: backs down the slope", GearSelector::Reverse, true, 1.0f, -100.0f, -100.0f, -5.0f},
        {"N rolls back", GearSelector::Neutral, true, 0.0f, -100.0f, -100.0f, -5.0f},
        {"engine off rolls back", GearSelector::Drive, false, 0.0f, -100.0f, -100.0f, -5.0f},
    };
    for (const Case& c : cases) {
        BusWorld w(test::Bus(0), kGrade);
        w.Settle();
        VehicleModel& bus = w.bus();
        bus.SetGearSelector(c.selector);
        // Lever first, then engine and brake: the change of gear is over before the brake is
        // released, so rolling during the shift cannot be mistaken for a failed hold.
        w.RunFor(0.5f);  // the lever's shift time, on the brake
        bus.SetEngineRunning(c.engine);
        bus.SetBrake(0.0f);
        const btVector3 from = w.Position();
        // The body's own forward axis, so the dot product below is signed travel: negative means
        // the bus went backwards, which a plain distance would not show.
        const btVector3 uphill = quatRotate(w.chassis().getOrientation(), btVector3(0, 0, 1));
        // In gear with the engine running it holds where it stands; in N or engine off it rolls.
        const bool holds = c.engine && c.selector != GearSelector::Neutral;
        // Carried through both runs, so a short roll back as the gas comes on still counts even if
        // the bus then climbs past its start.
        float minAlong = 0.0f;
        w.RunFor(2.0f, [&] { minAlong = std::min(minAlong, (w.Position() - from).dot(uphill)); });
        const float drift = (w.Position() - from).length();
        EXPECT_EQ(bus.HillHolding(), holds) << c.name;
        // Compared with `holds` and not just bounded, so a bus that should roll fails if it stays
        // put.
        EXPECT_EQ(drift < 0.01f, holds) << c.name << ": moved " << drift << " m";
        EXPECT_FALSE(bus.Braking()) << c.name;  // the hold is no pedal: no brake lights
        bus.SetThrottle(c.throttle);
        w.RunFor(4.0f, [&] { minAlong = std::min(minAlong, (w.Position() - from).dot(uphill)); });
        if (c.throttle == 0.0f && holds) {
            EXPECT_LT((w.Position() - from).length(), 0.01f) << c.name;
        }
        EXPECT_GE(minAlong, c.minAlongM) << c.name;
        EXPECT_GE(bus.SpeedKmh(), c.endKmhLo) << c.name;
        EXPECT_LE(bus.SpeedKmh(), c.endKmhHi) << c.name;
    }
}

// Letting go of the gas on the climb: the bus slows, stops and then stays, as if braked.
TEST(VehicleDrivingTest, CoastingToAStopUphillInDHolds) {
    BusWorld w(test::Bus(0), kGrade);
    w.Settle();
    VehicleModel& bus = w.bus();
    bus.SetBrake(0.0f);
    bus.SetThrottle(1.0f);
    ASSERT_TRUE(w.RunUntil(20.0f, [&] { return bus.SpeedKmh() > 15.0f; }));
    bus.SetThrottle(0.0f);
    float slowest = 100.0f;
    // 15 km/h is 4.2 m/s, which gravity along the slope alone uses up in about 4.3 s. The rest of
    // the 8 s is there for the bus to roll back if nothing held it.
    w.RunFor(8.0f, [&] { slowest = std::min(slowest, bus.SpeedKmh()); });
    EXPECT_GT(slowest, -0.5f);  // never rolled back
    EXPECT_TRUE(bus.HillHolding());
    const btVector3 stood = w.Position();
    w.RunFor(3.0f);
    EXPECT_LT((w.Position() - stood).length(), 0.01f);
}

TEST(VehicleDrivingTest, ReverseBacksUpAtALimitedSpeed) {
    VehicleTuning tuning;
    BusWorld w(tuning);
    w.Settle();
    VehicleModel& bus = w.bus();
    bus.SetGearSelector(GearSelector::Reverse);
    bus.SetBrake(0.0f);
    bus.SetThrottle(1.0f);
    // Speed is negative in reverse, so the minimum is the fastest the bus went backwards.
    float slowest = 0.0f;
    w.RunFor(20.0f, [&] { slowest = std::min(slowest, bus.SpeedKmh()); });
    EXPECT_EQ(bus.CurrentGear(), -1);
    EXPECT_LT(bus.SpeedKmh(), -tuning.reverseTopSpeedKmh + 3.0f);
    // Together with the line above: the final speed must come within 3 km/h of the reverse limit,
    // and at no sampled moment exceed it by 1 km/h or more.
    EXPECT_GT(slowest, -tuning.reverseTopSpeedKmh - 1.0f);
    EXPECT_LT(w.Position().z(), -30.0f);
}

// From `startKmh` (reached in the matching gear), switch to `selector` with full throttle and
// time the stop; the same with the brake pedal must take as long.
TEST(VehicleDrivingTest, ThrottleAgainstTheTravelBrakesFirst) {
    struct Case {
        GearSelector approach, selector;
        float startKmh;
    };
    const Case cases[] = {{GearSelector::Reverse, GearSelector::Drive, -10.0f},
                          {GearSelector::Drive, GearSelector::Reverse, 20.0f}};
    for (const Case& c : cases) {
        float stopTime[2] = {0, 0};
        // Pass 0 keeps full throttle and only moves the lever; pass 1 keeps the lever and swaps
        // the gas for the brake. Both start in a fresh world, so the two stop times are
        // comparable.
        for (int usePedal = 0; usePedal < 2; ++usePedal) {
            BusWorld w(VehicleTuning{});
            w.Settle();
            VehicleModel& bus = w.bus();
            bus.SetGearSelector(c.approach);
            bus.SetBrake(0.0f);
            bus.SetThrottle(1.0f);
            ASSERT_TRUE(w.RunUntil(20.0f, [&] { return std::abs(bus.SpeedKmh()) >= std::abs(c.startKmh); }));
            const float start = w.Time();
            if (usePedal) {
                bus.SetThrottle(0.0f);
                bus.SetBrake(1.0f);
            } else {
                bus.SetGearSelector(c.selector);
            }
            // The new inputs need one step before Braking() is asked about them.
            w.Step();
            EXPECT_TRUE(bus.Braking());
            // Folds both directions into one test: from -10 km/h the stop counts once speed rises
            // above -0.05, from 20 km/h once it falls below 0.05. Further down, less than -3 means
            // driving the other way.
            const float sign = c.startKmh > 0.0f ? 1.0f : -1.0f;
            ASSERT_TRUE(w.RunUntil(10.0f, [&] { return bus.SpeedKmh() * sign < 0.05f; }));
            stopTime[usePedal] = w.Time() - start;
            if (!usePedal) {  // then it drives the chosen way
                w.RunFor(4.0f);
                EXPECT_LT(bus.SpeedKmh() * sign, -3.0f);
                EXPECT_FALSE(bus.Braking());
            }
        }
        // Only the engine's drag on the pedal side differs; the engine alone would take twice as long.
        EXPECT_LT(stopTime[0], stopTime[1] * 1.2f) << c.startKmh;
        RecordProperty(c.startKmh < 0 ? "stop_from_reverse_s" : "stop_from_forward_s", std::to_string(stopTime[0]));
        RecordProperty(c.startKmh < 0 ? "pedal_stop_from_reverse_s" : "pedal_stop_from_forward_s", std::to_string(stopTime[1]));
    }
}

TEST(VehicleDrivingTest, FlatTriggerVolumeDoesNotLiftTheWheels) {
    const VehicleTuning tuning;
    BusWorld w(tuning);
    // A stop's zone: 0.3 m deep, from 5 m behind the bus to 40 m ahead.
    w.AddStatic(btVector3(4, 0.15f, 22.5f), btTransform(btQuaternion::getIdentity(), btVector3(0, 0.15f, 17.5f)),
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    w.Settle();
    VehicleModel& bus = w.bus();
    // The bus settles inside the zone. If its wheels stood on the zone's top, this height would
    // already be too large and the fault would show as a drop on leaving at 40 m, which is why the
    // run goes on to 60 m and the dip is checked as well as the rise.
    const float restY = w.Position().y();
    bus.SetBrake(0.0f);
    bus.SetThrottle(1.0f);
    int fewestOnGround = 4;
    float highest = restY, lowest = restY;
    w.RunUntil(20.0f, [&] { return w.Position().z() > 60.0f; }, [&] {
        fewestOnGround = std::min(fewestOnGround, bus.WheelsOnGround());
        highest = std::max(highest, w.Position().y());
        lowest = std::min(lowest, w.Position().y());
    });
    // RunUntil's result is not used above, so a bus that ran out of time is caught here.
    EXPECT_GT(w.Position().z(), 60.0f);
    EXPECT_EQ(fewestOnGround, 4);
    EXPECT_LT(highest - restY, 0.1f);
    EXPECT_LT(restY - lowest, 0.1f);
    RecordProperty("trigger_rise_m", std::to_string(highest - restY));
    RecordProperty("trigger_dip_m", std::to_string(restY - lowest));
}

TEST(VehicleDrivingTest, NoDriveWithoutEngineOrGear) {
    struct Case {
        const char* name;
        bool engine;
        GearSelector selector;
        float brake;
        float minRpm, maxRpm;
    };
    const VehicleTuning t;
    // Equal rpm bounds demand an exact value: 0 with the engine off, idle with brake and throttle
    // together. In neutral the engine must rev freely to within 50 rpm of the redline.
    const Case cases[] = {
        {"engine off", false, GearSelector::Drive, 0.0f, 0.0f, 0.0f},
        {"neutral", true, GearSelector::Neutral, 0.0f, t.redlineRpm - 50.0f, t.redlineRpm},
        {"brake and throttle together", true, GearSelector::Drive, 1.0f, t.idleRpm, t.idleRpm},
    };
    for (const Case& c : cases) {
        BusWorld w(t);
        w.Settle();
        VehicleModel& bus = w.bus();
        bus.SetEngineRunning(c.engine);
        bus.SetGearSelector(c.selector);
        bus.SetBrake(c.brake);
        bus.SetThrottle(1.0f);
        const btVector3 from = w.Position();
        float fastest = 0.0f;
        w.RunFor(5.0f, [&] { fastest = std::max(fastest, std::abs(bus.SpeedKmh())); });
        EXPECT_LT(fastest, 0.3f) << c.name;
        EXPECT_LT((w.Position() - from).length(), 0.05f) << c.name;
        EXPECT_GE(bus.Rpm(), c.minRpm) << c.name;
        EXPECT_LE(bus.Rpm(), c.maxRpm) << c.name;
        EXPECT_EQ(bus.EngineRunning(), c.engine);
    }
}

TEST(VehicleDrivingTest, SteeringFollowsAtTheSteeringRate) {
    const VehicleTuning t;
    BusWorld w(t);
    w.Settle();
    VehicleModel& bus = w.bus();
    bus.SetSteering(1.0f);
    w.RunFor(0.25f);
    // steeringRate acts as a share of full lock per second, so the angle after 0.25 s is a quarter
    // of maxSteerAngleDeg times the rate. The bus stands still, so the lower limit at speed does
    // not come in.
    EXPECT_NEAR(bus.SteerAngleDeg(), t.maxSteerAngleDeg * t.steeringRate * 0.25f, 0.5f);
    w.RunFor(1.0f);
    EXPECT_NEAR(bus.SteerAngleDeg(), t.maxSteerAngleDeg, 0.1f);
}

TEST(VehicleDrivingTest, InputsAreClamped) {
    BusWorld w(VehicleTuning{});
    VehicleModel& bus = w.bus();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, throttle, brake, steering;
    };
    // Pedals are limited to 0..1, steering to -1..1, and NaN becomes 0 in all three. The getters
    // show the limited value at once, without a step.
    const Case cases[] = {{2.0f, 1.0f, 1.0f, 1.0f},  {-2.0f, 0.0f, 0.0f, -1.0f}, {0.4f, 0.4f, 0.4f, 0.4f},
                          {nan, 0.0f, 0.0f, 0.0f},   {inf, 1.0f, 1.0f, 1.0f}, {-0.3f, 0.0f, 0.0f, -0.3f}};
    for (const Case& c : cases) {
        bus.SetThrottle(c.in);
        bus.SetBrake(c.in);
        bus.SetSteering(c.in);
        EXPECT_EQ(bus.Throttle(), c.throttle) << c.in;
        EXPECT_EQ(bus.Brake(), c.brake) << c.in;
        EXPECT_EQ(bus.Steering(), c.steering) << c.in;
    }
}

TEST(VehicleDrivingTest, RemovesItselfFromTheWorld) {
    const VehicleTuning t;
    BusWorld w(t);
    w.Settle();
    EXPECT_EQ(w.bus().WheelsOnGround(), 4);
    // Read before the removal, to show that the springs hold the body at least 0.2 m above where
    // it ends up lying; without this the last check could pass with a suspension that never
    // carried anything.
    EXPECT_GT(w.Position().y(), t.centreOfMassHeight + 0.2f);  // on its springs
    w.RemoveBus();
    w.RunFor(2.0f);  // a vehicle left in the world would run on freed memory here
    EXPECT_NEAR(w.Position().y(), t.centreOfMassHeight, 0.02f);  // the box lies on the road
}

}  // namespace
