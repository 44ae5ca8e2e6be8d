#include "scenes/game_scenes.h"

#include "engine/core/world.h"
#include "scenes/loading_scene.h"

namespace scenes {

void RegisterGameScenes(engine::World& world) { world.RegisterScene(kFirstScene, BuildLoadingScene); }

}  // namespace scenes
