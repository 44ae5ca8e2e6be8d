#pragma once
// The keys panel of the settings: a cover over the settings card (same place, same slide) with
// a row per action and its two key slots, the hold-or-toggle ticks, "reset to defaults" and a
// message line, driven by a game::KeyBindingsMenu on the settings panel object.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace scenes::main_menu {

// Builds the keys panel (hidden) on `card`, the "KEYS" button that opens it on the card's top
// left, and the KeyBindingsMenu on `settingsPanel`.
void BuildKeyBindingsPanel(engine::World& world, engine::GameObject& settingsPanel, engine::GameObject& card);

}  // namespace scenes::main_menu
