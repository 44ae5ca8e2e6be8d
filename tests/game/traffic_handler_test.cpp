/*
 * Puts a bus, a volume that follows it and some frozen cars into a physics scene, and checks which
 * cars the volume sets free. Each car starts fully frozen, so a change in its constraints shows
 * that the handler acted on it. Tests move the bus, step the simulation and read back constraints
 * or positions.
 */
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "game/level/gameplay.h"
#include "game/level/traffic_handler.h"
#include "support/physics_fixture.h"

namespace {

using engine::RigidbodyConstraints::FreezeAll;
using engine::RigidbodyConstraints::None;

// A bus with its Gameplay, a handler volume that follows it, and frozen traffic in a row.
class TrafficHandlerTest : public test::PhysicsFixture {
protected:
    engine::GameObject& bus = Body("Bus", {0, 0.5f, 0}, {2.5f, 1, 12});
    // The volume starts inactive so that SetUp can add the handler after the bus has its Gameplay
    // and only then switch it on.
    engine::GameObject& handler = Volume("TrafficHandler", {0, 0, 0}, {30, 6, 40}, /*active=*/false);

    void SetUp() override {
        Ground(0.0f);
        bus.AddComponent<game::Gameplay>();
        handler.AddComponent<game::TrafficHandler>();
        handler.SetActive(true);
    }

    engine::GameObject& Car(const char* name, engine::Vec3 at, const char* tag = "Car") {
        // The box is 1.4 high, so a centre at y = 0.7 sets its underside at 0.
        auto& car = Body(name, at, {1.8f, 1.4f, 4.2f}, 1200.0f);
        car.SetTag(tag);
        car.GetComponent<engine::RigidBody>()->SetConstraints(FreezeAll);
        return car;
    }
    uint32_t ConstraintsOf(engine::GameObject& o) { return o.GetComponent<engine::RigidBody>()->Constraints(); }
};

TEST_F(TrafficHandlerTest, FollowsTheBusOfTheGameplay) {
    Steps(1);
    bus.SetPositionAndRotation({40, 0.5f, -10}, engine::Quat::Euler({0, 30, 0}));
    Steps(1);
    EXPECT_FLOAT_EQ(handler.Position().x, bus.Position().x);
    EXPECT_FLOAT_EQ(handler.Position().z, bus.Position().z);
    // At a yaw of 30 degrees forward.x is 0.5, against 0 for an unturned handler.
    EXPECT_NEAR(handler.Forward().x, bus.Forward().x, 1e-5f);
}

TEST_F(TrafficHandlerTest, CarsAreReleasedInsideAndFrozenOutside) {
    auto& near = Car("Near", {6, 0.7f, 0});
    auto& far = Car("Far", {100, 0.7f, 0});
    Steps(2);
    EXPECT_EQ(ConstraintsOf(near), None);
    EXPECT_EQ(ConstraintsOf(far), FreezeAll);

    // The bus drives off: the car it leaves behind is frozen where it stands.
    bus.SetPosition({200, 0.5f, 0});
    Steps(3);
    EXPECT_EQ(ConstraintsOf(near), FreezeAll);
    const engine::Vec3 heldAt = near.Position();
    Steps(30);
    // Exact equality is right here, as a frozen body must not drift at all.
    EXPECT_EQ(near.Position(), heldAt);
}

TEST_F(TrafficHandlerTest, ReleasedCarAnswersCollisions) {
    // The car's rear is at 9 - 2.1 = 6.9 and the bus's nose at 6, which leaves a gap of 0.9.
    auto& car = Car("Car", {0, 0.7f, 9});  // just ahead of the bus's nose
    Steps(2);
    ASSERT_EQ(ConstraintsOf(car), None);
    bus.GetComponent<engine::RigidBody>()->SetVelocity({0, 0, 8});
    Steps(30);
    EXPECT_GT(car.Position().z, 9.5f);
}

TEST_F(TrafficHandlerTest, ObjectsWithoutTheCarTagAreLeftAlone) {
    // Shape, constraints and a place inside the volume match a car's; only the tag differs.
    auto& other = Car("Passenger", {5, 0.7f, 0}, "Passenger");
    Steps(3);
    EXPECT_EQ(ConstraintsOf(other), FreezeAll);
}

}  // namespace
