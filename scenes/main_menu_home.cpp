// The home panel: the title, the menu's buttons down the left, the links along the bottom and
// the big play button; and the coins bar over the home panel and the garage.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/menus/main_menu.h"
#include "game/ui/ui_action_manager.h"
#include "game/ui/ui_slide_in.h"
#include "scenes/crosspromo_views.h"
#include "scenes/main_menu_shell.h"
#include "scenes/play_screen_parts.h"

namespace scenes::main_menu {
namespace {

using namespace scenes::play_screen;
using engine::UiColor;

constexpr UiColor kOrange{0.93f, 0.50f, 0.12f, 1.0f};
constexpr UiColor kShadow{0.0f, 0.0f, 0.0f, 0.45f};
constexpr UiColor kCoinGold{1.0f, 0.80f, 0.20f, 1.0f};
constexpr UiColor kCoinEdge{0.80f, 0.55f, 0.08f, 1.0f};

engine::Button& MenuButton(engine::World& world, engine::GameObject& parent, game::MainMenu& menu, const std::string& handler,
                           Place place, UiColor colour, const std::string& caption, float fontSize,
                           const std::string& argument = "") {
    engine::Button& button = MakeButton(world, handler, parent, place, colour, caption, fontSize);
    Bind(button, menu, handler, argument);
    return button;
}

// A looping wobble that draws the eye, as on a phone game's main button.
void Pulse(engine::GameObject& widget) {
    auto& motion = widget.AddComponent<game::UIActionManager>();
    motion.actionType = game::ActionType::SHAKESCALE;
    motion.Duration = 1.6f;
    motion.Strength = 0.06f;
    motion.Vibrato = 6;
}

void SlideIn(engine::GameObject& widget, game::SlideType from) {
    auto& slide = widget.AddComponent<game::UI_SlideIn>();
    slide.slideType = from;
    slide.smooth = 0.16f;
}

// The title ends before the middle of the top edge, where the standing ad banner sits.
void Title(engine::World& world, engine::GameObject& home) {
    engine::RectTransform& block = Rect(world, "TitleBlock", home, {{0, 1}, {70, -30}, {900, 256}, {0, 1}});
    engine::RectTransform& shadow = Rect(world, "GameTitleShadow", block.Object(), {{0, 1}, {6, -26}, {890, 150}, {0, 1}});
    Label(world, "GameTitleShadowText", shadow.Object(), "BUSLINE", 112, engine::TextAnchor::MiddleLeft, kShadow).bold = true;
    engine::RectTransform& title = Rect(world, "GameTitle", block.Object(), {{0, 1}, {0, -20}, {890, 150}, {0, 1}});
    Label(world, "GameTitleText", title.Object(), "BUSLINE", 112, engine::TextAnchor::MiddleLeft, kAccent).bold = true;
    engine::RectTransform& line = Rect(world, "GameSubtitle", block.Object(), {{0, 1}, {8, -176}, {880, 64}, {0, 1}});
    Label(world, "GameSubtitleText", line.Object(), "BUS DRIVING SIMULATOR", 44, engine::TextAnchor::MiddleLeft).bold = true;
}

}  // namespace

void Coin(engine::World& world, engine::GameObject& parent, float x, float size) {
    engine::RectTransform& coin = Plate(world, "Coin", parent, {{0, 0.5f}, {x, 0}, {size, size}}, kCoinGold, DiscTexture());
    coin.Object().GetComponent<engine::Image>()->raycastTarget = false;
    engine::RectTransform& edge = Plate(world, "CoinEdge", coin.Object(), {{0.5f, 0.5f}, {0, 0}, {size * 0.74f, size * 0.74f}},
                                        kCoinEdge, RingTexture());
    edge.Object().GetComponent<engine::Image>()->raycastTarget = false;
}

void BuildHomePanel(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu) {
    engine::RectTransform& panel = engine::CreateUiObject(world, "MainMenuPanel", canvas);
    panel.StretchToParent();
    engine::GameObject& home = panel.Object();
    menu.MainMenuPanel = engine::RefTo(&home);
    Title(world, home);

    engine::RectTransform& column = Rect(world, "HomeButtons", home, {{0, 1}, {70, -330}, {480, 400}, {0, 1}});
    SlideIn(column.Object(), game::SlideType::FromLeft);
    MenuButton(world, column.Object(), menu, "OnDailyRewardButtonClick", {{0, 1}, {0, 0}, {480, 112}, {0, 1}}, kOrange,
               "DAILY REWARD", 46);
    MenuButton(world, column.Object(), menu, "OnFreeCoinsBtnClick", {{0, 1}, {0, -140}, {480, 112}, {0, 1}}, kGreen,
               "FREE COINS", 46);
    MenuButton(world, column.Object(), menu, "OnSettingsClick", {{0, 1}, {0, -280}, {480, 112}, {0, 1}}, kBlue, "SETTINGS", 46);

    // Short enough to leave the play button its corner on a 5:4 screen too.
    engine::RectTransform& links = Rect(world, "HomeLinks", home, {{0, 0}, {70, 50}, {860, 96}, {0, 0}});
    MenuButton(world, links.Object(), menu, "MoreGames", {{0, 0}, {0, 0}, {270, 96}, {0, 0}}, kGrey, "MORE GAMES", 30);
    MenuButton(world, links.Object(), menu, "OnPrivacyClick", {{0, 0}, {288, 0}, {190, 96}, {0, 0}}, kGrey, "PRIVACY", 30);
    MenuButton(world, links.Object(), menu, "RateUs", {{0, 0}, {496, 0}, {190, 96}, {0, 0}}, kGrey, "RATE US", 30);
    MenuButton(world, links.Object(), menu, "OnExitButtonClick", {{0, 0}, {704, 0}, {156, 96}, {0, 0}}, kRed, "EXIT", 30);

    engine::Button& play = MenuButton(world, home, menu, "OnMainMenuPlayClick", {{1, 0}, {-80, 70}, {540, 190}, {1, 0}}, kGreen,
                                      "PLAY", 104);
    Pulse(play.Object());
}

void BuildHomePromotionBanners(engine::World& world, game::MainMenu& menu) {
    engine::GameObject* home = menu.MainMenuPanel.Get();
    if (!home) return;
    // An app icon at the right, between the coins and the play button; a small rectangle at the
    // left, between the settings button and the links. Each stays hidden until its picture comes.
    BuildCrossPromoBanner(world, *home, game::BannerAdType::Icon, {{1, 0.5f}, {-80, 40}, kIconBannerSize, {1, 0.5f}});
    BuildCrossPromoBanner(world, *home, game::BannerAdType::Rect, {{0, 0}, {70, 172}, {360, 180}, {0, 0}});
}

void BuildCoinsBar(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu) {
    engine::RectTransform& bar = Plate(world, "CoinsBar", canvas, {{1, 1}, {-60, -45}, {510, 104}, {1, 1}}, kPlateColour);
    bar.Object().GetComponent<engine::Image>()->raycastTarget = false;
    Coin(world, bar.Object(), 58, 78);
    engine::RectTransform& amount = Rect(world, "CoinsAmount", bar.Object(), {{0, 0.5f}, {106, 0}, {380, 104}, {0, 0.5f}});
    // Room for the ten digits of the largest balance.
    engine::Text& cash = Label(world, "TotalCash", amount.Object(), "0", 52, engine::TextAnchor::MiddleRight);
    cash.bold = true;
    menu.TotalCash = engine::RefTo(&cash);
}

}  // namespace scenes::main_menu
