// A car controller whose rigid body goes away (destroyed or disabled) while the controller
// stays enabled: it must stop reading the Bullet body it was built on, and a body that comes
// back must give it a working model again.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/scripted_driver.h"
#include "support/physics_fixture.h"
#include "vehicle_test_buses.h"

namespace {

enum class Loss { Destroyed, Disabled };

class VehicleBodyLossTest : public test::PhysicsFixture, public ::testing::WithParamInterface<Loss> {
protected:
    engine::GameObject& bus = world.CreateObject("Bus", nullptr, false);
    vehicle::CarController* car = nullptr;
    vehicle::ScriptedDriver* script = nullptr;

    void SetUp() override {
        Ground(0.0f);
        car = &vehicle::CarController::Equip(bus, test::Bus(0));
        script = &bus.AddComponent<vehicle::ScriptedDriver>();
        car->driver = engine::RefTo(script);
        bus.SetLocalPosition({0, 0.4f, 0});
        bus.SetActive(true);
        Drive(1.0f, 60 * 3);
        ASSERT_GT(car->SpeedKmh(), 5.0f);
        ASSERT_NE(car->Model(), nullptr);
    }

    void Drive(float throttle, int steps) {
        vehicle::DriverInput input;
        input.throttle = throttle;
        script->Hold(input);
        Steps(steps);
    }

    void LoseBody() {
        auto* body = bus.GetComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr);
        if (GetParam() == Loss::Destroyed)
            body->Destroy();
        else
            body->SetEnabled(false);
    }

    // Every read-out of a controller without a usable body: a bus standing still in neutral.
    void ExpectNoModel() {
        EXPECT_EQ(car->Model(), nullptr);
        EXPECT_EQ(car->SpeedKmh(), 0.0f);
        EXPECT_EQ(car->Rpm(), 0.0f);
        EXPECT_EQ(car->CurrentGear(), 0);
    }
};

TEST_P(VehicleBodyLossTest, ReadOutsStopAtOnceAndStepsGoOnSafely) {
    LoseBody();
    ExpectNoModel();  // before any safe point has freed anything
    Drive(1.0f, 30);
    ExpectNoModel();
    car->PlaceAt({5, 0.4f, 5}, engine::Quat::Euler({0, 90, 0}));
    EXPECT_EQ(bus.Position(), (engine::Vec3{5, 0.4f, 5}));
    Steps(10);
    ExpectNoModel();
}

TEST_P(VehicleBodyLossTest, ABodyThatComesBackDrivesAgain) {
    LoseBody();
    Drive(1.0f, 10);
    if (GetParam() == Loss::Destroyed) {
        auto& body = bus.AddComponent<engine::RigidBody>();
        const vehicle::VehicleTuning& tuning = car->tuning;
        body.SetMass(tuning.massKg);
        body.SetCenterOfMass({0.0f, tuning.centreOfMassHeight, 0.0f});
        body.SetNeverSleep(true);
    } else {
        bus.GetComponent<engine::RigidBody>()->SetEnabled(true);
    }
    car->PlaceAt({0, 0.4f, 0}, engine::Quat{});
    Drive(1.0f, 60 * 4);
    ASSERT_NE(car->Model(), nullptr);
    EXPECT_GT(car->SpeedKmh(), 5.0f);
    EXPECT_GT(car->CurrentGear(), 0);
    EXPECT_GT(bus.Position().z, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Losses, VehicleBodyLossTest, testing::Values(Loss::Destroyed, Loss::Disabled),
                         [](const testing::TestParamInfo<Loss>& param) {
                             return param.param == Loss::Destroyed ? std::string("Destroyed") : std::string("Disabled");
                         });

}  // namespace
