// SCAFFOLD: empty bodies so that the menu links while this panel is being built.
#include "game/menus/main_menu.h"

namespace game {

void MainMenu::CheckLevelsStatus() {}
void MainMenu::OnMainMenuPlayClick() {}
void MainMenu::OnModesTypeClick(int32_t) {}
int32_t MainMenu::GetMaxGreenLevelUnlockedIndex() { return 0; }
int32_t MainMenu::GetMaxSnowLevelUnlockedIndex() { return 0; }
int32_t MainMenu::GetMaxCityLevelUnlockedIndex() { return 0; }
void MainMenu::OnModesSelectionPlayClick() {}
void MainMenu::OnGreenLevelButtonClick(int32_t) {}
void MainMenu::OnSnowLevelButtonClick(int32_t) {}
void MainMenu::OnCityLevelButtonClick(int32_t) {}
void MainMenu::OnLevelSelectionPlayButtonClick() {}
engine::Routine MainMenu::ShowAdOnPlayClick() { co_return; }
engine::Routine MainMenu::ShowAdOnModePlayClick() { co_return; }
engine::Routine MainMenu::Loading() { co_return; }

}  // namespace game
