// The "MainMenu" scene as the game builds it, headless: opened straight from the command line it
// waits for the game state, then every field of its shell and garage is set and named; the
// buttons are bound and named after what they call, the layout holds in several window shapes,
// taps reach the buttons, and the keys go back, confirm and step round the stand.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/crosspromo/cp_interstitial_ad.h"
#include "game/menus/key_bindings_menu.h"
#include "game/menus/main_menu.h"
#include "game/state/game_manager.h"
#include "packages/mobileads/mobile_ads.h"
#include "packages/vehicle/key_bindings.h"
#include "packages/vehicle/vehicle_presets.h"
#include "scene_services.h"
#include "scenes/game_scenes.h"
#include "scenes/bus_prefab.h"
#include "scenes/main_menu_scene.h"

namespace {

using engine::GameObject;
using engine::UiRect;

// The fixed step of these tests: 60 frames are one second, so the frame counts below can be read
// as times.
constexpr double kFrame = 1.0 / 60.0;

// Runs the real scenes in a headless world. The services base supplies the window, store, input
// and platform that tests change directly; the constructor adds the systems and registers the
// scenes; Open() then loads the menu and leaves the home panel uncovered. Tests that care about
// the first frames load the scene themselves instead.
class MainMenuSceneTest : public ::testing::Test, protected test::SceneServices {
protected:
    std::optional<engine::World> world;
    // Not owned. Loading the scene again creates another menu, after which this must be fetched
    // anew from Instance() before it is used.
    game::MainMenu* menu = nullptr;

    MainMenuSceneTest() : SceneServices(1920, 1080) {
        world.emplace();
        world->CreateSystem<engine::PhysicsWorld>();
        mobileads::NetworkSettings network;
        // No ad request is filled, so the tests run the same way each time and take the paths for
        // a missing ad.
        network.fillRate = 0.0;
        world->CreateSystem<mobileads::MobileAds>(network);
        ProvideTo(*world);
        scenes::RegisterGameScenes(*world);
    }
    // Runs before the members and the services base are destroyed, so the world shuts down while
    // the services it was given still exist.
    ~MainMenuSceneTest() override { world->Shutdown(); }

    void Open() {
        ASSERT_TRUE(world->LoadSceneNow(scenes::kMainMenuScene));
        // A second and a half: enough for the menu to wait for the game state and for the calendar
        // to open a second later.
        Frames(90);
        menu = game::MainMenu::Instance();
        ASSERT_NE(menu, nullptr);
        // A first visit has the first day's prize to claim: the calendar opened by itself a
        // second in. Closed here, so that the tests below see the home panel.
        ASSERT_TRUE(Shown(menu->DailyRewardPanel));
        menu->OnBackClick("DailyReward");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kFrame);
    }
    void Key(engine::Key key) {
        // Press and release each get an input frame of their own, so the game sees one key going
        // down and then up. The half second after the release lets the panels react before the
        // caller checks them.
        input.BeginFrame();
        input.SetKey(key, true);
        world->Step(kFrame);
        input.BeginFrame();
        input.SetKey(key, false);
        Frames(30);
    }
    // An unset reference counts as hidden, and so does an object that is active itself but lies in
    // a hidden panel.
    bool Shown(const engine::Ref<GameObject>& o) const { return o && o->ActiveInHierarchy(); }
    // Collects plain pointers first, so that a caller can tap or hide things without walking the
    // world's object list at the same time. They are valid only while their objects live.
    std::vector<engine::Button*> ShownButtons() const {
        std::vector<engine::Button*> out;
        for (const auto& o : world->Objects())
            if (auto* b = o->GetComponent<engine::Button>(); b && b->IsActiveAndEnabled()) out.push_back(b);
        return out;
    }
};

template <class T>
const std::string& NameOf(const engine::Ref<T>& ref) {
    return ref->Object().Name();
}

