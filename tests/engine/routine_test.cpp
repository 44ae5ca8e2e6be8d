/*
 * Drives coroutine routines through an engine world and checks when they start, resume, nest and
 * end. A test hands a routine to the Runner component, which starts it at once; world steps of a
 * sixtieth of a second then resume it when its wait is over. Routines append words to one shared
 * list, so the order of that list is the evidence for the order of execution. The later tests
 * check that a routine ends with its handle, its owner's state or an exception.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

using ::testing::ElementsAre;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs routines handed to it and records their progress.
class Runner : public engine::Component {
public:
    // Shared by all routines of this runner, so entries from several routines interleave in the
    // order they ran.
    std::vector<std::string> steps;
    bool flag = false;

    // The routine is moved in and runs up to its first wait before this returns. The handle is
    // false if the owner may not start routines.
    engine::RoutineHandle Run(engine::Routine r) { return StartRoutine(std::move(r)); }

    engine::Routine Scaled(float seconds) {
        steps.push_back("begin");
        co_await engine::WaitSeconds{seconds};
        steps.push_back("scaled");
    }
    engine::Routine Real(float seconds) {
        co_await engine::WaitRealSeconds{seconds};
        steps.push_back("real");
    }
    engine::Routine UntilFlag() {
        // The condition captures this and is tested again as frames pass, so a change to flag is
        // noticed without any signal.
        co_await engine::WaitUntil{[this] { return flag; }};
        steps.push_back("flag");
    }
    // Frames(3) records frame0 inside the start, frame1 and frame2 in the next two steps, and ends
    // in the third, because the last pass waits as well.
    engine::Routine Frames(int count) {
        for (int i = 0; i < count; ++i) {
            steps.push_back("frame" + std::to_string(i));
            co_await engine::NextFrame{};
        }
    }
    engine::Routine Child() {
        steps.push_back("child-begin");
        co_await engine::WaitSeconds{0.5f};
        steps.push_back("child-end");
    }
    engine::Routine Parent() {
        steps.push_back("parent-begin");
        // The parent stays suspended here through the child's own wait, not just through its first
        // step.
        co_await Child();
        steps.push_back("parent-end");
    }
    engine::Routine Throws() {
        // Waiting first makes the exception surface inside a world step rather than inside the
        // call that started the routine.
        co_await engine::NextFrame{};
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    engine::World world;
    Runner& runner = world.CreateObject("runner").AddComponent<Runner>();

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
};

TEST_F(RoutineTest, FirstStepRunsInsideStart) {
    runner.Run(runner.Scaled(1.0f));
    EXPECT_THAT(runner.steps, ElementsAre("begin"));
}

TEST_F(RoutineTest, ScaledWaitEndsAfterItsSeconds) {
    runner.Run(runner.Scaled(0.5f));
    // 29 frames are about 0.483 s, just short of the half second; the thirtieth reaches it.
    Frames(29);
    EXPECT_THAT(runner.steps, ElementsAre("begin"));
    Frames(1);
    EXPECT_THAT(runner.steps, ElementsAre("begin", "scaled"));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsOnly) {
    world.SetTimeScale(0.0f);
    runner.Run(runner.Scaled(0.1f));
    runner.Run(runner.Real(0.1f));
    runner.Run(runner.UntilFlag());
    // Ten frames are about 0.167 s of real time, enough for the real wait of 0.1 s, while the
    // scaled wait has made no progress.
    Frames(10);
    EXPECT_THAT(runner.steps, ElementsAre("begin", "real"));
    runner.flag = true;
    Frames(1);
    EXPECT_THAT(runner.steps, ElementsAre("begin", "real", "flag"));
    Frames(600);  // ten seconds of real time: scaled time has not moved
    EXPECT_EQ(world.GetTime().scaledSeconds, 0.0);
    EXPECT_THAT(runner.steps, ElementsAre("begin", "real", "flag"));
    world.SetTimeScale(1.0f);
    // Six frames at normal speed are the full 0.1 s, so the frozen wait had kept its whole length.
    Frames(6);
    EXPECT_THAT(runner.steps, ElementsAre("begin", "real", "flag", "scaled"));
}

TEST_F(RoutineTest, ConditionAlreadyTrueDoesNotWait) {
    runner.flag = true;
    runner.Run(runner.UntilFlag());
    EXPECT_THAT(runner.steps, ElementsAre("flag"));
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    runner.Run(runner.Frames(3));
    EXPECT_THAT(runner.steps, ElementsAre("frame0"));
    Frames(1);
    EXPECT_THAT(runner.steps, ElementsAre("frame0", "frame1"));
    Frames(5);
    EXPECT_THAT(runner.steps, ElementsAre("frame0", "frame1", "frame2"));
    // The list alone cannot tell a finished routine from one still waiting after its last word;
    // the running count can.
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    runner.Run(runner.Parent());
    EXPECT_THAT(runner.steps, ElementsAre("parent-begin", "child-begin"));
    Frames(30);
    EXPECT_THAT(runner.steps, ElementsAre("parent-begin", "child-begin", "child-end", "parent-end"));
}

TEST_F(RoutineTest, StopByHandleEndsOnlyThatRoutine) {
    auto stopped = runner.Run(runner.Scaled(0.1f));
    auto kept = runner.Run(runner.Real(0.1f));
    runner.StopRoutine(stopped);
    EXPECT_FALSE(world.Routines().IsRunning(stopped));
    EXPECT_TRUE(world.Routines().IsRunning(kept));
    Frames(10);
    // The stopped routine had already written its first word when it was started, so only "scaled"
    // must be absent.
    EXPECT_THAT(runner.steps, ElementsAre("begin", "real"));
}

// The owner's state ends its routines: hiding, disabling and destroying alike.
TEST_F(RoutineTest, RoutinesStopWithTheirOwner) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // runner as an argument.
        void (*end)(Runner&);
    };
    const Case cases[] = {
        {"hidden", [](Runner& r) { r.Object().SetActive(false); }},
        {"disabled", [](Runner& r) { r.SetEnabled(false); }},
        {"destroyed", [](Runner& r) { r.Object().Destroy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World w;
        auto& r = w.CreateObject("r").AddComponent<Runner>();
        // A hundred frames far outlast the five steps below, so a count of zero can only mean that
        // the routine was stopped.
        auto handle = r.Run(r.Frames(100));
        c.end(r);
        EXPECT_FALSE(w.Routines().IsRunning(handle));
        for (int i = 0; i < 5; ++i) w.Step(kFrame);
        EXPECT_EQ(w.Routines().RunningCount(), 0u);
        // The destroyed runner is left out because its reference must not be used once the object
        // is gone.
        if (std::string(c.name) != "destroyed") {
            // Shown or enabled again, the old routine stays stopped.
            r.Object().SetActive(true);
            r.SetEnabled(true);
            w.Step(kFrame);
            EXPECT_THAT(r.steps, ElementsAre("frame0"));
        }
    }
}

TEST_F(RoutineTest, InactiveOwnerCannotStartARoutine) {
    engine::LogCapture log;
    runner.Object().SetActive(false);
    auto handle = runner.Run(runner.Frames(2));
    EXPECT_FALSE(handle);
    // Calling Frames(2) only creates the routine; its body would first run when started, so a
    // refused start leaves no trace.
    EXPECT_TRUE(runner.steps.empty());
    EXPECT_TRUE(log.Contains("not active"));
}

TEST_F(RoutineTest, ExceptionStopsTheRoutineWithALogLine) {
    engine::LogCapture log;
    auto handle = runner.Run(runner.Throws());
    // The first step resumes the routine into its throw. Neither step may let the exception out to
    // the caller.
    Frames(2);
    EXPECT_FALSE(world.Routines().IsRunning(handle));
    EXPECT_TRUE(log.Contains("boom"));
}

}  // namespace
