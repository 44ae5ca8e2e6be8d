#include "scenes/loading_scene.h"

#include "engine/core/world.h"
#include "scenes/run_services.h"
#include "scenes/temporary_ads_exercise.h"

namespace scenes {

void BuildLoadingScene(engine::World& world) {
    BuildRunServices(world);
    world.CreateObject("TemporaryAdsExercise").AddComponent<TemporaryAdsExercise>();
}

}  // namespace scenes
