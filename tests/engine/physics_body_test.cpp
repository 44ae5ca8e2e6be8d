/*
 * Checks the physics world through its visible results: where bodies come to rest, what rays hit
 * and how transforms and bodies follow each other. The fixture supplies a world, its physics
 * system and helpers that build a ground and box bodies and step the simulation. Bodies carry
 * physics results back to their objects, while poses set on an object go the other way, either
 * with the next step or when a query syncs first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/physics_fixture.h"

namespace {

using engine::RigidbodyConstraints::FreezeAll;

class BodyTest : public test::PhysicsFixture {};

TEST_F(BodyTest, FallsAndRestsOnTheGround) {
    Ground(0.0f);
    auto& box = Body("Box", {0, 5, 0}, {1, 1, 1});
    Steps(180);
    // Positions are those of the box's centre, so a box one unit high rests at 0.5.
    EXPECT_NEAR(box.Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(engine::Length(box.GetComponent<engine::RigidBody>()->Velocity()), 0.0f, 0.05f);
}

TEST_F(BodyTest, SettingThePoseMovesTheBodyAtOnce) {
    Ground(0.0f);
    auto& bus = Body("Bus", {0, 0.5f, 0}, {1, 1, 1});
    Steps(30);
    bus.SetPositionAndRotation({50, 0.5f, 20}, engine::Quat::Euler({0, 90, 0}));
    engine::RaycastHit hit;
    // The ray is cast before any step and must still find the bus at its new place.
    ASSERT_TRUE(physics.Raycast({50, 10, 20}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(&hit.collider->Object(), &bus);
    Steps(1);
    EXPECT_NEAR(bus.Position().x, 50.0f, 0.01f);
    EXPECT_NEAR(bus.Position().z, 20.0f, 0.01f);
    // A yaw of 90 degrees turns forward from +z to +x.
    EXPECT_NEAR(bus.Forward().x, 1.0f, 0.01f);
}

TEST_F(BodyTest, RaysAsLastSyncedSeeTheWorldOfTheLastSyncUntilTheNextOne) {
    Ground(0.0f);
    auto& bus = Body("Bus", {0, 0.5f, 0}, {1, 1, 1});
    Steps(30);
    using Sync = engine::PhysicsWorld::QuerySync;
    auto hitsBusAt = [&](float x, Sync sync) {
        engine::RaycastHit hit;
        return physics.Raycast({x, 10, 0}, {0, -1, 0}, 20, &hit, false, sync) && &hit.collider->Object() == &bus;
    };
    bus.SetPosition({40, 0.5f, 0});
    EXPECT_TRUE(hitsBusAt(0, Sync::AsLastSynced));  // not synced yet: where the step left it
    EXPECT_FALSE(hitsBusAt(40, Sync::AsLastSynced));
    physics.SyncForQueries();
    EXPECT_TRUE(hitsBusAt(40, Sync::AsLastSynced));
    bus.SetPosition({-40, 0.5f, 0});
    // A Fresh query syncs before it casts, and that sync stays: the next AsLastSynced query no
    // longer finds the bus at 40.
    EXPECT_TRUE(hitsBusAt(-40, Sync::Fresh));
    EXPECT_FALSE(hitsBusAt(40, Sync::AsLastSynced));
}

TEST_F(BodyTest, FrozenBodyHoldsUntilReleasedAndStopsWhenFrozenAgain) {
    Ground(0.0f);
    auto& car = Body("Car", {0, 3, 0}, {1, 1, 1});
    auto& body = *car.GetComponent<engine::RigidBody>();
    body.SetConstraints(FreezeAll);
    Steps(60);
    EXPECT_FLOAT_EQ(car.Position().y, 3.0f);
    body.SetConstraints(engine::RigidbodyConstraints::None);
    Steps(20);
    const float falling = car.Position().y;
    EXPECT_LT(falling, 2.7f);
    body.SetConstraints(FreezeAll);
    Steps(20);
    EXPECT_FLOAT_EQ(car.Position().y, falling);
    // Frozen, it is still moved by its transform.
    car.SetPosition({4, 2, 0});
    Steps(1);
    EXPECT_FLOAT_EQ(car.Position().x, 4.0f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndPushesOthers) {
    physics.SetGravity({0, 0, 0});
    auto& pusher = Body("Pusher", {-2, 0, 0}, {1, 1, 1});
    pusher.GetComponent<engine::RigidBody>()->SetKinematic(true);
    auto& box = Body("Box", {0, 0, 0}, {1, 1, 1}, 10.0f);
    for (int i = 0; i < 60; ++i) {
        // Small moves of 0.05 let the pusher meet the box instead of jumping into it. It ends at
        // 0.95, so its front face at 1.45 must have shoved the box along.
        pusher.SetPosition({-2.0f + 0.05f * float(i), 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher.Position().x, -2.0f + 0.05f * 59, 1e-4f);
    EXPECT_GT(box.Position().x, 0.5f);
}

TEST_F(BodyTest, TerrainAndMeshCarryBodiesAtTheirSurface) {
    auto& terrain = world.CreateObject("Terrain", nullptr, false);
    terrain.SetLocalPosition({-50, 0, -50});
    std::vector<float> heights;
    for (int z = 0; z < 11; ++z)
        for (int x = 0; x < 11; ++x) heights.push_back(0.5f * float(x));  // a slope rising along x
    auto& field = terrain.AddComponent<engine::TerrainCollider>();
    field.SetHeights(11, 11, 10.0f, heights);
    terrain.SetActive(true);
    // HeightAt takes coordinates from the terrain's corner. 55 lies halfway between columns 5 and
    // 6, whose heights are 2.5 and 3.0. The ray below hits the same spot in world coordinates: 55
    // - 50 = 5 and 20 - 50 = -30.
    EXPECT_FLOAT_EQ(field.HeightAt(55, 20), 2.75f);

    engine::RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({5, 50, -30}, {0, -1, 0}, 100, &hit));
    EXPECT_NEAR(hit.point.y, 2.75f, 0.01f);

    auto& ramp = world.CreateObject("Ramp", nullptr, false);
    ramp.SetLocalPosition({200, 0, 0});
    // A flat square at height 1, made of two triangles whose normals point up. The ball of radius
    // 0.5 therefore rests with its centre at 1.5.
    ramp.AddComponent<engine::MeshCollider>().SetMesh({{-5, 1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, 1, 5}}, {0, 2, 1, 0, 3, 2});
    ramp.SetActive(true);
    auto& ball = world.CreateObject("Ball", nullptr, false);
    ball.SetLocalPosition({200, 4, 0});
    ball.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    ball.AddComponent<engine::RigidBody>().SetMass(1.0f);
    ball.SetActive(true);
    Steps(120);
    EXPECT_NEAR(ball.Position().y, 1.5f, 0.05f);
}

TEST_F(BodyTest, BodiesOfLayersThatDoNotMeetPassThrough) {
    auto& ground = Ground(0.0f);
    ground.SetLayer(1);
    auto& ghost = Body("Passenger", {0, 2, 0}, {0.5f, 1.8f, 0.5f});
    ghost.SetLayer(2);
    physics.SetLayersCollide(1, 2, false);
    Steps(60);
    EXPECT_LT(ghost.Position().y, -1.0f);
}

TEST_F(BodyTest, BadIndicesInAMeshAreRefusedNotRead) {
    auto& o = world.CreateObject("Broken", nullptr, false);
    // Three vertices allow indices 0 to 2, so 7 is out of range. The mesh is refused as a whole,
    // and the ray finds nothing.
    o.AddComponent<engine::MeshCollider>().SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    engine::LogCapture log;
    o.SetActive(true);
    Steps(1);
    EXPECT_TRUE(log.Contains("index past"));
    EXPECT_FALSE(physics.Raycast({0.2f, 5, 0.2f}, {0, -1, 0}, 10, nullptr));
}

}  // namespace
