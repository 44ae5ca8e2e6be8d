#include "scenes/game_scenes.h"

#include "engine/core/world.h"
#include "scenes/loading_scene.h"
#include "scenes/showcase_scene.h"

namespace scenes {

void RegisterGameScenes(engine::World& world) {
    world.RegisterScene(kFirstScene, BuildLoadingScene);
    world.RegisterScene(kShowcaseScene, BuildShowcaseScene);  // temporary, see showcase_scene.h
}

}  // namespace scenes
