#pragma once
// The builders of the main menu's panels. The menu scene (main_menu_scene.cpp) makes the canvas
// and the controller, then calls these in drawing order; each builds its panels under `canvas`
// (hidden, as the menu opens on the home panel), assigns the menu's fields for them and binds
// their buttons to the menu's handlers.
namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {
class MainMenu;
}

namespace scenes::main_menu {

// The mode panel (three mode buttons, next) and the three level panels of 15 buttons each.
void BuildModeAndLevelPanels(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu);
// The settings panel with its highlights, ticks and camera-distance slider.
void BuildSettingsPanel(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu);
// The free-coins offer and the rewarded-interstitial countdown popup.
void BuildRewardPanels(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu);
// The daily reward calendar's panel with its components; assigns menu.DailyRewardPanel.
void BuildDailyRewardPanel(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu);

}  // namespace scenes::main_menu
