/*
 * Tests how a child object's world pose follows from its own local pose and its parent's, and how
 * objects are searched for by path, name and tag. The fixture makes a new world with a parent and
 * a child for each test. Poses are compared within 1e-4 per axis, because rotation and scaling
 * bring rounding errors.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

void ExpectNear(engine::Vec3 a, engine::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
protected:
    engine::World world;
    engine::GameObject& parent = world.CreateObject("parent");
    engine::GameObject& child = world.CreateObject("child", &parent);
};

TEST_F(TransformTest, ChildFollowsParentPositionRotationAndScale) {
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});  // turns +z towards +x
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    // Scale, then rotation, then offset: (0, 0, 1) becomes (0, 0, 2), the turn makes it (2, 0, 0),
    // and adding (10, 0, 0) gives 12.
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, SettingWorldPositionRoundTripsThroughTheParent) {
    parent.SetLocalPosition({3, 1, -2});
    parent.SetLocalEulerAngles({10, 45, 30});
    parent.SetLocalScale({1, 2, 0.5f});
    child.SetPosition({5, 6, 7});
    ExpectNear(child.Position(), {5, 6, 7});
    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessAskedNot) {
    parent.SetLocalPosition({0, 5, 0});
    auto& other = world.CreateObject("other");
    other.SetLocalPosition({1, 1, 1});
    child.SetLocalPosition({1, 0, 0});
    child.SetParent(&other);
    ExpectNear(child.Position(), {1, 5, 0});
    child.SetParent(&parent, /*keepWorldTransform=*/false);
    // Under other at (1, 1, 1) the world position (1, 5, 0) had become local (0, 4, -1). Without
    // keepWorldTransform those local numbers stay and the child moves in the world.
    ExpectNear(child.LocalPosition(), {0, 4, -1});
}

TEST_F(TransformTest, CannotBecomeItsOwnDescendant) {
    // Refused, since a loop of parents would have no root; both links stay as they were.
    parent.SetParent(&child);
    EXPECT_EQ(parent.Parent(), nullptr);
    EXPECT_EQ(child.Parent(), &parent);
}

TEST_F(TransformTest, FindWalksPathsAndSeesHiddenChildren) {
    auto& doors = world.CreateObject("Doors", &child);
    auto& front = world.CreateObject("Front", &doors, /*active=*/false);
    EXPECT_EQ(parent.Find("child/Doors/Front"), &front);
    EXPECT_EQ(child.Find("Doors"), &doors);
    EXPECT_EQ(parent.Find("Doors"), nullptr);  // only by path from a direct child
    EXPECT_EQ(parent.Find("child/Nope"), nullptr);
    EXPECT_EQ(world.FindObject("Front"), nullptr);
    EXPECT_EQ(world.FindObject("Front", /*includeInactive=*/true), &front);
}

TEST_F(TransformTest, TagsAreComparedExactly) {
    child.SetTag("Player");
    EXPECT_TRUE(child.CompareTag("Player"));
    EXPECT_FALSE(child.CompareTag("player"));
    EXPECT_EQ(world.FindWithTag("Player"), &child);
}

}  // namespace
