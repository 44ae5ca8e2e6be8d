/*
 * Steps a world in frames of a sixtieth of a second and checks how an Animator moves objects as
 * its flags change. The fixture gives each test a fresh bus with two tracks: a one-shot door
 * rotation found by its path below the bus, and a looping position track on the bus itself. Tests
 * set flags, run frames, then read track progress or the resulting pose.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A bus with a front door that swings open on "DoorOpen" and a passenger whose legs swing
// while "Walk" is on.
class AnimatorTest : public ::testing::Test {
protected:
    // The world comes first because the references below are to objects created in it.
    engine::World world;
    engine::GameObject& bus = world.CreateObject("Bus");
    engine::GameObject& door = world.CreateObject("FrontDoor", &world.CreateObject("Doors", &bus));
    engine::Animator& animator = bus.AddComponent<engine::Animator>();

    void SetUp() override {
        // Tracks are numbered in the order they are added, so DoorOpen is 0 in TrackProgress.
        animator.AddTrack({"DoorOpen", "Doors/FrontDoor", engine::AnimatorTrack::Property::Rotation, {0, 0, 0}, {0, 90, 0}, 1.0f, false});
        animator.AddTrack({"Walk", "", engine::AnimatorTrack::Property::Position, {0, 0, 0}, {0, 0.1f, 0}, 0.5f, true});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
};

TEST_F(AnimatorTest, FlagDrivesItsTrackToTheOnPoseAndBack) {
    animator.SetBool("DoorOpen", true);
    EXPECT_TRUE(animator.GetBool("DoorOpen"));
    // 30 frames are 0.5 seconds, half of the one-second track. The 31 that follow make 61, one
    // more than needed, to absorb rounding in the summed steps.
    Frames(30);
    EXPECT_NEAR(animator.TrackProgress(0), 0.5f, 0.02f);
    Frames(31);
    EXPECT_FLOAT_EQ(animator.TrackProgress(0), 1.0f);
    EXPECT_NEAR(door.Forward().x, 1.0f, 1e-4f);
    animator.SetBool("DoorOpen", false);
    Frames(61);
    EXPECT_FLOAT_EQ(animator.TrackProgress(0), 0.0f);
    EXPECT_NEAR(door.Forward().z, 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, LoopingTrackSwingsWhileOnAndRestsWhenOff) {
    animator.SetBool("Walk", true);
    // The low is recorded only after the height passes 0.09, so the rest pose at the start does
    // not count as the return swing.
    float highest = 0.0f, lowestAfterPeak = 1.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        highest = std::max(highest, bus.LocalPosition().y);
        if (highest > 0.09f) lowestAfterPeak = std::min(lowestAfterPeak, bus.LocalPosition().y);
    }
    EXPECT_GT(highest, 0.099f);
    EXPECT_LT(lowestAfterPeak, 0.001f);
    animator.SetBool("Walk", false);
    Frames(40);
    EXPECT_FLOAT_EQ(bus.LocalPosition().y, 0.0f);
}

TEST_F(AnimatorTest, PausedGameHoldsThePose) {
    animator.SetBool("DoorOpen", true);
    Frames(20);
    const float progress = animator.TrackProgress(0);
    world.SetTimeScale(0.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(animator.TrackProgress(0), progress);
}

TEST_F(AnimatorTest, UnknownFlagsAndTracksAreHarmless) {
    EXPECT_FALSE(animator.GetBool("Sit"));
    animator.SetBool("Sit", true);
    EXPECT_TRUE(animator.GetBool("Sit"));
    Frames(5);
    // Only two tracks exist, so index 5 is out of range and reads as -1.
    EXPECT_FLOAT_EQ(animator.TrackProgress(5), -1.0f);
}

}  // namespace
