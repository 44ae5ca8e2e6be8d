// SCAFFOLD: empty until the free-coins and rewarded-interstitial panels are built.
#include "scenes/main_menu_panels.h"

namespace scenes::main_menu {

void BuildRewardPanels(engine::World&, engine::GameObject&, game::MainMenu&) {}

}  // namespace scenes::main_menu
