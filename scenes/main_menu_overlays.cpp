// What opens over the menu's panels: the notifications, the menu's loading screen and the exit
// dialog; and the keys that go back, confirm and step round the garage's stand.
#include <string>

#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_keys.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/crosspromo/cp_interstitial_ad.h"
#include "game/level/key_actions.h"
#include "game/menus/key_bindings_menu.h"
#include "game/menus/main_menu.h"
#include "game/ui/ui_action_manager.h"
#include "scenes/main_menu_shell.h"
#include "scenes/play_screen_parts.h"

namespace scenes::main_menu {
namespace {

using namespace scenes::play_screen;
using engine::UiColor;

// Builds the menu's topmost layers and the keyboard control over them. The builders hang hidden
// objects under the canvas and store references to them in the menu's fields, so the menu can
// show, fill or move them later. The key binding then reads those fields into an ordered list of
// panels, so it has to run after the builders that assign them. Buttons and keys name their
// handlers as text, so a renamed handler must change in both places.
constexpr UiColor kLoadingBackdrop{0.05f, 0.08f, 0.13f, 1.0f};
constexpr UiColor kRoad{0.22f, 0.24f, 0.28f, 1.0f};
constexpr UiColor kBusYellow{0.96f, 0.70f, 0.12f, 1.0f};
constexpr UiColor kBusGlass{0.16f, 0.28f, 0.42f, 1.0f};
constexpr UiColor kTyre{0.08f, 0.08f, 0.09f, 1.0f};
constexpr UiColor kRefusal{1.0f, 0.55f, 0.45f, 1.0f};  // the title of a notice that says no

// A card that pops up from nothing each time it is shown.
void PopIn(engine::RectTransform& card) {
    // The card starts without width or height, and nothing else here enlarges it: it stays
    // invisible until the action component added next scales it up.
    card.Object().SetLocalScale({0.0f, 0.0f, 1.0f});
    card.Object().AddComponent<game::UIActionManager>().actionType = game::ActionType::SCALEONE;
}

// A notification: a hidden card of `name` with a title and a line under it; `titleText` and
// `lineText`, when given, get the two labels for a notification that fills them in as it shows.
engine::GameObject& Notice(engine::World& world, engine::GameObject& popup, const std::string& name, const std::string& title,
                           const std::string& line, UiColor titleColour, engine::Ref<engine::Text>* titleText = nullptr,
                           engine::Ref<engine::Text>* lineText = nullptr) {
    engine::RectTransform& card = Plate(world, name, popup, {{0.5f, 0.5f}, {0, 40}, {1060, 320}}, kCardColour);
    PopIn(card);
    engine::RectTransform& top = Rect(world, name + "Title", card.Object(), {{0.5f, 1}, {0, -40}, {1000, 120}, {0.5f, 1}});
    engine::Text& heading = Label(world, name + "Text", top.Object(), title, 70, engine::TextAnchor::MiddleCenter, titleColour);
    heading.bold = true;
    engine::RectTransform& under = Rect(world, name + "Line", card.Object(), {{0.5f, 0}, {0, 50}, {1000, 80}, {0.5f, 0}});
    engine::Text& below = Label(world, name + "LineText", under.Object(), line, 46);
    // Null keeps the wording given here; a caller passes a reference only for a label that is to
    // be rewritten later.
    if (titleText) *titleText = engine::RefTo(&heading);
    if (lineText) *lineText = engine::RefTo(&below);
    card.Object().SetActive(false);
    return card.Object();
}

// The loading screen's bus: a yellow body, a band of windows and two wheels.
engine::RectTransform& BusPicture(engine::World& world, engine::GameObject& road) {
    // The bus's middle is 78 above the road's and half its height is 48, so its lower edge is at
    // 30, the top of the 60-unit road. The wheels reach 14 units lower and so stand on the road.
    engine::RectTransform& bus = Rect(world, "BusIcon", road, {{0.5f, 0.5f}, {0, 78}, {230, 96}});
    Plate(world, "BusIconBody", bus.Object(), {{0.5f, 0.5f}, {0, 6}, {230, 84}}, kBusYellow);
    Plate(world, "BusIconWindows", bus.Object(), {{0.5f, 0.5f}, {-10, 20}, {190, 30}}, kBusGlass);
    Plate(world, "BusIconStripe", bus.Object(), {{0.5f, 0.5f}, {0, -14}, {230, 10}}, kRed);
    Plate(world, "BusIconWindscreen", bus.Object(), {{1, 0.5f}, {-4, 18}, {22, 40}, {1, 0.5f}}, kBusGlass);
    for (float x : {-70.0f, 72.0f}) Plate(world, "BusIconWheel", bus.Object(), {{0.5f, 0.5f}, {x, -38}, {48, 48}}, kTyre, DiscTexture());
    // The picture is decoration, so its images let taps through. This runs after the plates are
    // made, because it changes only images that already exist.
    for (auto* image : bus.Object().GetComponentsInChildren<engine::Image>(true)) image->raycastTarget = false;
    return bus;
}

}  // namespace

void BuildNotifications(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu) {
    engine::GameObject& popup = ModalPanel(world, "PopupPanel", canvas);
    menu.PopupPanel = engine::RefTo(&popup);
    menu.NewBusUnlocked = engine::RefTo(&Notice(world, popup, "NewBusUnlocked", "NEW BUS UNLOCKED!", "It is yours: drive it now.", kAccent));
    menu.EarnedCoins = engine::RefTo(&Notice(world, popup, "EarnedCoins", "+300 COINS", "Added to your coins.", kAccent));
    menu.NoAd = engine::RefTo(&Notice(world, popup, "NoAd", "NO VIDEO RIGHT NOW", "Please try again in a moment.", kRefusal));
    // The null leaves this title fixed; only the label under it is handed to the menu.
    menu.NotEnoughCoins = engine::RefTo(
        &Notice(world, popup, "NotEnoughCoins", "NOT ENOUGH COINS", "You need more coins.", kRefusal, nullptr, &menu.NotEnoughCoinsText));
    menu.LevelLocked = engine::RefTo(
        &Notice(world, popup, "LevelLocked", "LEVEL IS LOCKED", "Finish the level before it.", kRefusal, &menu.LevelLockedTitle, &menu.LevelLockedText));
    menu.LinkNotOpened = engine::RefTo(
        &Notice(world, popup, "LinkNotOpened", "LINK NOT OPENED", "No web browser could be started.", kRefusal));
}

void BuildMenuLoadingScreen(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu) {
    // The empty place gives no useful size; stretching to the parent does. An alpha of 1 hides the
    // panels drawn before it.
    engine::RectTransform& panel = Plate(world, "LoadingPanel", canvas, {}, kLoadingBackdrop);
    panel.StretchToParent();
    engine::GameObject& loading = panel.Object();
    menu.LoadingPanel = engine::RefTo(&loading);
    engine::RectTransform& title = Rect(world, "LoadingTitle", loading, {{0.5f, 0.5f}, {0, 250}, {1200, 130}});
    Label(world, "LoadingTitleText", title.Object(), "LOADING", 96, engine::TextAnchor::MiddleCenter, kAccent).bold = true;
    // The road the bus picture drives along, above the big banner in the bottom-left corner.
    engine::RectTransform& road = Plate(world, "LoadingRoad", loading, {{0.5f, 0.5f}, {0, 20}, {1560, 60}}, kRoad);
    // Dashes are placed by their left edge: the last starts at 40 + 130 × 11 = 1470 and ends at
    // 1534, inside the 1560-unit road. Keep that end in range when changing the count or the step.
    for (int i = 0; i < 12; ++i)
        Plate(world, "LoadingRoadLine", road.Object(), {{0, 0.5f}, {40.0f + 130.0f * static_cast<float>(i), 0}, {64, 8}, {0, 0.5f}},
              {0.9f, 0.9f, 0.9f, 0.8f});
    engine::RectTransform& bus = BusPicture(world, road.Object());
    menu.BusIcon = engine::RefTo(&bus);
    menu.BusStartPos = -700.0f;
    menu.BusEndPos = 700.0f;
    menu.BusSpeed = 2.0f;  // the counter's 20 steps of 0.1 s
    // Only x is set, so the bus keeps its height above the road. As a child of the road it counts
    // x from the road's middle, which makes the drive 1400 units long.
    bus.anchoredPosition.x = menu.BusStartPos;
    engine::RectTransform& counter = Rect(world, "LoadingPercentage", loading, {{0.5f, 0.5f}, {0, -140}, {600, 110}});
    engine::Text& percent = Label(world, "LoadingPercentageText", counter.Object(), "0%", 80);
    percent.bold = true;
    menu.LoadingPercentageText = engine::RefTo(&percent);
    loading.SetActive(false);
}

void BuildExitDialog(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu) {
    engine::GameObject& panel = ModalPanel(world, "ExitPanel", canvas);
    menu.ExitPanel = engine::RefTo(&panel);
    engine::RectTransform& card = Card(world, "ExitCard", panel, {980, 560}, "LEAVE THE GAME?");
    PopIn(card);
    engine::RectTransform& line = Rect(world, "ExitMessage", card.Object(), {{0.5f, 1}, {0, -170}, {900, 80}, {0.5f, 1}});
    Label(world, "ExitMessageText", line.Object(), "Your coins and buses are saved.", 46);
    // The caption is empty because the label is made separately below, which gives the menu a
    // reference to the text. The buttons' middles are 440 apart and each is 380 wide, leaving 60
    // between them.
    engine::Button& yes = MakeButton(world, "YesButtonOnLoading", card.Object(), {{0.5f, 0}, {-220, 60}, {380, 150}, {0.5f, 0}}, kRed, "");
    Bind(yes, menu, "OnExitYesNoButtonClick", "Yes");
    menu.YesButtonOnLoading = engine::RefTo(&yes);
    engine::Text& label = Label(world, "TimerOnYesButton", yes.Object(), "YES", 58);
    label.bold = true;
    menu.TimerOnYesButton = engine::RefTo(&label);
    engine::Button& no = MakeButton(world, "OnExitYesNoButtonClick", card.Object(), {{0.5f, 0}, {220, 60}, {380, 150}, {0.5f, 0}},
                                    kGreen, "NO", 58);
    Bind(no, menu, "OnExitYesNoButtonClick", "No");
}

// The layers copy the menu's references as they stand at this call, so a panel assigned afterwards
// would be missing from its layer.
void BindMenuKeys(engine::World&, engine::GameObject& canvas, game::MainMenu& menu) {
    // Each layer holds a panel, the call for going back and the call for confirming; an empty
    // string names no call. Position in the list decides which shown panel gets the keys, so a new
    // panel must be entered where it is drawn.
    auto& keys = canvas.AddComponent<engine::PanelKeys>();
    // Topmost first, as they are drawn.
    keys.layers = {
        {menu.ExitPanel, "OnExitYesNoButtonClick(No)", "OnExitYesNoButtonClick(Yes)"},
        {menu.LoadingPanel, "", ""},
        {menu.PopupPanel, "", ""},
        {menu.RewardedInterPopup, "OnSkipRewardedInterBtnClick", ""},
        {menu.FreeCoinsPanel, "OnFreeCoinsYesNoBtnClick(No)", "OnFreeCoinsYesNoBtnClick(Yes)"},
        {menu.DailyRewardPanel, "OnBackClick(DailyReward)", ""},
        {menu.SettingsPanel, "OnBackClick(Settings)", ""},
        {menu.CityLevelsPanel, "OnBackClick(Levels)", ""},
        {menu.SnowLevelsPanel, "OnBackClick(Levels)", ""},
        {menu.GreenLevelsPanel, "OnBackClick(Levels)", ""},
        {menu.ModeSelectionPanel, "OnBackClick(ModeSelection)", "OnModesSelectionPlayClick"},
        {menu.BusSelectionPanel, "OnBackClick(BusSelection)", "OnBusSelectionPlayClick"},
        {menu.MainMenuPanel, "OnExitButtonClick", "OnMainMenuPlayClick"},
    };
    // The keys panel lies over the settings card while it shows.
    if (engine::GameObject* settings = menu.SettingsPanel.Get())
        if (const auto* keysMenu = settings->GetComponent<game::KeyBindingsMenu>())
            for (auto it = keys.layers.begin(); it != keys.layers.end(); ++it)
                if (it->panel == menu.SettingsPanel) {
                    // Inserting in front of the settings layer makes going back close the keys
                    // panel first and the settings on the next press.
                    keys.layers.insert(it, {keysMenu->KeyBindingsPanel, "OnBackClick(KeyBindings)", ""});
                    // The insertion can invalidate the iterator, so the loop must end here instead
                    // of stepping on.
                    break;
                }
    // The house promotion, when the scene has one, covers everything while it shows.
    if (const game::CPInterstitialAd* promotion = menu.CPInterAd.Get())
        keys.layers.insert(keys.layers.begin(), {promotion->AdHolder, "OnAdClose", ""});
    // The arrow keys step round the stand while the garage is the top panel.
    auto& arrows = canvas.AddComponent<game::KeyActions>();
    // The key actions outlive this function, so they hold references that are looked up at each
    // press, not its local variables.
    const engine::Ref<engine::PanelKeys> layers = engine::RefTo(&keys);
    const engine::Ref<engine::GameObject> garage = menu.BusSelectionPanel;
    auto step = [layers, garage](const char* handler) {
        // The handler is kept as a bare pointer: the string literals passed below last for the
        // whole program, but text from a temporary string would not.
        return [layers, garage, handler] {
            const engine::PanelKeys* panels = layers.Get();
            const engine::PanelKeys::Layer* top = panels ? panels->TopLayer() : nullptr;
            // With the settings open over the garage the top layer is the settings, so an arrow
            // press leaves the bus behind them unchanged.
            if (!top || !top->panel.Is(garage.Get())) return;
            // The key clicks the on-screen button, so both take the same path; without a shown
            // button for this handler the press does nothing.
            if (engine::Button* arrow = engine::FindShownButtonBelow(*garage, handler)) arrow->Click();
        };
    };
    arrows.bindings.push_back({engine::Key::Left, step("OnBusSelectionLeftArrowButtonClicked"), {}});
    arrows.bindings.push_back({engine::Key::Right, step("OnBusSelectionRightArrowButtonClicked"), {}});
}

}  // namespace scenes::main_menu
