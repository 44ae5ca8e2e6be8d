#pragma once
// "MainMenu": the menu scene. A 3D stage (the garage's four buses on a turning stand in the
// countryside) under the menu's canvas on the 1920×1080 reference: the home panel, the garage,
// the panels of modes and levels, settings, rewards and the daily calendar, the notifications,
// the menu's loading screen and the exit dialog, in that drawing order. Its MainMenu controller
// is created once every field is set; the run's services are placed too, so that the scene also
// opens directly (`--scene MainMenu`).
namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kMainMenuScene = "MainMenu";

void BuildMainMenuScene(engine::World& world);

}  // namespace scenes
