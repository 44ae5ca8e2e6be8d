// What moves on a driven bus: the wheels roll as far as the road goes under them, the front pair
// turns with the steering and the rear pair never does, and the rear lamps follow the brakes and
// the reverse gear. Every bus of the catalogue, on its own prefab.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/scripted_driver.h"
#include "packages/vehicle/vehicle_model.h"
#include "packages/vehicle/vehicle_presets.h"
#include "scenes/bus_prefab.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;
const char* const kWheels[] = {"Wheels/WheelFL", "Wheels/WheelFR", "Wheels/WheelRL", "Wheels/WheelRR"};

// The angle about x of an object turned only about x, degrees.
float PitchOf(const GameObject& o) {
    const engine::Quat q = o.LocalRotation();
    return 2.0f * std::atan2(q.x, q.w) / engine::Quat::kDegToRad;
}

// The turn between two angles, degrees in −180..180.
float Turned(float from, float to) { return std::remainder(to - from, 360.0f); }

class BusRunningGearTest : public ::testing::TestWithParam<int> {
protected:
    engine::World world;
    GameObject* bus = nullptr;
    vehicle::CarController* car = nullptr;
    vehicle::ScriptedDriver* script = nullptr;
    vehicle::VehicleTuning tuning;

    void SetUp() override {
        world.CreateSystem<engine::PhysicsWorld>();
        world.SetFixedStep(kDt);
        GameObject& ground = world.CreateObject("Ground");
        ground.SetLocalPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>().SetSize({600.0f, 1.0f, 600.0f});
        std::string error;
        auto t = vehicle::BusPresets(BUSLINE_SOURCE_DIR "/assets").Load(GetParam(), error);
        ASSERT_TRUE(t) << error;
        tuning = *t;
        scenes::BusDefinition def{"Bus" + std::to_string(GetParam() + 1), tuning};
        def.style = scenes::StyleOfBus(GetParam());
        bus = &scenes::BuildBus(world, def);
        car = bus->GetComponent<vehicle::CarController>();
        script = &bus->AddComponent<vehicle::ScriptedDriver>();
        car->driver = engine::RefTo(script);
        bus->SetLocalPosition({0.0f, 0.3f, 0.0f});
        bus->SetActive(true);
        Step(60);  // settles on its springs
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    void Hold(float throttle, float brake, float steering = 0.0f) {
        vehicle::DriverInput input;
        input.throttle = throttle;
        input.brake = brake;
        input.steering = steering;
        script->Hold(input);
    }
    GameObject& Wheel(int i) {
        GameObject* o = bus->Find(kWheels[i]);
        EXPECT_NE(o, nullptr) << kWheels[i];
        return o ? *o : *bus;
    }
    GameObject& Roll(int i) {
        GameObject* o = Wheel(i).Find("Roll");
        EXPECT_NE(o, nullptr) << kWheels[i] << "/Roll";
        return o ? *o : *bus;
    }
};

TEST_P(BusRunningGearTest, TheWheelsRollAsFarAsTheRoadGoesUnderThem) {
    Hold(0.6f, 0.0f);
    Step(180);  // up to speed
    const float speed = car->SpeedKmh() / 3.6f;
    ASSERT_GT(speed, 2.5f) << "the bus does not drive";
    float before[4];
    for (int i = 0; i < 4; ++i) before[i] = PitchOf(Roll(i));
    // Frame by frame at the speed of that frame: each wheel turns by speed / radius × dt.
    for (int frame = 0; frame < 30; ++frame) {
        const float v = car->SpeedKmh() / 3.6f;
        Step(1);
        const float v2 = car->SpeedKmh() / 3.6f;
        const float expected = (v + v2) * 0.5f / tuning.wheelRadius * kDt / engine::Quat::kDegToRad;
        for (int i = 0; i < 4; ++i) {
            const float now = PitchOf(Roll(i));
            // Forward the top of the wheel goes forward: a positive turn about the axle (+x).
            EXPECT_NEAR(Turned(before[i], now), expected, expected * 0.05f + 0.05f) << kWheels[i] << " frame " << frame;
            before[i] = now;
        }
    }
    // Backing up, they roll the other way.
    Hold(0.0f, 1.0f);
    Step(240);
    car->SetGearSelector(vehicle::GearSelector::Reverse);
    Hold(0.5f, 0.0f);
    Step(120);
    ASSERT_LT(car->SpeedKmh(), -1.0f);
    for (int i = 0; i < 4; ++i) before[i] = PitchOf(Roll(i));
    Step(1);
    for (int i = 0; i < 4; ++i) EXPECT_LT(Turned(before[i], PitchOf(Roll(i))), -0.1f) << kWheels[i];
}

TEST_P(BusRunningGearTest, TheFrontWheelsSteerAndTheRearOnesDoNot) {
    GameObject& root = *bus;
    for (float steering : {1.0f, -1.0f}) {
        SCOPED_TRACE(steering);
        Hold(0.3f, 0.0f, steering);
        Step(90);
        const float steer = car->Model()->SteerAngleDeg();
        ASSERT_GT(std::fabs(steer), 5.0f);
        const float headingBefore = std::atan2(root.Forward().x, root.Forward().z);
        Step(30);
        const float turn = std::remainder(std::atan2(root.Forward().x, root.Forward().z) - headingBefore, 6.2831853f);
        ASSERT_GT(std::fabs(turn), 0.005f) << "the bus does not turn";
        for (int i = 0; i < 4; ++i) {
            // The wheel's heading against the bus's: positive to the right.
            const Vec3 f = Wheel(i).Forward();
            const float yaw = std::atan2(engine::Dot(f, root.Right()), engine::Dot(f, root.Forward())) / engine::Quat::kDegToRad;
            if (i < 2) {
                EXPECT_NEAR(yaw, car->Model()->SteerAngleDeg(), 0.01f) << kWheels[i];
                EXPECT_GT(yaw * turn, 0.0f) << kWheels[i] << " points away from the way the bus turns";
            } else {
                EXPECT_NEAR(yaw, 0.0f, 0.01f) << kWheels[i];
            }
        }
    }
    // Straight again, the front wheels follow.
    Hold(0.3f, 0.0f, 0.0f);
    Step(120);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(Wheel(i).LocalRotation().y, 0.0f, 1e-3f) << kWheels[i];
}

TEST_P(BusRunningGearTest, TheWheelsStandOnTheRoadAndInsideTheBody) {
    const Vec3 half = tuning.chassisHalfExtents;
    for (int i = 0; i < 4; ++i) {
        GameObject& tyre = *Roll(i).Find("Tyre");
        // The hub a radius above the road (its top at 0), the tyre's outer face within the body's side.
        EXPECT_NEAR(tyre.Position().y, tuning.wheelRadius, 0.06f) << kWheels[i];
        const float outer = std::fabs(Wheel(i).LocalPosition().x) + tyre.LossyScale().y * 0.5f;
        EXPECT_LE(outer, half.x) << kWheels[i];
    }
}

TEST_P(BusRunningGearTest, TheRearLampsFollowTheBrakesAndTheReverseGear) {
    GameObject* brake = bus->Find("BrakeLights");
    GameObject* reverse = bus->Find("ReverseLights");
    ASSERT_NE(brake, nullptr);
    ASSERT_NE(reverse, nullptr);
    const struct {
        const char* what;
        vehicle::GearSelector selector;
        float throttle, brake;
        int frames;
        bool brakeLit, reverseLit;
    } steps[] = {
        {"driving off", vehicle::GearSelector::Drive, 0.6f, 0.0f, 120, false, false},
        {"braking", vehicle::GearSelector::Drive, 0.0f, 0.8f, 5, true, false},
        {"off the brake", vehicle::GearSelector::Drive, 0.3f, 0.0f, 5, false, false},
        {"a touch of brake", vehicle::GearSelector::Drive, 0.0f, 0.1f, 5, true, false},
        {"stopped on the brake", vehicle::GearSelector::Drive, 0.0f, 1.0f, 240, true, false},
        {"in R on the brake", vehicle::GearSelector::Reverse, 0.0f, 1.0f, 5, true, true},
        {"backing up", vehicle::GearSelector::Reverse, 0.4f, 0.0f, 60, false, true},
        {"in N", vehicle::GearSelector::Neutral, 0.0f, 0.0f, 5, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        car->SetGearSelector(s.selector);
        Hold(s.throttle, s.brake);
        Step(s.frames);
        EXPECT_EQ(brake->ActiveSelf(), s.brakeLit);
        EXPECT_EQ(reverse->ActiveSelf(), s.reverseLit);
    }
    // Taken off the road (hidden, then on a stand with no driving), the lamps go dark and the
    // wheels straight.
    Hold(0.0f, 1.0f, 1.0f);
    Step(60);
    car->SetEnabled(false);
    bus->SetActive(false);
    bus->SetActive(true);
    Step(2);
    EXPECT_FALSE(brake->ActiveSelf());
    EXPECT_FALSE(reverse->ActiveSelf());
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(Wheel(i).LocalRotation().y, 0.0f, 1e-6f) << kWheels[i];
}

INSTANTIATE_TEST_SUITE_P(EveryBus, BusRunningGearTest, ::testing::Range(0, vehicle::BusPresets::kBusCount),
                         [](const ::testing::TestParamInfo<int>& p) { return "Bus" + std::to_string(p.param + 1); });

}  // namespace
