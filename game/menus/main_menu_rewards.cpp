// SCAFFOLD: empty bodies so that the menu links while this panel is being built.
#include "game/menus/main_menu.h"

namespace game {

void MainMenu::CheckDailyReward() {}
void MainMenu::OnDailyRewardButtonClick() {}
void MainMenu::OnFreeCoinsBtnClick() {}
void MainMenu::OnFreeCoinsYesNoBtnClick(const std::string&) {}
void MainMenu::GiveRewardAfterRewardedVideoAd() {}
void MainMenu::OnSkipRewardedInterBtnClick() {}
void MainMenu::GiveRewardAfterRewardedInterAd() {}
void MainMenu::ShowNoAdNotification() {}
engine::Routine MainMenu::ShowRewardedInterstitialPopup() { co_return; }

}  // namespace game
