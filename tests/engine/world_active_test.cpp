// World::Active: the most recently constructed world that is still alive, whatever order the
// worlds go in.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/core/world.h"

namespace {

// Reads the active world the way a singleton's lookup does, touching its memory.
std::string ActiveSceneName() {
    engine::World* active = engine::World::Active();
    return active ? active->SceneName() : "(none)";
}

TEST(WorldActiveTest, NewestLiveWorldIsActiveInEveryOrderOfDestruction) {
    // Three worlds made 0, 1, 2; each row destroys them in its own order.
    const std::array<std::array<int, 3>, 6> orders = {{
        {0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0},
    }};
    ASSERT_EQ(engine::World::Active(), nullptr);
    for (const auto& order : orders) {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
        std::array<std::unique_ptr<engine::World>, 3> worlds;
        for (size_t i = 0; i < worlds.size(); ++i) {
            worlds[i] = std::make_unique<engine::World>();
            const std::string scene = "World" + std::to_string(i);
            worlds[i]->RegisterScene(scene, [](engine::World&) {});
            worlds[i]->LoadSceneNow(scene);
            EXPECT_EQ(engine::World::Active(), worlds[i].get());
        }
        for (int gone : order) {
            worlds[static_cast<size_t>(gone)].reset();
            engine::World* expected = nullptr;
            for (const auto& w : worlds)
                if (w) expected = w.get();  // the newest one left
            EXPECT_EQ(engine::World::Active(), expected);
            EXPECT_EQ(ActiveSceneName(), expected ? expected->SceneName() : "(none)");
        }
    }
}

TEST(WorldActiveTest, WorldMadeAfterAnOlderOneWentIsActiveUntilItGoes) {
    auto first = std::make_unique<engine::World>();
    auto second = std::make_unique<engine::World>();
    first.reset();
    auto third = std::make_unique<engine::World>();
    EXPECT_EQ(engine::World::Active(), third.get());
    third.reset();
    EXPECT_EQ(engine::World::Active(), second.get());
    second.reset();
    EXPECT_EQ(engine::World::Active(), nullptr);
}

}  // namespace
