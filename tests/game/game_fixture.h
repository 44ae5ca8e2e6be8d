#pragma once
// A world with a real store file and a recording platform, holding a scene with the game
// manager, as the first scene of the game does.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/world.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/store/key_value_store.h"
#include "game/state/game_manager.h"
#include "support/temp_dir.h"

namespace test {

class GameFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path storeFile = dir.Path() / "store.sqlite";
    std::optional<engine::KeyValueStore> store;
    engine::Settings settings;
    engine::RecordingLinkOpener links;
    std::optional<engine::Platform> platform;
    std::unique_ptr<engine::World> world;

    // Starts a run on the store file as it is now.
    game::GameManager& StartGame() {
        world.reset();
        platform.reset();
        store.reset();
        store.emplace(storeFile);
        platform.emplace(settings, links);
        world = std::make_unique<engine::World>();
        world->ProvideService(&*store);
        world->ProvideService(&*platform);
        world->RegisterScene("First", [](engine::World& w) {
            w.CreateObject("GameManager").AddComponent<game::GameManager>();
        });
        world->LoadSceneNow("First");
        world->Step(1.0 / 60.0);
        return *game::GameManager::Instance();
    }

    // Writes keys as a previous run would have left them, then closes the file.
    template <class Fill>
    void Seed(Fill fill) {
        world.reset();
        store.reset();
        engine::KeyValueStore s(storeFile);
        fill(s);
        ASSERT_TRUE(s.Save());
    }

    // The store as a new run would read it.
    int32_t StoredInt(const std::string& key, int32_t fallback = -999) {
        engine::KeyValueStore reader(storeFile);
        return reader.GetInt(key, fallback);
    }
};

}  // namespace test
