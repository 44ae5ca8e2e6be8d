#pragma once
namespace engine {
class World;
}

namespace scenes {

// The first scene. TEMPORARY: until the consent and loading screens exist it holds only the
// game manager and the sound service (and what else is built so far), and stays open.
void BuildLoadingScene(engine::World& world);

}  // namespace scenes
