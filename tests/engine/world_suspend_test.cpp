// Suspended scenes (the app covered by a full-screen ad): no clock moves and no component,
// sequence or delayed call runs, while systems still begin and render every frame.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "support/recorder.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Counts the frames that reach a system and adds up the real time it is handed. A test can set
// onBegin to run its own code at the start of a frame, before any component is updated.
struct FrameHooks : engine::System {
    FrameHooks(engine::World&) {}
    int begun = 0;
    int rendered = 0;
    double realSeconds = 0.0;
    std::function<void(engine::World&)> onBegin;
    void BeginFrame(engine::World& world, double realDelta) override {
        ++begun;
        realSeconds += realDelta;
        if (onBegin) onBegin(world);
    }
    void Render(engine::World&) override { ++rendered; }
};

class Waiter : public engine::Component {
public:
    bool realWaitOver = false;
    int rings = 0;
    // Invoke finds its target by name, so Ring has to be exposed under the same string that the
    // fixture passes.
    Waiter() { Expose("Ring", &Waiter::Ring); }
    void Ring() { ++rings; }
    engine::Routine WaitReal() {
        co_await engine::WaitRealSeconds(0.5f);
        realWaitOver = true;
    }
};

class WorldSuspendTest : public ::testing::Test {
protected:
    test::Journal journal;  // outlives the world, whose objects write into it as they go
    engine::World world;
    // This and the two references below are initialized from world, so they must stay declared
    // after it, in this order.
    FrameHooks& hooks = world.CreateSystem<FrameHooks>();
    engine::GameObject& object = world.CreateObject("object");
    Waiter& waiter = object.AddComponent<Waiter>();

    // One frame runs first so that the recorder's start-up entries are over. The half-second wait
    // and the delayed call begin after it, and the journal is cleared last, so each test sees only
    // what its own frames cause.
    WorldSuspendTest() {
        world.AddSystem(hooks);
        object.AddComponent<test::Recorder>(journal, "r");
        world.Step(kFrame);
        waiter.StartRoutine(waiter.WaitReal());
        waiter.Invoke("Ring", 0.5f);
        journal.clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
};

TEST_F(WorldSuspendTest, FreezesClocksCallbacksSequencesAndDelayedCalls) {
    const engine::Time before = world.GetTime();
    world.SetScenesSuspended(true);
    Frames(120);
    EXPECT_EQ(world.GetTime().realSeconds, before.realSeconds);
    EXPECT_EQ(world.GetTime().scaledSeconds, before.scaledSeconds);
    EXPECT_EQ(world.GetTime().realDeltaSeconds, 0.0f);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(waiter.realWaitOver);
    EXPECT_EQ(waiter.rings, 0);
    // The 120 suspended frames and the one from the constructor. The system's real time below also
    // covers all 121, although the world's own clock stood still.
    EXPECT_EQ(hooks.rendered, 121);
    EXPECT_NEAR(hooks.realSeconds, 121 * kFrame, 1e-9);

    world.SetScenesSuspended(false);
    // Half a second is 30 frames at 60 per second. The wait and the call are still open after 29
    // and finish on the next one, so none of the 120 suspended frames was counted.
    Frames(29);
    EXPECT_FALSE(waiter.realWaitOver) << "the wait counts only unsuspended time";
    Frames(1);
    EXPECT_TRUE(waiter.realWaitOver);
    EXPECT_EQ(waiter.rings, 1);
    EXPECT_FALSE(journal.empty());
}

TEST_F(WorldSuspendTest, BeginFrameRunsOutsideThePhasesAndItsChangesLandAtOnce) {
    hooks.onBegin = [&](engine::World& w) {
        EXPECT_FALSE(w.IsLocked());
        w.SetScenesSuspended(true);  // the ad opens between frames
        object.SetActive(false);
        hooks.onBegin = nullptr;
    };
    Frames(1);
    EXPECT_TRUE(world.ScenesSuspended());
    EXPECT_FALSE(object.ActiveInHierarchy());
    // The whole journal is compared: deactivating the object is recorded at once, and no update
    // entry may come before or after it.
    EXPECT_EQ(journal, (test::Journal{"r:disabled"})) << "no update in the frame the scenes were suspended";
}

TEST_F(WorldSuspendTest, ASceneLoadAskedBeforeTheSuspensionStillHappens) {
    bool built = false;
    world.RegisterScene("Next", [&](engine::World&) { built = true; });
    // The request is still waiting when the scenes are suspended, and the next frame has to carry
    // it out all the same.
    world.LoadScene("Next");
    world.SetScenesSuspended(true);
    Frames(1);
    EXPECT_TRUE(built);
}

}  // namespace