TEST_F(MainMenuSceneTest, OpenedDirectlyItWaitsForTheGameStateAndSetsAndNamesEveryField) {
    // Loaded without Open(), which would step past the moment checked next: the scene is there and
    // the menu is not.
    ASSERT_TRUE(world->LoadSceneNow(scenes::kMainMenuScene));
    EXPECT_EQ(game::MainMenu::Instance(), nullptr) << "not before the game state has its catalogue";
    Frames(90);
    menu = game::MainMenu::Instance();
    ASSERT_NE(menu, nullptr);

    // Component fields are turned into the objects that carry them. An unset one gives null here,
    // so the loop can report it by name instead of failing on the dereference.
    const struct {
        const char* name;
        GameObject* object;
    } fields[] = {
        {"MainMenuPanel", menu->MainMenuPanel.Get()},
        {"BusSelectionPanel", menu->BusSelectionPanel.Get()},
        {"TotalCash", menu->TotalCash ? &menu->TotalCash->Object() : nullptr},
        {"BusPriceText", menu->BusPriceText ? &menu->BusPriceText->Object() : nullptr},
        {"PlayButtonOnBusSelection", menu->PlayButtonOnBusSelection.Get()},
        {"BuyPopupOnTruckSelection", menu->BuyPopupOnTruckSelection.Get()},
        {"BusSpeedFillBar", menu->BusSpeedFillBar ? &menu->BusSpeedFillBar->Object() : nullptr},
        {"BusBrakeFillBar", menu->BusBrakeFillBar ? &menu->BusBrakeFillBar->Object() : nullptr},
        {"BusGripFillBar", menu->BusGripFillBar ? &menu->BusGripFillBar->Object() : nullptr},
        {"PopupPanel", menu->PopupPanel.Get()},
        {"NewBusUnlocked", menu->NewBusUnlocked.Get()},
        {"EarnedCoins", menu->EarnedCoins.Get()},
        {"NoAd", menu->NoAd.Get()},
        {"LoadingPanel", menu->LoadingPanel.Get()},
        {"LoadingPercentageText", menu->LoadingPercentageText ? &menu->LoadingPercentageText->Object() : nullptr},
        {"BusIcon", menu->BusIcon ? &menu->BusIcon->Object() : nullptr},
        {"ExitPanel", menu->ExitPanel.Get()},
        {"YesButtonOnLoading", menu->YesButtonOnLoading ? &menu->YesButtonOnLoading->Object() : nullptr},
        {"TimerOnYesButton", menu->TimerOnYesButton ? &menu->TimerOnYesButton->Object() : nullptr},
    };
    for (const auto& f : fields) {
        ASSERT_NE(f.object, nullptr) << f.name;
        EXPECT_EQ(f.object->Name(), f.name);
        // Searches hidden objects too and must come back with the field's own object, so that
        // scripts which look it up by name reach the same one.
        EXPECT_EQ(world->FindObject(f.name, true), f.object) << f.name << " is the one object of its name";
    }
    for (const auto* bar : {&menu->BusSpeedFillBar, &menu->BusBrakeFillBar, &menu->BusGripFillBar})
        EXPECT_EQ((*bar)->type, engine::Image::Type::Filled);
    EXPECT_LT(menu->BusStartPos, menu->BusEndPos);
    EXPECT_GT(menu->BusSpeed, 0.0f);

    ASSERT_EQ(menu->Buses.size(), 4u);
    // Counts the visible buses, since checking the first one alone would not notice a second
    // standing inside it.
    int shown = 0;
    for (size_t i = 0; i < menu->Buses.size(); ++i) {
        EXPECT_EQ(menu->Buses[i]->Name(), "Bus" + std::to_string(i + 1));
        shown += menu->Buses[i]->ActiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(menu->Buses[0]->ActiveSelf()) << "the first bus of a new player";
    EXPECT_TRUE(Shown(menu->MainMenuPanel));
    EXPECT_FALSE(Shown(menu->BusSelectionPanel));
    EXPECT_EQ(menu->TotalCash->text, "100");
    menu->BusSelectionPanel->SetActive(true);
    Frames(1);
    EXPECT_EQ(world->FindObject("BusNameText")->GetComponent<engine::Text>()->text, "CITY BUS");
}

TEST_F(MainMenuSceneTest, ComingBackFromALevelCreatesTheMenuWithTheScene) {
    Open();
    ASSERT_TRUE(world->LoadSceneNow(scenes::kMainMenuScene));
    // No frame is stepped after the load. This time the game state already exists, so the menu
    // must be created together with its scene.
    EXPECT_NE(game::MainMenu::Instance(), nullptr);
    // The old pointer is only compared and not followed, because its menu went away with the
    // earlier scene.
    EXPECT_NE(game::MainMenu::Instance(), menu);
}

TEST_F(MainMenuSceneTest, EveryButtonIsBoundAndNamedAfterItsFieldOrHandler) {
    Open();
    // These two objects are named after the menu's field and not after the handler, so the rule
    // below accepts them separately.
    const std::set<std::string> fieldNames = {"PlayButtonOnBusSelection", "YesButtonOnLoading"};
    size_t checked = 0;
    // Home, garage, buy popup and exit dialog are shown together, which does not happen in play,
    // so that one pass over the shown buttons meets all of them.
    menu->BusSelectionPanel->SetActive(true);
    menu->BuyPopupOnTruckSelection->SetActive(true);
    menu->ExitPanel->SetActive(true);
    for (engine::Button* button : ShownButtons()) {
        // Buttons of other canvases are not bound by this naming rule and must not enter the
        // count.
        if (!button->Object().IsChildOf(*world->FindObject("MainMenuCanvas"))) continue;
        ASSERT_FALSE(button->ClickEntries().empty()) << button->Object().Name();
        const std::string& name = button->Object().Name();
        EXPECT_TRUE(fieldNames.count(name) || name == button->ClickEntries().front().handler) << name;
        ++checked;
    }
    // An exact count, so a button that is added or lost has to be noticed here: 8 + 6 + 2 = 16.
    EXPECT_EQ(checked, 16u) << "home 8, garage 6, exit dialog 2";
    // A name in brackets includes the argument, which is needed where several buttons share a
    // handler, such as Yes and No of the exit dialog.
    for (const char* call : {"OnMainMenuPlayClick", "OnSettingsClick", "OnDailyRewardButtonClick", "OnFreeCoinsBtnClick",
                             "MoreGames", "OnPrivacyClick", "RateUs", "OnExitButtonClick", "OnBackClick(BusSelection)",
                             "OnBusSelectionLeftArrowButtonClicked", "OnBusSelectionRightArrowButtonClicked",
                             "OnBusSelectionPlayClick", "OnBuyBusButtonClicked", "OnTryBusWithVAButtonClicked",
                             "OnExitYesNoButtonClick(Yes)", "OnExitYesNoButtonClick(No)"})
        EXPECT_NE(engine::FindButtonByNameOrCall(*world, call), nullptr) << call;
}

struct WindowCase {
    int width, height;
};

// The shown widgets of a panel that must not overlap one another, by name.
void ExpectApart(engine::World& world, const std::vector<const char*>& names, const char* where, const WindowCase& w) {
    std::vector<UiRect> rects;
    for (const char* name : names) {
        GameObject* o = world.FindObject(name);
        ASSERT_NE(o, nullptr) << name;
        rects.push_back(o->GetComponent<engine::RectTransform>()->Rect());
    }
    // Widgets are measured against the canvas and not the window, because their rectangles are in
    // canvas units.
    const engine::UiVec2 canvas = world.FindObject("MainMenuCanvas")->GetComponent<engine::RectTransform>()->Size();
    for (size_t i = 0; i < rects.size(); ++i) {
        const UiRect& a = rects[i];
        EXPECT_TRUE(a.XMin() >= 0 && a.YMin() >= 0 && a.XMax() <= canvas.x && a.YMax() <= canvas.y)
            << where << " " << w.width << "x" << w.height << ": " << names[i] << " leaves the screen";
        // Starts after `i`, so each pair is compared once: five widgets make ten pairs.
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const UiRect& b = rects[j];
            // Two rectangles overlap when they do so on both axes. The comparisons are strict, so
            // widgets that merely touch pass: one ending at x = 100 and one starting there give
            // 100 < 100, which is false.
            const bool overlap = a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax();
            EXPECT_FALSE(overlap) << where << " " << w.width << "x" << w.height << ": " << names[i] << " and " << names[j];
        }
    }
}

