#include "scenes/loading_scene.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/state/game_manager.h"

namespace scenes {

void BuildLoadingScene(engine::World& world) {
    auto& managerObject = world.CreateObject("GameManager");
    auto& manager = managerObject.AddComponent<GameManager>();
    if (auto* platform = world.Service<engine::Platform>()) {
        manager.PrivacyLink = platform->Setting("PrivacyLink", "");
        manager.MoreGamesLink = platform->Setting("MoreGamesLink", "");
    }
}

}  // namespace scenes
