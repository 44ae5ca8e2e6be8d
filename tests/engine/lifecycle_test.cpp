/*
 * Pins down the order in which components get their callbacks over their life and within one
 * frame. Recorder components write each callback into a journal shared by the fixture, and the
 * tests compare it with the exact expected sequence. Creating, showing and hiding call back at
 * once, while starting and the per-frame phases wait for a world step. Take empties the journal,
 * so each comparison covers only what happened since the one before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "support/recorder.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::Journal;
using test::Recorder;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class LifecycleTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the world, whose shutdown still writes to it
    engine::World world;

    Journal Take() { return std::exchange(journal, {}); }
};

TEST_F(LifecycleTest, OneFrameRunsEveryCallbackInOrder) {
    world.CreateObject("a").AddComponent<Recorder>(journal, "a");
    EXPECT_THAT(Take(), ElementsAre("a:created", "a:enabled"));
    // Start comes in the first step after enabling and ahead of that step's physics, so a
    // component is started before its first per-frame callback.
    world.Step(kFrame);  // one physics step of 1/60 s is due
    EXPECT_THAT(Take(), ElementsAre("a:started", "a:physics", "a:update", "a:after"));
    world.Step(kFrame);
    EXPECT_THAT(Take(), ElementsAre("a:physics", "a:update", "a:after"));
}

TEST_F(LifecycleTest, HidingDisablesEverythingBelowAndShowingEnablesAgainWithoutNewStart) {
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent);
    child.AddComponent<Recorder>(journal, "child");
    world.Step(kFrame);
    Take();

    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    // Hiding a parent leaves the child's own flag alone; only its state in the hierarchy changes.
    // That is how showing the parent can bring the child back.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_THAT(Take(), ElementsAre("child:disabled"));
    world.Step(kFrame);
    EXPECT_THAT(Take(), IsEmpty());

    parent.SetActive(true);
    world.Step(kFrame);
    // There is no second "started": it comes once in a component's life, while enabled and
    // disabled may alternate.
    EXPECT_THAT(Take(), ElementsAre("child:enabled", "child:physics", "child:update", "child:after"));
}

TEST_F(LifecycleTest, HiddenObjectIsCreatedOnlyWhenFirstShown) {
    auto& bus = world.CreateObject("bus", nullptr, /*active=*/false);
    bus.AddComponent<Recorder>(journal, "bus");
    world.Step(kFrame);
    EXPECT_THAT(Take(), IsEmpty());
    bus.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("bus:created", "bus:enabled"));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledOrStarted) {
    auto& o = world.CreateObject("o", nullptr, false);
    auto& r = o.AddComponent<Recorder>(journal, "r");
    // Switched off while the object is still hidden, as a component on a shown object would
    // already have been enabled when added.
    r.SetEnabled(false);
    o.SetActive(true);
    world.Step(kFrame);
    EXPECT_THAT(Take(), ElementsAre("r:created"));
    r.SetEnabled(true);
    world.Step(kFrame);
    EXPECT_THAT(Take(), ElementsAre("r:enabled", "r:started", "r:physics", "r:update", "r:after"));
}