TEST_F(MainMenuSceneTest, ThePanelsLayOutInEveryWindowShape) {
    Open();
    for (const WindowCase w : {WindowCase{1920, 1080}, WindowCase{1280, 720}, WindowCase{2560, 1080}, WindowCase{1440, 1080}, WindowCase{1280, 1024},
                               WindowCase{800, 600}}) {
        // Resizes the window of the running world, so each shape is reached from the one before,
        // as when a player drags the window.
        screen.widthPx = w.width;
        screen.heightPx = w.height;
        menu->BusSelectionPanel->SetActive(false);
        menu->MainMenuPanel->SetActive(true);
        // Two seconds for the layout to come to rest in the new shape before it is measured.
        Frames(120);
        ExpectApart(*world, {"TitleBlock", "HomeButtons", "HomeLinks", "OnMainMenuPlayClick", "CoinsBar"}, "home", w);
        menu->MainMenuPanel->SetActive(false);
        menu->BusSelectionPanel->SetActive(true);
        // A bus on the stand is either owned or for sale, so the play button and the buy popup
        // take turns. Each is checked against the rest of the garage, not against the other.
        for (bool locked : {false, true}) {
            menu->PlayButtonOnBusSelection->SetActive(!locked);
            menu->BuyPopupOnTruckSelection->SetActive(locked);
            Frames(120);
            ExpectApart(*world,
                        {"OnBackClick", "GarageTitle", "BusNamePlate", "OnBusSelectionLeftArrowButtonClicked",
                         "OnBusSelectionRightArrowButtonClicked", "BusStats",
                         locked ? "BuyPopupOnTruckSelection" : "PlayButtonOnBusSelection", "CoinsBar"},
                        "garage", w);
        }
    }
}

