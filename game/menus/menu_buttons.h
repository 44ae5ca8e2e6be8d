#pragma once
// Binding the main menu's buttons by handler name, as a scene script does, so that scripted
// play and tests find each button by the handler it calls and its bound argument
// (`OnModesTypeClick(0)`, `OnBackClick(Levels)`).
#include <string>

namespace engine {
class Button;
}

namespace game {

class MainMenu;

// Adds a click entry named `handler` with `argument` to `button`, calling that handler of `menu`
// (held weakly: a click after the menu is gone does nothing). Handlers that take a number get it
// from `argument` (decimal); those that take a string get `argument` as it stands. An unknown
// handler, or a number handler whose argument is not a number, logs one line, binds nothing and
// returns false.
bool BindMenuButton(engine::Button& button, MainMenu& menu, const std::string& handler,
                    const std::string& argument = "");

}  // namespace game
