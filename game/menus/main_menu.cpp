#include "game/menus/main_menu.h"

namespace game {

engine::Ref<MainMenu> MainMenu::instance_;

MainMenu::MainMenu() = default;

// SCAFFOLD: empty bodies so that the menu links while the shell is being built.
void MainMenu::OnCreated() {}
void MainMenu::OnStarted() {}
void MainMenu::OnUpdate() {}
void MainMenu::SetData() {}
void MainMenu::OnBackClick(const std::string&) {}
void MainMenu::ShowNotification(const engine::Ref<engine::GameObject>&) {}
void MainMenu::HideNotifications() {}
void MainMenu::OnExitButtonClick() {}
void MainMenu::OnExitYesNoButtonClick(const std::string&) {}
void MainMenu::MoreGames() {}
void MainMenu::OnPrivacyClick() {}
void MainMenu::RateUs() {}
engine::Routine MainMenu::ExitWait() { co_return; }

}  // namespace game