TEST_F(MainMenuSceneTest, EveryLabelFitsOnOneLineInItsRect) {
    Open();
    // The largest 32-bit signed number, ten digits wide. Texts are set by hand here to get the
    // widest case without having to play up to it.
    menu->TotalCash->text = "2147483647";  // the largest balance
    menu->BusPriceText->text = "12000";
    menu->TimerOnYesButton->text = "YES 05";
    // The longest texts the refusals fill in.
    menu->NotEnoughCoinsText->text = "You need 11999 more coins.";
    menu->LevelLockedTitle->text = "LEVEL 15 IS LOCKED";
    menu->LevelLockedText->text = "Finish level 14 to unlock it.";
    menu->BusSelectionPanel->SetActive(true);
    // From the first bus, one step left wraps round to the last of the four. The half second in
    // Key() also lets the garage fill in the new name.
    Key(engine::Key::Left);  // the longest name: DOUBLE DECKER
    size_t checked = 0;
    for (const char* panel : {"MainMenuPanel", "BusSelectionPanel", "CoinsBar", "PopupPanel", "LoadingPanel", "ExitPanel"}) {
        GameObject* root = world->FindObject(panel, true);
        ASSERT_NE(root, nullptr) << panel;
        // Includes labels that are hidden at the moment, such as those in the popups, as they are
        // laid out and can be measured all the same.
        for (engine::Text* label : root->GetComponentsInChildren<engine::Text>(true)) {
            const engine::TextLayout& layout = label->Layout();
            const engine::UiVec2 size = label->Object().GetComponent<engine::RectTransform>()->Size();
            // Fatal, since front() below needs at least one line.
            ASSERT_FALSE(layout.lines.empty()) << label->Object().Name();
            EXPECT_EQ(layout.lines.size(), 1u) << label->Object().Name() << " '" << label->text << "' wraps";
            EXPECT_LE(layout.lines.front().width, size.x) << label->Object().Name();
            EXPECT_LE(layout.height, size.y) << label->Object().Name();
            ++checked;
        }
    }
    // Guards the loop itself: were the search to find no labels, each check inside it would pass
    // without having run.
    EXPECT_GE(checked, 30u);
}

