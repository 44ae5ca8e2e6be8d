#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// A leg under a figure: swings both ways while "Walk" is on, unless "Sit" is.
class AnimatorLimbTest : public ::testing::Test {
protected:
    engine::World world;
    engine::GameObject& person = world.CreateObject("Person");
    engine::GameObject& body = world.CreateObject("Body", &person);
    engine::GameObject& leg = world.CreateObject("Leg", &body);
    engine::Animator& animator = person.AddComponent<engine::Animator>();

    void SetUp() override {
        engine::AnimatorTrack swing{"Walk", "Body/Leg", engine::AnimatorTrack::Property::Rotation, {0, 0, 0}, {-25, 0, 0}, 1.0f, true};
        swing.bothWays = true;
        swing.unlessFlag = "Sit";
        animator.AddTrack(swing);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    float Pitch() const {
        const engine::Quat q = leg.LocalRotation();
        return 2.0f * std::atan2(q.x, q.w) / engine::Quat::kDegToRad;
    }
    // The widest swing forward (negative) and back over `frames`.
    std::pair<float, float> Extremes(int frames) {
        float lo = 0.0f, hi = 0.0f;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            lo = std::min(lo, Pitch());
            hi = std::max(hi, Pitch());
        }
        return {lo, hi};
    }
};

TEST_F(AnimatorLimbTest, BothWaysTrackSwingsEitherSideOfRestAndEasesBackWhenOff) {
    animator.SetBool("Walk", true);
    const auto [forward, back] = Extremes(120);
    EXPECT_NEAR(forward, -25.0f, 0.5f);
    EXPECT_NEAR(back, 25.0f, 0.5f);
    animator.SetBool("Walk", false);
    Frames(13);  // the swing eases out over a fifth of a second
    EXPECT_NEAR(Pitch(), 0.0f, 1e-4f);
    Frames(30);
    EXPECT_NEAR(Pitch(), 0.0f, 1e-4f);
}

TEST_F(AnimatorLimbTest, UnlessFlagKeepsTheTrackAtRestAndLetsGoWhenCleared) {
    animator.SetBool("Walk", true);
    animator.SetBool("Sit", true);
    const auto [forward, back] = Extremes(90);
    EXPECT_EQ(forward, 0.0f);
    EXPECT_EQ(back, 0.0f);
    animator.SetBool("Sit", false);
    EXPECT_GT(Extremes(90).second, 20.0f);
}

TEST_F(AnimatorLimbTest, LoopRateScalesTheCycle) {
    // A whole cycle takes one second at rate 1: the leg is back near rest then, and crosses it
    // twice a second. At rate 2 it crosses twice as often.
    struct Case {
        float rate;
        int crossings;
    } cases[] = {{1.0f, 4}, {2.0f, 8}, {0.5f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        animator.SetBool("Walk", false);
        Frames(30);
        animator.SetLoopRate(c.rate);
        animator.SetBool("Walk", true);
        Frames(1);
        float last = Pitch();
        int crossings = 0;
        for (int i = 0; i < 120; ++i) {  // two seconds
            Frames(1);
            if ((last < 0.0f) != (Pitch() < 0.0f)) ++crossings;
            last = Pitch();
        }
        EXPECT_NEAR(crossings, c.crossings, 1);
    }
}

TEST_F(AnimatorLimbTest, OnlySeenAnimatorIsIdleWhereNobodySeesThePoses) {
    engine::PosesUnseen unseen;
    world.ProvideService(&unseen);
    animator.SetOnlySeen(true);
    EXPECT_TRUE(animator.Idle());
    animator.SetBool("Walk", true);
    EXPECT_EQ(Extremes(60).second, 0.0f);
    EXPECT_TRUE(animator.GetBool("Walk"));  // flags still read back
    animator.SetOnlySeen(false);  // a pose something collides with moves all the same
    EXPECT_FALSE(animator.Idle());
    EXPECT_GT(Extremes(60).second, 20.0f);
}

TEST_F(AnimatorLimbTest, UprightChildStandsStraightUnderATiltedParentAndSwingsRound) {
    animator.KeepUpright("Body", "Sit");
    // The parent looks up a step at 30 degrees, turned 90 degrees about up.
    person.SetRotation(engine::Quat::Euler({-30.0f, 90.0f, 0.0f}));
    Frames(1);
    EXPECT_GT(engine::Dot(body.Up(), engine::Vec3::Up()), std::cos(1.0f * engine::Quat::kDegToRad));
    EXPECT_NEAR(body.Forward().x, 1.0f, 1e-4f);
    // Turned right round at once, the figure turns at most its rate a frame.
    person.SetRotation(engine::Quat::Euler({-30.0f, -90.0f, 0.0f}));
    Frames(1);
    const float turned = std::acos(std::clamp(body.Forward().x, -1.0f, 1.0f)) / engine::Quat::kDegToRad;
    EXPECT_NEAR(turned, engine::Animator::kUprightTurnDegreesPerSecond * kFrame, 0.1f);
    Frames(30);
    EXPECT_NEAR(body.Forward().x, -1.0f, 1e-4f);
    EXPECT_GT(engine::Dot(body.Up(), engine::Vec3::Up()), std::cos(1.0f * engine::Quat::kDegToRad));
    // Seated, it follows its parent (its seat) again.
    animator.SetBool("Sit", true);
    Frames(1);
    const engine::Quat local = body.LocalRotation();
    EXPECT_NEAR(std::abs(local.w), 1.0f, 1e-6f);
}

}  // namespace
