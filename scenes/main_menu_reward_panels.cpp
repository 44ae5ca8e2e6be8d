// The free-coins offer (yes / no) and the rewarded-interstitial popup with its countdown and
// skip button: cards over whatever shows, with a coin picture that keeps moving.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menus/main_menu.h"
#include "game/ui/ui_action_manager.h"
#include "game/ui/ui_slide_in.h"
#include "scenes/main_menu_panel_kit.h"
#include "scenes/main_menu_panels.h"
#include "scenes/play_screen_parts.h"

namespace scenes::main_menu {
namespace {

using engine::GameObject;
using engine::UiVec2;
using play_screen::Label;

constexpr UiVec2 kCardSize{1040, 640};
// The yes and no buttons stand 200 to either side of the middle, so this width leaves 60 between
// them; at 400 they would touch.
constexpr UiVec2 kCardButton{340, 130};

// A centred card with its title, sliding down into place each time its panel opens.
GameObject& OfferCard(engine::World& world, GameObject& panel, const std::string& name, const std::string& title) {
    engine::RectTransform& card = play_screen::Card(world, name, panel, kCardSize, title);
    card.anchoredPosition = {0, 0};  // these offers come without the big banner: centred
    // Replaces the texture the card came with. 260×160 is a quarter of kCardSize and radius 8
    // becomes 32 units on screen, so a new card size needs new numbers here, or the corners
    // stretch.
    card.Object().GetComponent<engine::Image>()->texture = RoundedTexture(260, 160, 8);
    auto& slide = card.Object().AddComponent<game::UI_SlideIn>();
    slide.slideType = game::SlideType::FromTop;
    slide.smooth = 0.25f;
    return card.Object();
}

// A gold coin with a shine, gently wobbling.
void Coin(engine::World& world, GameObject& card, UiVec2 position) {
    // Hung from the card's top edge by its own top: at y -150 the coin covers 150 to 300 below
    // that edge, and the messages start from there.
    auto& coin = play_screen::Plate(world, "Coin", card, {{0.5f, 1}, position, {150, 150}, {0.5f, 1}},
                                    {0.96f, 0.72f, 0.1f, 1}, play_screen::DiscTexture());
    // The coin is only a picture, so it and its rim leave taps to what lies under them.
    coin.Object().GetComponent<engine::Image>()->raycastTarget = false;
    // The rim and the value are children of the coin, so the wobble on the coin's scale carries
    // them along. At 118 in 150 the rim leaves 16 units of darker gold all round.
    auto& rim = play_screen::Plate(world, "CoinRim", coin.Object(), {{0.5f, 0.5f}, {0, 0}, {118, 118}},
                                   {1.0f, 0.86f, 0.35f, 1}, play_screen::RingTexture());
    rim.Object().GetComponent<engine::Image>()->raycastTarget = false;
    Label(world, "CoinValue", coin.Object(), "300", 40, engine::TextAnchor::MiddleCenter, {0.45f, 0.28f, 0.02f, 1}).bold = true;
    auto& wobble = coin.Object().AddComponent<game::UIActionManager>();
    wobble.actionType = game::ActionType::SHAKESCALE;
    wobble.Strength = 0.06f;
    wobble.Vibrato = 5;
}

void Message(engine::World& world, GameObject& card, const std::string& name, const std::string& text, float y,
             float fontSize, engine::UiColor colour) {
    // The width leaves 60 units free at either side of the card. `y` is the distance of the text's
    // top from the card's top, negative downwards.
    auto& rect = play_screen::Rect(world, name, card, {{0.5f, 1}, {0, y}, {kCardSize.x - 120, 80}, {0.5f, 1}});
    Label(world, name + "Text", rect.Object(), text, fontSize, engine::TextAnchor::MiddleCenter, colour);
}

void BuildFreeCoinsPanel(engine::World& world, GameObject& canvas, game::MainMenu& menu) {
    GameObject& panel = play_screen::ModalPanel(world, "FreeCoinsPanel", canvas);
    // The reference is what the menu opens and closes the offer by, and what BindMenuKeys later
    // copies into its key table.
    menu.FreeCoinsPanel = engine::RefTo(&panel);
    GameObject& card = OfferCard(world, panel, "FreeCoinsCard", "FREE COINS");
    Coin(world, card, {0, -150});
    // Placed 20 below the coin and 80 high, it ends 400 below the card's top. The buttons begin at
    // 640 - 50 - 130 = 460, so there is room for one line only.
    Message(world, card, "FreeCoinsMessage", "Watch a short video and earn 300 coins!", -320, 44, engine::UiColor::White());
    // MenuButton names the button after its call, "OnFreeCoinsYesNoBtnClick(Yes)", the same text
    // the key table uses for this panel. Changing the argument here means changing it there.
    MenuButton(world, card, menu, "OnFreeCoinsYesNoBtnClick", "Yes", {{0.5f, 0}, {-200, 50}, kCardButton, {0.5f, 0}},
               play_screen::kGreen, "YES", 56);
    MenuButton(world, card, menu, "OnFreeCoinsYesNoBtnClick", "No", {{0.5f, 0}, {200, 50}, kCardButton, {0.5f, 0}},
               play_screen::kRed, "NO", 56);
}

void BuildRewardedInterPopup(engine::World& world, GameObject& canvas, game::MainMenu& menu) {
    GameObject& panel = play_screen::ModalPanel(world, "RewardedInterPopup", canvas);
    menu.RewardedInterPopup = engine::RefTo(&panel);
    GameObject& card = OfferCard(world, panel, "RewardedInterCard", "BONUS COINS");
    Coin(world, card, {0, -150});
    Message(world, card, "RewardedInterMessage", "Watch this video and earn 300 coins!", -300, 44,
            engine::UiColor::White());
    // The countdown has a rect of its own, since its text changes while the message above it
    // stays. It ends 446 below the card's top, and the skip button starts at 640 - 36 - 130 = 474.
    auto& timer = play_screen::Rect(world, "RewardedInterTimer", card, {{0.5f, 1}, {0, -376}, {kCardSize.x - 120, 70}, {0.5f, 1}});
    // The text is only what stands here at the start; the menu gets a reference to the label below
    // so that it can write the remaining seconds.
    engine::Text& text = Label(world, "RewardedInterTimerText", timer.Object(), "Video will show in 05", 46,
                               engine::TextAnchor::MiddleCenter, play_screen::kAccent);
    text.bold = true;
    menu.RewardedInterTimerText = engine::RefTo(&text);
    MenuButton(world, card, menu, "OnSkipRewardedInterBtnClick", "", {{0.5f, 0}, {0, 36}, kCardButton, {0.5f, 0}},
               play_screen::kGrey, "SKIP", 52);
}

}  // namespace

void BuildRewardPanels(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu) {
    // Built first, so the rewarded popup draws over it if both are open. The key table lists the
    // popup before this panel for the same reason, and the two orders must stay in step.
    BuildFreeCoinsPanel(world, canvas, menu);
    BuildRewardedInterPopup(world, canvas, menu);
}

}  // namespace scenes::main_menu