TEST_F(MainMenuSceneTest, EveryKeyFitsOnOneLineInItsSlotOfTheKeysPanel) {
    Open();
    menu->OnSettingsClick();
    Frames(60);
    auto* keys = menu->SettingsPanel->GetComponent<game::KeyBindingsMenu>();
    ASSERT_NE(keys, nullptr);
    keys->OnKeyBindingsClick();
    Frames(2);
    // One slot serves for all the keys: its text is replaced in turn and measured again each time.
    engine::Text* slot = keys->KeyTexts[0][1].Get();
    ASSERT_NE(slot, nullptr);
    const engine::UiVec2 size = slot->Object().GetComponent<engine::RectTransform>()->Size();
    // Count is the end marker of the enumeration, so a key added later is measured here without a
    // change to this test.
    for (size_t k = 0; k < static_cast<size_t>(engine::Key::Count); ++k) {
        slot->text = std::string(vehicle::KeyLabel(static_cast<engine::Key>(k)));
        const engine::TextLayout& layout = slot->Layout();
        ASSERT_EQ(layout.lines.size(), 1u) << slot->text << " wraps";
        EXPECT_LE(layout.lines.front().width, size.x) << slot->text;
    }
}

TEST_F(MainMenuSceneTest, TapsReachTheHomeButtonsAndTheExitDialogShieldsThem) {
    Open();
    for (engine::Button* button : ShownButtons())
        if (button->Object().IsChildOf(*menu->MainMenuPanel)) {
            // TapProblem answers with the reason why a tap would not arrive; an empty answer means
            // that nothing is in the way.
            EXPECT_EQ(engine::TapProblem(*world, *button), "") << button->Object().Name();
        }
    engine::Button* exit = engine::FindButtonByNameOrCall(*world, "OnExitButtonClick");
    // Taps the screen at the button's centre and does not call the handler, so the input path and
    // whatever lies on top are tested as well.
    ASSERT_TRUE(engine::TapCenter(*world, *exit->Object().GetComponent<engine::RectTransform>()));
    Frames(60);
    EXPECT_TRUE(Shown(menu->ExitPanel));
    EXPECT_NE(engine::TapProblem(*world, *exit), "") << "covered by the dialog";
    engine::Button* no = engine::FindButtonByNameOrCall(*world, "OnExitYesNoButtonClick(No)");
    EXPECT_EQ(engine::TapProblem(*world, *no), "");
}

TEST_F(MainMenuSceneTest, KeysGoBackConfirmAndStepRoundTheStand) {
    Open();
    Key(engine::Key::Escape);
    EXPECT_TRUE(Shown(menu->ExitPanel)) << "Escape on the home panel asks to leave";
    Key(engine::Key::Enter);
    EXPECT_FALSE(platform.QuitRequested()) << "Yes is still counting down";
    Key(engine::Key::Escape);
    EXPECT_FALSE(Shown(menu->ExitPanel));

    // Switches to the garage by hand, in place of the loading screen that the home panel's play
    // button runs.
    menu->MainMenuPanel->SetActive(false);
    menu->BusSelectionPanel->SetActive(true);
    Key(engine::Key::Right);
    EXPECT_EQ(menu->SelectedBusIndex, 1);
    // From bus 1 the first step left reaches 0, and the second wraps round to 3.
    Key(engine::Key::Left);
    Key(engine::Key::Left);
    EXPECT_EQ(menu->SelectedBusIndex, 3);
    // Wraps the other way, from 3 back to 0. The first bus belongs to a new player, so Enter can
    // play; on another bus there would be nothing to drive yet.
    Key(engine::Key::Right);
    Key(engine::Key::Enter);
    EXPECT_FALSE(Shown(menu->BusSelectionPanel)) << "Enter drives the owned bus on the stand";
    EXPECT_TRUE(Shown(menu->ModeSelectionPanel));
    Key(engine::Key::Escape);
    EXPECT_TRUE(Shown(menu->BusSelectionPanel)) << "Escape on the modes goes back to the garage";
    Key(engine::Key::Escape);
    EXPECT_FALSE(Shown(menu->BusSelectionPanel));
    EXPECT_TRUE(Shown(menu->MainMenuPanel));
}

}  // namespace

