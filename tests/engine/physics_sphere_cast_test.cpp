// A ball swept through the physics world: what stops it, what it passes, and how far it gets.
#include <gtest/gtest.h>

#include <string>

#include "support/physics_fixture.h"

namespace {

using engine::Vec3;

class SphereCastTest : public test::PhysicsFixture {
protected:
    engine::GameObject& Wall(const std::string& name, Vec3 at, Vec3 size) {
        auto& o = world.CreateObject(name, nullptr, false);
        o.SetLocalPosition(at);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        o.SetActive(true);
        return o;
    }
};

TEST_F(SphereCastTest, StopsAtTheFirstSolidColliderAndPassesTriggersAndItsOwnVehicle) {
    // A wall across +x whose near face is at x = 10, and in front of it what may be in the way.
    Wall("Wall", {10.5f, 0, 0}, {1, 6, 6});
    Volume("Zone", {4, 0, 0}, {1, 6, 6});
    auto& bus = Body("Bus", {7, 0, 0}, {1, 2, 2});
    bus.GetComponent<engine::RigidBody>()->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    auto& mirror = world.CreateObject("Mirror", &bus);  // a part of the bus on an object of its own
    mirror.SetLocalPosition({-1.5f, 0, 0});
    mirror.AddComponent<engine::BoxCollider>().SetSize({0.4f, 0.4f, 0.4f});
    auto& stranger = world.CreateObject("Stranger");
    Steps(1);

    const struct {
        const char* what;
        const engine::GameObject* passThrough;
        float radius;
        const char* stoppedBy;  // nullptr: nothing within reach
        float distance;
        float maxDistance;
    } cases[] = {
        {"a bus the ball does not belong to stops it at its mirror", &stranger, 0.5f, "Mirror", 4.8f, 20.0f},
        {"no bus named: the same", nullptr, 0.5f, "Mirror", 4.8f, 20.0f},
        {"its own bus and the trigger are passed: the wall", &bus, 0.5f, "Wall", 9.5f, 20.0f},
        {"a bigger ball stops sooner", &bus, 1.0f, "Wall", 9.0f, 20.0f},
        {"the wall beyond reach", &bus, 0.5f, nullptr, 0.0f, 9.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::RaycastHit hit;
        const bool stopped = physics.SphereCast({0, 0, 0}, c.radius, {1, 0, 0}, c.maxDistance, &hit, c.passThrough);
        ASSERT_EQ(stopped, c.stoppedBy != nullptr);
        if (!stopped) continue;
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(hit.collider->Object().Name(), c.stoppedBy);
        EXPECT_NEAR(hit.distance, c.distance, 0.02f);
        EXPECT_NEAR(hit.point.x, c.distance + c.radius, 0.02f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 0.02f);
    }
    // A zero ball, a zero direction or no reach find nothing.
    EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.0f, {1, 0, 0}, 20.0f, nullptr));
    EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.5f, {0, 0, 0}, 20.0f, nullptr));
    EXPECT_FALSE(physics.SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 0.0f, nullptr));
}

// A road is one long box: a ball swept low over it far from its middle must neither touch it
// nor sink into it.
TEST_F(SphereCastTest, ALongRoadBoxIsMetWhereItIsEvenFarFromItsMiddle) {
    Wall("Road", {0, -0.25f, 0}, {4000, 0.5f, 12});
    Steps(1);
    for (float x : {0.0f, 600.0f, 1500.0f, -1900.0f}) {
        SCOPED_TRACE(x);
        // Level, the ball's bottom 0.2 m over the surface: clear.
        EXPECT_FALSE(physics.SphereCast({x, 0.7f, 0}, 0.5f, {1, 0, 0}, 30.0f, nullptr));
        // Down at 45 degrees from 3 m up: the ball's centre stops 0.5 m over the surface.
        engine::RaycastHit hit;
        ASSERT_TRUE(physics.SphereCast({x, 3.0f, 0}, 0.5f, {1, -1, 0}, 10.0f, &hit));
        EXPECT_NEAR(hit.distance, 2.5f * 1.41421356f, 0.03f);
        EXPECT_NEAR(hit.point.y, 0.0f, 0.03f);
    }
}

// A turned box is met on its turned faces.
TEST_F(SphereCastTest, ATurnedWallIsMetOnItsOwnFace) {
    auto& wall = Wall("Wall", {10, 0, 0}, {6, 6, 0.5f});  // thin along its own z
    wall.SetLocalEulerAngles({0, 90, 0});                   // its z now along the world's x
    Steps(1);
    engine::RaycastHit hit;
    ASSERT_TRUE(physics.SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 20.0f, &hit));
    EXPECT_NEAR(hit.distance, 9.25f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.02f);
    // Turned half as far, its slanting face crosses the path 0.25 * sqrt(2) before the middle,
    // and the ball touches it 0.5 * sqrt(2) before that.
    wall.SetLocalEulerAngles({0, 45, 0});
    ASSERT_TRUE(physics.SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 20.0f, &hit));
    EXPECT_NEAR(hit.distance, 10.0f - 0.75f * 1.41421356f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -0.7071f, 0.02f);
}

}  // namespace
