#pragma once
// The game's scenes, built by code as a scene editor would hold them.
namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kFirstScene = "Loading";

// Registers every scene of the game with `world`.
void RegisterGameScenes(engine::World& world);

}  // namespace scenes