namespace {

// Where a stand model stands as seen by the camera: its world pose against the turntable's.
struct StandPose {
    engine::Vec3 offset;  // the bus's world position in the turntable's frame
    float yawDifference;  // degrees between the bus's heading and the turntable's
};

StandPose PoseOnTurntable(const GameObject& bus, const GameObject& turntable) {
    const engine::Vec3 offset = turntable.InverseTransformPoint(bus.Position());
    const engine::Vec3 busAhead = bus.Rotation().Rotate({0, 0, 1});
    const engine::Vec3 tableAhead = turntable.Rotation().Rotate({0, 0, 1});
    // Headings about the vertical axis, taken from the direction in which local +z points: 0 along
    // world +z, growing towards +x.
    const float yaw = std::atan2(busAhead.x, busAhead.z) - std::atan2(tableAhead.x, tableAhead.z);
    // Converts radians to degrees and folds the result into -180 to 180. Headings of 179 and -179
    // degrees differ by 358 as plain numbers, which becomes -2, the real angle between them.
    return {offset, std::remainder(yaw * 57.29578f, 360.0f)};
}

TEST_F(MainMenuSceneTest, TheBusStandsOnTheTurntableInTheFirstDrawnFrame) {
    // A player who drives the coach. Both ways in: straight from the command line (the menu
    // waits for the game state) and back from a level (the menu is created with its scene).
    store.SetInt("SelectedTruck", 2);
    // The stored selection counts from 0 and the lock key from 1, so selection 2 is Bus3. Both are
    // written before the scene loads, as the menu has to find them in its first frame.
    store.SetInt("Bus3IsLocked", 0);
    for (const bool comingBack : {false, true}) {
        SCOPED_TRACE(comingBack ? "back from a level" : "opened directly");
        // In the second round Open() brings up the game state first, so the load that follows
        // takes the other path and creates the menu at once.
        if (comingBack) Open();
        ASSERT_TRUE(world->LoadSceneNow(scenes::kMainMenuScene));
        // Exactly one frame: a bus that is placed correctly a frame later would already have been
        // seen in the wrong spot.
        Frames(1);
        const GameObject* turntable = world->FindObject("Turntable");
        ASSERT_NE(turntable, nullptr);
        const GameObject* shown = nullptr;
        // The name check is a prefix test. The parent check is needed beside it, because the
        // garage's panel has objects whose names begin with "Bus" too, such as BusNamePlate.
        for (const auto& o : world->Objects())
            if (o->ActiveInHierarchy() && o->Name().rfind("Bus", 0) == 0 && o->Parent() == turntable) {
                EXPECT_EQ(shown, nullptr) << "a second bus on the stand: " << o->Name();
                shown = o.get();
            }
        ASSERT_NE(shown, nullptr) << "no bus on the turntable";
        EXPECT_EQ(shown->Name(), "Bus3") << "the player's own bus from the start";
        const StandPose pose = PoseOnTurntable(*shown, *turntable);
        EXPECT_NEAR(pose.offset.x, 0.0f, 1e-3f);
        EXPECT_NEAR(pose.offset.y, 0.35f + scenes::kRideHeight, 1e-3f) << "on the deck, not sunk in it";
        EXPECT_NEAR(pose.offset.z, 0.0f, 1e-3f);
        EXPECT_NEAR(pose.yawDifference, 0.0f, 0.01f) << "turned with the table";
        // It stays there as the table turns.
        Frames(30);
        // Half a second later the table has moved on, so a bus that was merely placed at the right
        // angle once, without following the table, shows a difference in yaw.
        const StandPose later = PoseOnTurntable(*shown, *turntable);
        EXPECT_NEAR(later.offset.y, pose.offset.y, 1e-3f);
        EXPECT_NEAR(later.yawDifference, 0.0f, 0.01f);
        EXPECT_TRUE(shown->ActiveInHierarchy()) << "the garage's layout keeps the bus it found";
    }
}

}  // namespace

