#pragma once
// The game's scenes, built by code as a scene editor would hold them.
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kFirstScene = "Loading";

// Registers every scene of the game with `world`.
void RegisterGameScenes(engine::World& world);

// The names RegisterGameScenes registers, the first scene first; builds no world. Cost: a copy
// of a short table.
std::vector<std::string_view> GameSceneNames();

}  // namespace scenes
