// SCAFFOLD: empty until the daily reward calendar's panel is built.
#include "scenes/main_menu_panels.h"

namespace scenes::main_menu {

void BuildDailyRewardPanel(engine::World&, engine::GameObject&, game::MainMenu&) {}

}  // namespace scenes::main_menu
