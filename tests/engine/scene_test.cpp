/*
 * Loads small scenes into a world and checks when their objects are created, kept and destroyed.
 * The fixture registers two builder functions by name; a load runs the builder, and components
 * then report their life-cycle calls to a shared journal whose order the tests compare.
 * LoadSceneNow takes effect before it returns, while LoadScene only requests the change and needs
 * a world step to carry it out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/recorder.h"

using ::testing::ElementsAre;
using test::Journal;
using test::Recorder;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Reads a field that its scene sets after AddComponent: it must already hold it when created.
class FieldReader : public engine::Component {
public:
    int value = 0;
    // Starts at -1 so that a call that never came can be told from one that came too early and saw
    // the default 0.
    int seenWhenCreated = -1;

protected:
    void OnCreated() override { seenWhenCreated = value; }
};

class SceneTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the world, whose shutdown still writes to it
    engine::World world;

    void SetUp() override {
        // The builder runs again on each load of its scene, so reloading makes new objects, the
        // keeper included.
        world.RegisterScene("One", [this](engine::World& w) {
            auto& keeper = w.CreateObject("keeper");
            keeper.AddComponent<Recorder>(journal, "keeper");
            w.DontDestroyOnLoad(keeper);
            auto& plain = w.CreateObject("plain");
            plain.AddComponent<Recorder>(journal, "one");
            // The value is assigned after AddComponent has returned, so OnCreated can see 7 only
            // if it is held back until the builder is done.
            w.CreateObject("child", &plain).AddComponent<FieldReader>().value = 7;
        });
        world.RegisterScene("Two", [this](engine::World& w) {
            w.CreateObject("two").AddComponent<Recorder>(journal, "two");
        });
    }
};

TEST_F(SceneTest, BuiltSceneIsCreatedAfterEveryFieldIsSet) {
    ASSERT_TRUE(world.LoadSceneNow("One"));
    EXPECT_EQ(world.SceneName(), "One");
    EXPECT_THAT(journal, ElementsAre("keeper:created", "keeper:enabled", "one:created", "one:enabled"));
    auto* reader = world.FindObject("plain")->Find("child")->GetComponent<FieldReader>();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->seenWhenCreated, 7);
}

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrameAndKeepsSurvivors) {
    world.LoadSceneNow("One");
    world.Step(kFrame);
    // Drops the entries from loading and the first step, which leaves just the frame in which the
    // scenes change.
    journal.clear();
    // The reference turns false once its component is destroyed, so it can be tested after the old
    // scene is gone.
    engine::Ref<FieldReader> oldReader = engine::RefTo(world.FindObject("plain")->Find("child")->GetComponent<FieldReader>());

    ASSERT_TRUE(world.LoadScene("Two"));
    EXPECT_EQ(world.SceneName(), "One");
    world.Step(kFrame);
    EXPECT_EQ(world.SceneName(), "Two");
    // The old scene still gets its full frame, phase by phase across both objects, before it is
    // torn down and the new one is created. The keeper has no disabled or destroyed entry because
    // it survives.
    EXPECT_THAT(journal, ElementsAre("keeper:physics", "one:physics", "keeper:update", "one:update",
                                     "keeper:after", "one:after", "one:disabled", "one:destroyed",
                                     "two:created", "two:enabled"));
    EXPECT_FALSE(oldReader);
    EXPECT_NE(world.FindObject("keeper"), nullptr);
    EXPECT_EQ(world.FindObject("plain"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndNothingChanges) {
    engine::LogCapture log;
    world.LoadSceneNow("One");
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    world.Step(kFrame);
    // The step gives a wrongly queued request the chance to show itself; the current scene must
    // outlast it.
    EXPECT_EQ(world.SceneName(), "One");
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(SceneTest, ReloadingTheSameSceneRebuildsIt) {
    world.LoadSceneNow("One");
    engine::GameObject* first = world.FindObject("plain");
    world.LoadScene("One");
    world.Step(kFrame);
    engine::GameObject* second = world.FindObject("plain");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    size_t keepers = 0;
    // Each comparison adds 1 or 0, which makes the sum the number of keepers.
    for (const auto& o : world.Objects()) keepers += o->Name() == "keeper";
    EXPECT_EQ(keepers, 2u);  // a survivor plus the new scene's copy: singletons resolve that
}

}  // namespace
