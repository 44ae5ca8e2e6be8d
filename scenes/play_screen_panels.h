#pragma once
// The play screen's modal panels, each a full-screen backdrop with a centred card; all hidden.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace scenes {
struct PlayScreenWidgets;
}

namespace scenes::play_screen {

// Pause (with the key map), extra time, time-up, fail, level complete with the double-reward
// offer, and feedback, in that order (later ones draw on top), under `root`.
void BuildModalPanels(engine::World& world, engine::GameObject& root, PlayScreenWidgets& widgets);

}  // namespace scenes::play_screen
