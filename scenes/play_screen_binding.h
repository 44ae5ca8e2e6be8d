#pragma once
// Wiring the play screen's widgets to the level: the screen controller's fields and its buttons
// by handler name, the gear stick, and the desktop keys (which press the screen's own buttons,
// so a hidden button stays unpressed).
namespace game {
class LevelManager;
class PlayUI;
}  // namespace game

namespace scenes {

struct PlayScreenWidgets;

// Assigns every field of `ui` from `w` and binds each button to its handler (BindPlayButton).
void BindPlayScreen(game::PlayUI& ui, PlayScreenWidgets& w);
// The gear stick's positions set the driven bus's selector; the play-screen keys of the stored
// key map (PlayKeys) and the controller's fixed buttons press the screen's buttons (the horn is
// held while its key is, unless it toggles). Adds a KeyActions to the canvas object.
void BindGearAndKeys(PlayScreenWidgets& w, game::LevelManager& level);
// The HUD (clock, speed, progress; PlayHud) and the first level's hint card (FirstLevelHint),
// added to the canvas object; the hint's button is bound to its dismiss handler.
void BindHudAndHint(PlayScreenWidgets& w);

}  // namespace scenes
