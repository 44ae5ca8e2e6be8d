// SCAFFOLD: empty bodies so that the menu links while this panel is being built.
#include "game/menus/main_menu.h"

namespace game {

void MainMenu::SetDefaultSettings() {}
void MainMenu::OnSettingsClick() {}
void MainMenu::SetSound(int32_t) {}
void MainMenu::SetControl(int32_t) {}
void MainMenu::SetControlSide(int32_t) {}
void MainMenu::SetQuality(int32_t) {}
void MainMenu::OnCameraFarValueChange() {}
void MainMenu::SetTraffic() {}
void MainMenu::SetMiniMap() {}
void MainMenu::SetArrow() {}

}  // namespace game
