#pragma once
// The driving level's scene, "GamePlay": every level of every mode side by side (hidden until
// the level manager shows the chosen one), the four buses, the chase camera, the mode looks, the
// arrow, the minimap, the traffic object, the play screen and the autopilot's seat.
namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kGamePlayScene = "GamePlay";
// Opened by `--play`: the run's services, then the selection stored and "GamePlay" loaded.
inline constexpr const char* kDirectPlayScene = "DirectPlay";
// A setting of config/settings.json, "true" for screenshots of the route helpers in Green and
// Snow (see LevelManager::RouteHelpersInEveryMode).
inline constexpr const char* kRouteHelpersSetting = "debug.routeHelpers";

void BuildGamePlayScene(engine::World& world);
void BuildDirectPlayScene(engine::World& world);

}  // namespace scenes
