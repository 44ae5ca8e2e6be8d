#include "scenes/main_menu_scene.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input.h"
#include "game/crosspromo/cp_interstitial_ad.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_buttons.h"
#include "game/menus/menu_stage.h"
#include "scenes/main_menu_panels.h"
#include "scenes/crosspromo_views.h"
#include "scenes/main_menu_shell.h"
#include "scenes/play_screen.h"
#include "scenes/run_services.h"

namespace scenes {

namespace main_menu {

void Bind(engine::Button& button, game::MainMenu& menu, const std::string& handler, const std::string& argument) {
    if (!game::BindMenuButton(button, menu, handler, argument))
        engine::Log("main menu scene: '" + button.Object().Name() + "' is not bound");
}

}  // namespace main_menu

void BuildMainMenuScene(engine::World& world) {
    BuildRunServices(world);  // a second copy of each destroys itself when the run has them

    // The controller waits hidden until every field is set; showing it creates it.
    engine::GameObject& menuObject = world.CreateObject("MainMenu", nullptr, false);
    auto& menu = menuObject.AddComponent<game::MainMenu>();
    main_menu::BuildMenuStage(world, menu);

    engine::Canvas& canvas = engine::CreateCanvas(world, "MainMenuCanvas");
    canvas.sortOrder = kPlayScreenSortOrder;  // above the 3D view, below the ad service's notice
    canvas.Object().AddComponent<engine::UiInput>();
    engine::GameObject& root = canvas.Object();

    // Drawing order: later is on top.
    main_menu::BuildHomePanel(world, root, menu);
    main_menu::BuildGaragePanel(world, root, menu);
    main_menu::BuildCoinsBar(world, root, menu);
    main_menu::BuildModeAndLevelPanels(world, root, menu);
    main_menu::BuildSettingsPanel(world, root, menu);
    main_menu::BuildDailyRewardPanel(world, root, menu);
    // The rewarded-interstitial offer counts down: above the calendar that may open meanwhile.
    main_menu::BuildRewardPanels(world, root, menu);
    main_menu::BuildNotifications(world, root, menu);
    main_menu::BuildMenuLoadingScreen(world, root, menu);
    main_menu::BuildExitDialog(world, root, menu);
    // The house promotion draws on a canvas of its own above all of these; hidden until ready.
    menu.CPInterAd = engine::RefTo(&BuildCrossPromoInterstitial(world, root));
    main_menu::BuildHomePromotionBanners(world, menu);
    main_menu::BindMenuKeys(world, root, menu);

    if (game::MenuOpener::GameStateReady()) {
        menuObject.SetActive(true);
    } else {
        // Opened straight from the command line: the game state starts in this scene's first frame.
        world.CreateObject("MenuOpener").AddComponent<game::MenuOpener>().target = engine::RefTo(&menuObject);
    }
}

}  // namespace scenes