namespace {

using Popup = game::MainMenu::AutoPopup;

// The menu's own popups that are showing (the claimed-prize popup lies inside the calendar).
std::vector<std::string> ShownPopups(const game::MainMenu& menu) {
    // Lists popups in a fixed order, not in the order they opened. Tests compare the whole list,
    // so an expected single name also states that the others are hidden.
    std::vector<std::string> shown;
    const auto add = [&shown](const engine::Ref<GameObject>& o, const char* name) {
        if (o && o->ActiveInHierarchy()) shown.emplace_back(name);
    };
    add(menu.RewardedInterPopup, "BONUS COINS");
    add(menu.DailyRewardPanel, "calendar");
    add(menu.PopupPanel, "notification");
    // The promotion belongs to another component that may be unset, so it is asked only when
    // present.
    if (const game::CPInterstitialAd* promotion = menu.CPInterAd.Get()) add(promotion->AdHolder, "house promotion");
    return shown;
}

// Tests the queue of popups that open by themselves: bonus offer first, then the calendar, then
// the house promotion, with one on screen at a time. The helpers make several due at once and
// watch the frames in between.
class MenuPopupOrderTest : public MainMenuSceneTest {
protected:
    // A second visit, as on the way back from a level, with the first day's prize still
    // waiting: the bonus offer and the calendar are due at once.
    void ComeBackFromALevel() {
        // The first visit brings up the game state and closes the calendar without claiming, so
        // the prize is still waiting when the scene is loaded again.
        Open();
        // Set between the two loads, because the menu created by the second one must already find
        // it.
        game::GameManager::Instance()->IsGameFirstLoopCompleted = true;
        ASSERT_TRUE(world->LoadSceneNow(scenes::kMainMenuScene));
        Frames(1);
        menu = game::MainMenu::Instance();
        ASSERT_NE(menu, nullptr);
        // MakeThePromotionDue() follows this reference, so its absence is reported here.
        ASSERT_NE(menu->CPInterAd.Get(), nullptr);
    }
    // The house promotion has a picture and the garage's play is pressed under the popups.
    void MakeThePromotionDue() {
        menu->CPInterAd->IsAdLoaded = true;
        // Calls the handler itself, since a popup lies over the garage's button and a real tap
        // would not get through.
        menu->OnBusSelectionPlayClick();
    }
    void Tap(const char* call) {
        engine::Button* button = engine::FindButtonByNameOrCall(*world, call);
        ASSERT_NE(button, nullptr) << call;
        // Checked before the tap, so that a popup in the wrong order is reported as what covers
        // the button and not as a tap that did nothing.
        ASSERT_EQ(engine::TapProblem(*world, *button), "") << call;
        ASSERT_TRUE(engine::TapCenter(*world, *button->Object().GetComponent<engine::RectTransform>())) << call;
    }
    // Steps frames, failing at the first frame that shows two popups at once.
    void FramesOneAtATime(int n) {
        for (int i = 0; i < n; ++i) {
            // Looks after every single frame, as two popups that overlap for one frame while they
            // change over would be missed by a check at the end.
            Frames(1);
            const std::vector<std::string> shown = ShownPopups(*menu);
            ASSERT_LE(shown.size(), 1u) << "frame " << i << ": " << ::testing::PrintToString(shown);
        }
    }
};

TEST_F(MenuPopupOrderTest, SkippedBonusThenCalendarThenPromotion) {
    ComeBackFromALevel();
    EXPECT_EQ(ShownPopups(*menu), std::vector<std::string>{"BONUS COINS"});
    FramesOneAtATime(90);  // past the calendar's own check a second in
    EXPECT_EQ(ShownPopups(*menu), std::vector<std::string>{"BONUS COINS"});
    EXPECT_TRUE(menu->IsPopupDue(Popup::DailyReward)) << "the calendar waits its turn";
    // Now two popups are waiting behind the bonus. The calendar has to come first, although both
    // are due by the time the bonus closes.
    MakeThePromotionDue();
    EXPECT_TRUE(menu->IsPopupDue(Popup::HousePromotion));
    EXPECT_EQ(ShownPopups(*menu), std::vector<std::string>{"BONUS COINS"});

    Tap("OnSkipRewardedInterBtnClick");
    // No frame is stepped after the tap, so the calendar must open within the handling of the tap
    // itself.
    EXPECT_EQ(ShownPopups(*menu), std::vector<std::string>{"calendar"}) << "the next in line at once";
    FramesOneAtATime(30);
    Tap("buttonClaim");
    FramesOneAtATime(30);
    // The popup for the claimed prize lies inside the calendar's panel, so it adds no name of its
    // own to the list.
    EXPECT_EQ(ShownPopups(*menu), std::vector<std::string>{"calendar"});
    Tap("buttonCloseReward");
    FramesOneAtATime(30);
    EXPECT_EQ(ShownPopups(*menu), std::vector<std::string>{"calendar"}) << "the calendar stays open after a claim";
    Tap("OnBackClick(DailyReward)");
    // Unlike the calendar above, the promotion is given two frames to appear after the panel
    // before it has closed.
    FramesOneAtATime(2);
    EXPECT_EQ(ShownPopups(*menu), std::vector<std::string>{"house promotion"});
    // Showing a popup takes it off the queue; were it still due, it would open again after being
    // closed.
    EXPECT_FALSE(menu->IsPopupDue(Popup::HousePromotion));
    EXPECT_TRUE(menu->IsPopUpAdShown);
}

TEST_F(MenuPopupOrderTest, ABonusThatRunsOutWaitsForItsAdAndNoticeBeforeTheCalendar) {
    ComeBackFromALevel();
    // The countdown runs out; with no ad filled the menu says so, then the calendar opens.
    FramesOneAtATime(60 * 12);
    // The twelve seconds just stepped hold the countdown, the attempt at an ad, the notice that
    // there is none and the opening of the calendar, with no two of them on screen together.
    EXPECT_FALSE(Shown(menu->RewardedInterPopup));
    EXPECT_EQ(ShownPopups(*menu), std::vector<std::string>{"calendar"});
    EXPECT_FALSE(menu->IsPopupDue(Popup::DailyReward));
    // Falls due while the calendar is open, so it has to wait for the calendar to be closed and
    // must not open over it.
    MakeThePromotionDue();
    EXPECT_EQ(ShownPopups(*menu), std::vector<std::string>{"calendar"});
    Tap("OnBackClick(DailyReward)");
    FramesOneAtATime(2);
    EXPECT_EQ(ShownPopups(*menu), std::vector<std::string>{"house promotion"});
}

TEST_F(MenuPopupOrderTest, TheClaimedPrizePopupIsOpaqueAndOverTheCalendar) {
    Open();
    // Open() has closed the calendar that came up by itself, so it is opened here the way its home
    // button does it.
    menu->OnDailyRewardButtonClick();
    Frames(30);
    Tap("buttonClaim");
    Frames(30);
    GameObject* popup = world->FindObject("panelReward");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->ActiveInHierarchy());
    // Drawn last of the calendar's panel: over the day views and the calendar's buttons.
    ASSERT_EQ(popup->Parent(), menu->DailyRewardPanel.Get());
    EXPECT_EQ(menu->DailyRewardPanel->Children().back(), popup);
    engine::Button* back = engine::FindButtonByNameOrCall(*world, "OnBackClick(DailyReward)");
    ASSERT_NE(back, nullptr);
    // The back button is still there and active; only the popup over it keeps the tap away, so the
    // popup must be dealt with first.
    EXPECT_NE(engine::TapProblem(*world, *back), "") << "the calendar's back button lies under the popup";

    // Its card hides what lies under it.
    GameObject* card = popup->Find("RewardCard");
    ASSERT_NE(card, nullptr);
    // An alpha of 1 is fully opaque. With anything less, the day views would show through behind
    // the prize.
    EXPECT_FLOAT_EQ(card->GetComponent<engine::Image>()->color.a, 1.0f);
    // Looks for the amount within the text, so the wording around it can change without breaking
    // the test.
    EXPECT_NE(world->FindObject("textReward")->GetComponent<engine::Text>()->text.find("50"), std::string::npos);
}

}  // namespace
