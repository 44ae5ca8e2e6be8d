/*
 * Keeps the game's scenes in one constexpr table of name and build function; RegisterGameScenes
 * hands each row to the world, and GameSceneNames copies out the names in the same order.
 */
#include "scenes/game_scenes.h"

#include "engine/core/world.h"
#include "scenes/gameplay_scene.h"
#include "scenes/loading_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/showcase_scene.h"

namespace scenes {
namespace {

struct GameScene {
    const char* name;
    void (*build)(engine::World&);
};

// One table for registering and for listing, so the two cannot disagree.
constexpr GameScene kGameScenes[] = {
    {kFirstScene, BuildLoadingScene},
    {kMainMenuScene, BuildMainMenuScene},
    {kGamePlayScene, BuildGamePlayScene},
    {kDirectPlayScene, BuildDirectPlayScene},
    {kShowcaseScene, BuildShowcaseScene},  // temporary, see showcase_scene.h
};

}  // namespace

void RegisterGameScenes(engine::World& world) {
    for (const GameScene& scene : kGameScenes) world.RegisterScene(scene.name, scene.build);
}

std::vector<std::string_view> GameSceneNames() {
    std::vector<std::string_view> names;
    // The views point at the table's static strings, so they stay valid after the vector is gone.
    for (const GameScene& scene : kGameScenes) names.emplace_back(scene.name);
    return names;
}

}  // namespace scenes
