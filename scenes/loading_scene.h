#pragma once
namespace engine {
class World;
}

namespace scenes {

// The first scene: the run's services, then the privacy consent (until accepted) and the
// loading screen, which ends in "MainMenu".
void BuildLoadingScene(engine::World& world);

}  // namespace scenes