TEST_F(LifecycleTest, DestroyReadsAbsentAtOnceAndCallsBackAtTheSafePoint) {
    auto& o = world.CreateObject("o");
    auto& r = o.AddComponent<Recorder>(journal, "r");
    world.Step(kFrame);
    Take();
    engine::Ref<Recorder> ref = engine::RefTo(&r);
    engine::Ref<engine::GameObject> objectRef = engine::RefTo(&o);
    o.Destroy();
    // References and lookup by name treat the object as gone right after Destroy, though its
    // callbacks are still to come and its memory must last until then.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(world.FindObject("o"), nullptr);
    world.Step(kFrame);
    EXPECT_THAT(Take(), ElementsAre("r:disabled", "r:destroyed"));
    EXPECT_TRUE(world.Objects().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    auto& o = world.CreateObject("o");
    auto& keep = o.AddComponent<Recorder>(journal, "keep");
    auto& gone = o.AddComponent<Recorder>(journal, "gone");
    world.Step(kFrame);
    Take();
    gone.Destroy();
    world.Step(kFrame);
    // The destroyed component gets its last callbacks before the physics phase of the next step,
    // so it takes no part in that frame.
    EXPECT_THAT(Take(), ElementsAre("gone:disabled", "gone:destroyed", "keep:physics", "keep:update",
                                    "keep:after"));
    EXPECT_EQ(o.GetComponent<Recorder>(), &keep);
    EXPECT_EQ(o.Components().size(), 1u);
}

// A component that destroys its own object the moment it is created, as a duplicate
// singleton does: it is never enabled nor started.
class SelfDestroyer : public Recorder {
public:
    using Recorder::Recorder;

protected:
    void OnCreated() override {
        // The base call comes first so that "created" is in the journal before the object destroys
        // itself.
        Recorder::OnCreated();
        Object().Destroy();
    }
};

TEST_F(LifecycleTest, ObjectDestroyedWhenCreatedIsNeverEnabledNorStarted) {
    world.CreateObject("dup").AddComponent<SelfDestroyer>(journal, "dup");
    world.Step(kFrame);
    // No "disabled" appears, since that callback only answers an earlier "enabled".
    EXPECT_THAT(Take(), ElementsAre("dup:created", "dup:destroyed"));
}

// Hides another object from inside its own per-frame callback.
class Hider : public engine::Component {
public:
    engine::GameObject* target = nullptr;

protected:
    void OnUpdate() override { target->SetActive(false); }
};

TEST_F(LifecycleTest, ComponentHiddenEarlierInAPhaseGetsNoCallbackInThatPhase) {
    auto& victim = world.CreateObject("victim");
    // The victim object is older, but the hider component is added before the victim's recorder.
    // The order of enabling decides who updates first, not the order in which objects were
    // created.
    auto& hider = world.CreateObject("hider").AddComponent<Hider>();
    hider.target = &victim;
    victim.AddComponent<Recorder>(journal, "victim");
    world.Step(kFrame);
    // The hider was enabled first, so it updates first; the victim gets its start and physics
    // step, then is disabled before its update.
    EXPECT_THAT(Take(), ElementsAre("victim:created", "victim:enabled", "victim:started", "victim:physics",
                                    "victim:disabled"));
}

TEST_F(LifecycleTest, LockedWorldQueuesHidingAndDestroyingUntilUnlocked) {
    auto& o = world.CreateObject("o");
    o.AddComponent<Recorder>(journal, "o");
    auto& doomed = world.CreateObject("doomed");
    doomed.AddComponent<Recorder>(journal, "doomed");
    Take();
    {
        // Hiding and destroying are queued for as long as this lock lives. They run in the order
        // of the calls when the scope ends, without needing a world step.
        engine::World::Lock lock(world);
        o.SetActive(false);
        doomed.Destroy();
        EXPECT_TRUE(o.ActiveInHierarchy());
        EXPECT_FALSE(engine::RefTo(&doomed));  // absent at once, callbacks later
        EXPECT_THAT(Take(), IsEmpty());
    }
    EXPECT_FALSE(o.ActiveInHierarchy());
    EXPECT_THAT(Take(), ElementsAre("o:disabled", "doomed:disabled", "doomed:destroyed"));
}

TEST_F(LifecycleTest, ShutdownDisablesAndDestroysEverything) {
    world.CreateObject("a").AddComponent<Recorder>(journal, "a");
    world.Step(kFrame);
    Take();
    world.Shutdown();
    EXPECT_THAT(Take(), ElementsAre("a:disabled", "a:destroyed"));
    EXPECT_EQ(world.LiveComponentCount(), 0u);
}

}  // namespace

namespace {

// Logs its per-frame callback, a routine resumed every frame and a delayed call every frame.
class FrameProbe : public Recorder {
public:
    FrameProbe(Journal& journal) : Recorder(journal, "p"), journal_(journal) {
        Expose("Delayed", [this] { journal_.push_back("p:delayed"); });
    }

protected:
    // Replaces the recorder's own callback without calling it, so this probe writes no "started"
    // entry.
    void OnStarted() override {
        StartRoutine(EveryFrame());
        // The period is exactly one frame, so one delayed call falls due in each step.
        InvokeRepeating("Delayed", 0.0f, 1.0f / 60.0f);
    }
    engine::Routine EveryFrame() {
        while (true) {
            // Hands control back to the world until the next frame; without it the endless loop
            // would never return.
            co_await engine::NextFrame{};
            journal_.push_back("p:routine");
        }
    }

private:
    Journal& journal_;
};

TEST_F(LifecycleTest, FrameOrderIsPhysicsUpdateRoutinesDelayedCallsAfterUpdate) {
    world.CreateObject("p").AddComponent<FrameProbe>(journal);
    // The first step also starts the routine and the repeating call, so its entries are thrown
    // away and the second, regular frame is compared.
    world.Step(kFrame);
    Take();
    world.Step(kFrame);
    EXPECT_THAT(Take(), ElementsAre("p:physics", "p:update", "p:routine", "p:delayed", "p:after"));
}

TEST_F(LifecycleTest, TimeScaleZeroStopsPhysicsStepsButNotFrames) {
    world.CreateObject("a").AddComponent<Recorder>(journal, "a");
    world.Step(kFrame);
    Take();
    world.SetTimeScale(0.0f);
    world.Step(kFrame);
    EXPECT_THAT(Take(), ElementsAre("a:update", "a:after"));
    world.SetTimeScale(2.0f);
    world.Step(kFrame);  // twice the game time: two steps
    EXPECT_THAT(Take(), ElementsAre("a:physics", "a:physics", "a:update", "a:after"));
    // One step from the first frame, none while frozen and two at double speed make three.
    EXPECT_EQ(world.GetTime().physicsStep, 3u);
}

TEST_F(LifecycleTest, LongFrameTakesAtMostTheStepCapAndDropsTheBacklog) {
    world.CreateObject("a").AddComponent<Recorder>(journal, "a");
    world.SetMaxPhysicsStepsPerFrame(5);
    world.Step(1.0);  // sixty steps due
    EXPECT_EQ(world.GetTime().physicsStep, 5u);
    world.Step(kFrame);
    // The other 55 steps are dropped. Had they been kept, this frame would run into the cap again
    // and the count would be 10 instead of 6.
    EXPECT_EQ(world.GetTime().physicsStep, 6u);
}

}  // namespace
