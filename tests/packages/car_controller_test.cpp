// The car controller on the engine's physics: the bus as the game drives it.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/scripted_driver.h"
#include "support/physics_fixture.h"
#include "vehicle_test_buses.h"

namespace {

// Puts a bus on flat ground and lets it settle before each test, so the drop onto the springs does
// not mix with the motion being measured.
class CarControllerTest : public test::PhysicsFixture {
protected:
    engine::GameObject& bus = world.CreateObject("Bus", nullptr, false);
    vehicle::CarController* car = nullptr;
    vehicle::ScriptedDriver* script = nullptr;

    void SetUp() override {
        Ground(0.0f);
        car = &vehicle::CarController::Equip(bus, test::Bus(1));
        script = &bus.AddComponent<vehicle::ScriptedDriver>();
        car->driver = engine::RefTo(script);
        bus.SetLocalPosition({0, 0.4f, 0});
        bus.SetActive(true);
        Steps(60);  // settle on the springs
    }
    // Holds one pedal input while the world runs for `steps` steps. Steering and handbrake keep
    // their DriverInput defaults.
    void Drive(float throttle, float brake, int steps) {
        vehicle::DriverInput input;
        input.throttle = throttle;
        input.brake = brake;
        script->Hold(input);
        Steps(steps);
    }
};

TEST_F(CarControllerTest, DrivesForwardBrakesAndBacksUp) {
    Drive(1.0f, 0.0f, 60 * 10);
    EXPECT_GT(car->SpeedKmh(), 30.0f);
    EXPECT_GT(bus.Position().z, 30.0f);
    EXPECT_GT(car->CurrentGear(), 1);
    Drive(0.0f, 1.0f, 60 * 8);
    EXPECT_NEAR(car->SpeedKmh(), 0.0f, 0.5f);
    const float stoppedAt = bus.Position().z;
    // The selector decides the direction, not the sign of the throttle: the same positive throttle
    // now gives a negative speed and a falling z.
    car->SetGearSelector(vehicle::GearSelector::Reverse);
    Drive(1.0f, 0.0f, 60 * 4);
    EXPECT_LT(car->SpeedKmh(), -3.0f);
    EXPECT_LT(bus.Position().z, stoppedAt - 3.0f);
}

TEST_F(CarControllerTest, BusPutInPlaceStandsThere) {
    Drive(1.0f, 0.0f, 60 * 5);
    car->PlaceAt({20, 0.4f, 80}, engine::Quat::Euler({0, 90, 0}));
    // The bus was moving when it was placed, so staying within 0.3 of the target shows that the
    // old motion did not carry over. A yaw of 90 turns forward from +z to +x, hence the check on
    // Forward().x.
    Drive(0.0f, 1.0f, 60 * 2);
    EXPECT_NEAR(bus.Position().x, 20.0f, 0.3f);
    EXPECT_NEAR(bus.Position().z, 80.0f, 0.3f);
    EXPECT_NEAR(bus.Forward().x, 1.0f, 0.02f);
}

TEST_F(CarControllerTest, NothingMovesAtTimeScaleZero) {
    Drive(1.0f, 0.0f, 60);
    const engine::Vec3 at = bus.Position();
    // The bus is already rolling and the throttle stays down, so the exact comparison below would
    // catch even one step of movement.
    world.SetTimeScale(0.0f);
    Drive(1.0f, 0.0f, 120);
    EXPECT_EQ(bus.Position(), at);
}

}  // namespace

namespace {

// The same scripted drive in two fresh worlds ends in the same place, to the bit.
engine::Vec3 ScriptedDrive() {
    engine::World world;
    world.CreateSystem<engine::PhysicsWorld>();
    auto& ground = world.CreateObject("Ground", nullptr, false);
    ground.SetLocalPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().SetSize({800, 1, 800});
    ground.SetActive(true);
    auto& bus = world.CreateObject("Bus", nullptr, false);
    auto& car = vehicle::CarController::Equip(bus, test::Bus(2));
    auto& script = bus.AddComponent<vehicle::ScriptedDriver>();
    car.driver = engine::RefTo(&script);
    // Each entry is a time and an input in the order throttle, brake, steering, handbrake. The
    // drive accelerates while steering one way, then the other, eases off, and ends with the brake
    // at 0.7 over a throttle of 0.2.
    script.SetScript({
        {0.0, {1.0f, 0.0f, -0.2f, false}},
        {3.35, {1.0f, 0.0f, 0.6f, false}},
        {6.65, {0.2f, 0.0f, 0.6f, false}},
        {8.35, {0.2f, 0.0f, -0.2f, false}},
        {10.0, {0.2f, 0.7f, -0.2f, false}},
    });
    bus.SetLocalPosition({0, 0.4f, 0});
    bus.SetActive(true);
    // 720 frames of 1/60 s make 12 s, so the braking entry at 10.0 is in force for the last two
    // seconds.
    for (int frame = 0; frame < 60 * 12; ++frame) world.Step(1.0 / 60.0);
    return bus.Position();
}

TEST(CarControllerDeterminismTest, SameInputsSameResult) {
    const engine::Vec3 first = ScriptedDrive();
    const engine::Vec3 second = ScriptedDrive();
    EXPECT_EQ(first, second);
    EXPECT_GT(engine::Length(first), 20.0f);  // it did drive
}

}  // namespace
