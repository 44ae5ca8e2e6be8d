// SCAFFOLD: empty until the settings panel is built.
#include "scenes/main_menu_panels.h"

namespace scenes::main_menu {

void BuildSettingsPanel(engine::World&, engine::GameObject&, game::MainMenu&) {}

}  // namespace scenes::main_menu
