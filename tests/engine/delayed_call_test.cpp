/*
 * Checks calls scheduled by name on a component: when they run, how they repeat and what cancels
 * them. Caller exposes two methods under names and counts their runs, while the fixture advances
 * the world in frames of 1/60 s, so 60 frames make one second of game time. Names must be exposed
 * before they can be invoked, which Caller does in its constructor.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Caller : public engine::Component {
public:
    int ticks = 0;
    int rings = 0;
    // Starts true, so a false value proves that Ring ran and looked.
    bool pendingInsideRing = true;

    Caller() {
        Expose("Tick", &Caller::Tick);
        Expose("Ring", &Caller::Ring);
    }
    void Tick() { ++ticks; }
    void Ring() {
        ++rings;
        pendingInsideRing = IsInvoking("Ring");
    }
};

class DelayedCallTest : public ::testing::Test {
protected:
    engine::World world;
    Caller& caller = world.CreateObject("caller").AddComponent<Caller>();

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
};

TEST_F(DelayedCallTest, RunsOnceAfterItsDelay) {
    caller.Invoke("Ring", 1.0f);
    EXPECT_TRUE(caller.IsInvoking("Ring"));
    // 59 frames stop just short of the 1 s delay; the next one reaches it.
    Frames(59);
    EXPECT_EQ(caller.rings, 0);
    Frames(1);
    EXPECT_EQ(caller.rings, 1);
    EXPECT_FALSE(caller.pendingInsideRing);  // a one-shot is no longer pending while it runs
    Frames(120);
    EXPECT_EQ(caller.rings, 1);
    EXPECT_FALSE(caller.IsInvoking());
}

TEST_F(DelayedCallTest, RepeatsEveryPeriod) {
    caller.InvokeRepeating("Tick", 0.5f, 0.25f);
    Frames(60);  // at 0.5, 0.75 and 1.0 s
    EXPECT_EQ(caller.ticks, 3);
    EXPECT_TRUE(caller.IsInvoking("Tick"));
}

TEST_F(DelayedCallTest, CancelByNameEndsEveryCallOfThatNameOnly) {
    caller.Invoke("Tick", 0.5f);
    caller.Invoke("Tick", 0.7f);
    caller.Invoke("Ring", 0.5f);
    caller.CancelInvoke("Tick");
    EXPECT_FALSE(caller.IsInvoking("Tick"));
    EXPECT_TRUE(caller.IsInvoking("Ring"));
    Frames(60);
    EXPECT_EQ(caller.ticks, 0);
    EXPECT_EQ(caller.rings, 1);
}

TEST_F(DelayedCallTest, TwoCallsOfOneNameDoNotReplaceEachOther) {
    caller.Invoke("Tick", 0.2f);
    caller.Invoke("Tick", 0.4f);
    Frames(30);
    EXPECT_EQ(caller.ticks, 2);
}

TEST_F(DelayedCallTest, HidingTheObjectDoesNotCancel) {
    caller.Invoke("Ring", 0.5f);
    caller.Object().SetActive(false);
    // Half a second is 30 frames; the extra one leaves room for rounding.
    Frames(31);
    EXPECT_EQ(caller.rings, 1);
}

TEST_F(DelayedCallTest, DestroyingTheOwnerCancels) {
    caller.Invoke("Ring", 0.1f);
    caller.Object().Destroy();
    Frames(20);
    EXPECT_EQ(world.Delayed().PendingCount(), 0u);
}

TEST_F(DelayedCallTest, FrozenByTimeScaleZero) {
    caller.Invoke("Ring", 0.1f);
    world.SetTimeScale(0.0f);
    Frames(120);
    EXPECT_EQ(caller.rings, 0);
    world.SetTimeScale(1.0f);
    // The frozen frames count for nothing, so the full 0.1 s, six frames, is still to come; the
    // seventh is spare.
    Frames(7);
    EXPECT_EQ(caller.rings, 1);
}

TEST_F(DelayedCallTest, UnknownNameIsLoggedAndNothingIsScheduled) {
    engine::LogCapture log;
    caller.Invoke("Nope", 0.1f);
    EXPECT_FALSE(caller.IsInvoking());
    EXPECT_TRUE(log.Contains("Nope"));
}

}  // namespace
