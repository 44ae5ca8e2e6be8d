// A static body: the solid colliders below it become one collision object of the static world
// (scenery), which stops bodies, answers rays with the piece hit, never moves and does not meet
// the unowned trigger volumes.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

#include "support/physics_fixture.h"

namespace {

class StaticBodyTest : public test::PhysicsFixture {
protected:
    // A row of `count` posts, 1 × 2 × 1 m, 4 m apart along x from x = 0, under one parent.
    engine::GameObject& Row(int count, bool merged, std::vector<engine::GameObject*>* posts = nullptr) {
        auto& row = world.CreateObject("Row", nullptr, false);
        if (merged) row.AddComponent<engine::RigidBody>().SetStatic(true);
        for (int i = 0; i < count; ++i) {
            auto& post = world.CreateObject("Post" + std::to_string(i), &row);
            post.SetLocalPosition({4.0f * static_cast<float>(i), 1.0f, 0.0f});
            post.AddComponent<engine::BoxCollider>().SetSize({1, 2, 1});
            if (posts) posts->push_back(&post);
        }
        row.SetActive(true);
        return row;
    }
    int Objects() { return physics.Bullet().getNumCollisionObjects(); }
};

TEST_F(StaticBodyTest, ItsCollidersAreOneCollisionObjectInsteadOfOneEach) {
    Ground(0.0f);
    Row(40, false);
    Steps(1);
    EXPECT_EQ(Objects(), 1 + 40);
    Row(40, true);
    Steps(1);
    EXPECT_EQ(Objects(), 1 + 40 + 1);
}

TEST_F(StaticBodyTest, StopsABodyPushedIntoItAndNeverMoves) {
    Ground(0.0f);
    std::vector<engine::GameObject*> posts;
    auto& row = Row(10, true, &posts);
    auto& car = Body("Car", {12.0f, 0.6f, -6.0f}, {1.0f, 1.0f, 2.0f});
    auto& body = *car.GetComponent<engine::RigidBody>();
    for (int i = 0; i < 240; ++i) {
        body.AddForce({0.0f, 0.0f, 20000.0f});  // straight at post 3 (x 12)
        Steps(1);
    }
    EXPECT_LT(car.Position().z, -0.5f - 1.0f + 0.05f) << "its nose stays at the post's face";
    EXPECT_GT(car.Position().z, -3.0f);
    EXPECT_EQ(row.Position(), engine::Vec3{});
    EXPECT_EQ(posts[3]->Position(), (engine::Vec3{12.0f, 1.0f, 0.0f}));
    EXPECT_EQ(row.GetComponent<engine::RigidBody>()->Velocity(), engine::Vec3{});
}

TEST_F(StaticBodyTest, GravityForcesAndVelocitiesLeaveItWhereItStands) {
    auto& row = Row(3, true);  // no ground: anything that could fall would
    auto& body = *row.GetComponent<engine::RigidBody>();
    body.AddForce({0.0f, 5000.0f, 0.0f});
    body.SetVelocity({3.0f, 0.0f, 0.0f});
    Steps(60);
    EXPECT_EQ(row.Position(), engine::Vec3{});
    // Turned back into a moving body, the same row falls.
    body.SetStatic(false);
    Steps(60);
    EXPECT_LT(row.Position().y, -3.0f);
}

TEST_F(StaticBodyTest, ARayNamesThePieceItHits) {
    std::vector<engine::GameObject*> posts;
    Row(6, true, &posts);
    for (int i : {0, 2, 5}) {
        engine::RaycastHit hit;
        ASSERT_TRUE(physics.Raycast({4.0f * static_cast<float>(i), 1.0f, -10.0f}, {0, 0, 1}, 20.0f, &hit)) << i;
        EXPECT_EQ(&hit.collider->Object(), posts[static_cast<size_t>(i)]);
        EXPECT_NEAR(hit.distance, 9.5f, 0.01f);
    }
    engine::RaycastHit miss;
    EXPECT_FALSE(physics.Raycast({2.0f, 1.0f, -10.0f}, {0, 0, 1}, 20.0f, &miss)) << "between two posts";
}

TEST_F(StaticBodyTest, HidingOnePieceTakesAwayOnlyThatSupport) {
    std::vector<engine::GameObject*> posts;
    Row(3, true, &posts);
    auto& onFirst = Body("OnFirst", {0.0f, 2.5f, 0.0f}, {0.8f, 1.0f, 0.8f});
    auto& onLast = Body("OnLast", {8.0f, 2.5f, 0.0f}, {0.8f, 1.0f, 0.8f});
    Steps(120);
    ASSERT_NEAR(onFirst.Position().y, 2.5f, 0.05f);
    posts[0]->SetActive(false);
    Steps(60);
    EXPECT_LT(onFirst.Position().y, 0.0f) << "fell where the post was";
    EXPECT_NEAR(onLast.Position().y, 2.5f, 0.05f);
}

TEST_F(StaticBodyTest, MeetsBodiesTriggersButNotTheUnownedVolumes) {
    Row(3, true);
    auto& volume = Volume("Checkpoint", {4.0f, 1.0f, 0.0f}, {6, 4, 6});
    auto& log = volume.AddComponent<test::ContactLog>();
    Steps(5);
    EXPECT_EQ(physics.OverlapCount(), 0u);
    EXPECT_TRUE(log.events.empty());
    // A body's own trigger still reports the scenery, as it reports the static ground.
    auto& sensor = Body("Sensor", {4.0f, 10.0f, 3.0f}, {0.5f, 0.5f, 0.5f});
    sensor.GetComponent<engine::RigidBody>()->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    auto& feeler = world.CreateObject("Feeler", &sensor);
    feeler.SetLocalPosition({0.0f, -9.0f, -3.0f});
    auto& box = feeler.AddComponent<engine::BoxCollider>();
    box.SetSize({0.5f, 0.5f, 0.5f});
    box.SetTrigger(true);
    auto& felt = sensor.AddComponent<test::ContactLog>();
    Steps(2);
    EXPECT_GE(felt.Count("enter:Post1"), 1);
}

}  // namespace
