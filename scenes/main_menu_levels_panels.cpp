// SCAFFOLD: empty until the mode and level panels are built.
#include "scenes/main_menu_panels.h"

namespace scenes::main_menu {

void BuildModeAndLevelPanels(engine::World&, engine::GameObject&, game::MainMenu&) {}

}  // namespace scenes::main_menu
