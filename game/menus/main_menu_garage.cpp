// SCAFFOLD: empty bodies so that the menu links while this panel is being built.
#include "game/menus/main_menu.h"

namespace game {

void MainMenu::SetViewContents() {}
void MainMenu::ShowBusOnStand() {}
void MainMenu::HideBusOnStand() {}
void MainMenu::OnBusSelectionLeftArrowButtonClicked() {}
void MainMenu::OnBusSelectionRightArrowButtonClicked() {}
void MainMenu::UpdateBusIndex(int32_t) {}
void MainMenu::OnBuyBusButtonClicked() {}
void MainMenu::UnlockBus() {}
void MainMenu::OnTryBusWithVAButtonClicked() {}
void MainMenu::UnlockBusAfterAd() {}
void MainMenu::OnBusSelectionPlayClick() {}

}  // namespace game
