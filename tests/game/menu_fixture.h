/*
 * Gives menu tests a small game they drive by hand: StartRun rebuilds everything for a run,
 * OpenMenu loads the menu scene again, and Frames and Seconds move time on. Seed, settings, opener
 * and beforeMenuShows act only at the next StartRun or menu build, so a test sets them first. The
 * menu build replaces both the menu pointer and the list that ButtonFor searches, so pointers kept
 * from an earlier visit must not be used. The services come from the first scene and are still
 * reached through Game and Ads in later visits.
 */
#pragma once
// A run of the game as far as the main menu: a real store file, a recording platform, the ad
// SDK on an always-filling network, and the run's services in a first scene (game manager,
// sound service with its music source, ad service with the standing and the big banner). The
// menu scene then holds a MainMenu with an object for every field, made the way the menu scene
// makes them: the controller's object created hidden, its fields assigned, then shown. The
// objects are plain (no layout); the buttons that tests press are bound by handler name.
// Frames are stepped at 60 per second.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/ads/ads_manager.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_buttons.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"
#include "packages/mobileads/banner_view.h"
#include "packages/mobileads/mobile_ads.h"
#include "support/temp_dir.h"

namespace test {

inline constexpr double kMenuFrame = 1.0 / 60.0;
inline constexpr int kMenuBusCount = 4;
inline constexpr int kMenuLevelsPerMode = 15;

class MenuFixture : public ::testing::Test {
protected:
    // Declaration order matters. The folder comes first because the store path is built from it,
    // and members are destroyed from last to first, so the world goes before the platform and the
    // store it was given, and the folder object goes after them all.
    TempDir dir;
    std::filesystem::path storeFile = dir.Path() / "store.sqlite";
    std::optional<engine::KeyValueStore> store;
    engine::Settings settings;
    engine::RecordingLinkOpener links;
    engine::LinkOpener* opener = nullptr;  // the platform's opener when set, else `links`
    std::optional<engine::Platform> platform;
    std::unique_ptr<engine::World> world;
    mobileads::MobileAds* sdk = nullptr;
    game::MainMenu* menu = nullptr;
    // Runs inside the menu scene's build, after the fields are set and before the menu is
    // shown (and so created): a test adds what its case needs (a promotion view).
    std::function<void(engine::World&, game::MainMenu&)> beforeMenuShows;

    ~MenuFixture() override {
        if (world) world->Shutdown();
    }

    // Writes keys as an earlier run left them (before StartRun).
    template <class Fill>
    void Seed(Fill fill) {
        // A separate store on the same file, destroyed when this returns. StartRun then opens the
        // file anew, which is how the keys reach the game; keys seeded during a run wait for the
        // next one.
        engine::KeyValueStore s(storeFile);
        fill(s);
        ASSERT_TRUE(s.Save());
    }

    // A new run on the store file as it is now: the first scene, one frame (the game state
    // starts), then the menu scene.
    void StartRun() {
        // Taken down from user to used: the world was given the addresses of the platform and the
        // store. The store is then opened afresh so that it reads what Seed wrote.
        if (world) world->Shutdown();
        world.reset();
        platform.reset();
        store.reset();
        store.emplace(storeFile);
        // Set only when the key is missing, so a test can seed its own answer and have it kept.
        if (!store->HasKey("IsPrivacyPolicyAccepted")) store->SetString("IsPrivacyPolicyAccepted", "Yes");
        platform.emplace(settings, opener ? *opener : links);
        world = std::make_unique<engine::World>();
        world->ProvideService(&*store);
        world->ProvideService(&*platform);
        // Every request is filled, without delay, and an ad lasts one second, so tests do not
        // depend on chance. The system is created before the first scene, whose build adds the ad
        // service.
        mobileads::NetworkSettings network;
        network.fillRate = 1.0;
        network.latencySeconds = 0.0;
        network.adSeconds = 1.0;
        network.simulatedViewer = true;  // watches every ad to its end
        sdk = &world->CreateSystem<mobileads::MobileAds>(network);
        world->RegisterScene("First", [](engine::World& w) { BuildServices(w); });
        world->RegisterScene("MainMenu", [this](engine::World& w) { menu = &BuildMenu(w); });
        world->LoadSceneNow("First");
        Frames(1);
        OpenMenu();
    }

    // A new visit of the menu (as coming home from a level): the menu scene loads afresh.
    void OpenMenu() {
        // Cleared first, so the check below proves that this load ran the builder and not that an
        // earlier menu was left over. A failed ASSERT leaves only this method; the calling test
        // goes on.
        menu = nullptr;
        world->LoadSceneNow("MainMenu");
        ASSERT_NE(menu, nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kMenuFrame);
    }
    // Adding 0.5 rounds to the nearest frame, so a product just below a whole number does not lose
    // one: 2.1 gives 126.5, cut to 126 frames. Waits made of parts add up the same way: 1.0, 0.9
    // and 0.2 s give 60 + 54 + 12 = 126.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    game::GameManager& Game() { return *game::GameManager::Instance(); }
    game::AdsManager& Ads() { return *game::AdsManager::Instance(); }
    // The whole chain of parents counts: a message switched on under a hidden popup is not shown.
    // An unset reference counts as hidden.
    bool Shown(const engine::Ref<engine::GameObject>& o) const { return o && o->ActiveInHierarchy(); }
    bool BigBannerOnScreen() {
        // Entry 1 is the big banner, as BuildServices sets it up. Its view may be null, which
        // counts as not on screen.
        const auto& view = Ads().bannerAd_Admob.at(1).BannerAdView;
        return view && view->IsOnScreen();
    }
    // The button of the menu scene bound to this handler and argument; nullptr when none.
    engine::Button* ButtonFor(const std::string& handler, const std::string& argument = "") {
        // Handler and argument must both match, since one handler can serve several buttons:
        // OnExitYesNoButtonClick is bound with Yes and with No, and OnModesTypeClick with 0, 1 and
        // 2. The first match in binding order wins.
        for (engine::Button* b : buttons_)
            if (b->HasClickHandler(handler, argument)) return b;
        return nullptr;
    }

private:
    std::vector<engine::Button*> buttons_;

    static void BuildServices(engine::World& w) {
        w.CreateObject("GameManager").AddComponent<game::GameManager>();
        auto& soundObject = w.CreateObject("SoundManager");
        soundObject.AddComponent<engine::AudioSource>();
        auto& sound = soundObject.AddComponent<game::SoundManager>();
        auto& music = w.CreateObject("BackgroundLoop", &soundObject).AddComponent<engine::AudioSource>();
        music.SetVolume(1.0f);
        sound.backgroundLoop = engine::RefTo(&music);
        auto& ads = w.CreateObject("AdsManager").AddComponent<game::AdsManager>();
        ads.InterstitialAdId_Admob = "unit/interstitial";
        ads.RewardedAdId_Admob = "unit/rewarded";
        ads.RewardedInterstitialAdId_Admob = "unit/rewarded-interstitial";
        // Both entries must exist before they are indexed. The ids are filled in after the
        // component has been added, but before StartRun steps the first frame.
        ads.bannerAd_Admob.resize(2);
        ads.bannerAd_Admob[0].BannerAdId_Admob = "unit/banner";
        ads.bannerAd_Admob[1].BannerAdId_Admob = "unit/big-banner";
        ads.bannerAd_Admob[1].BannerSize = game::BannerSizes::MediumRectangle_300x250;
        ads.bannerAd_Admob[1].Banner_Position = game::BannerPositions::BottomLeft;
    }

    // A UI object under `parent`, shown or hidden.
    static engine::GameObject& Ui(engine::World& w, const std::string& name, engine::GameObject& parent, bool shown = true) {
        engine::GameObject& o = engine::CreateUiObject(w, name, parent).Object();
        o.SetActive(shown);
        return o;
    }
    static engine::Text& Label(engine::World& w, const std::string& name, engine::GameObject& parent, std::string text) {
        auto& label = Ui(w, name, parent).AddComponent<engine::Text>();
        label.text = std::move(text);
        return label;
    }
    engine::Button& Bound(engine::World& w, const std::string& name, engine::GameObject& parent, game::MainMenu& m,
                          const std::string& handler, const std::string& argument = "") {
        engine::GameObject& o = Ui(w, name, parent);
        o.AddComponent<engine::Image>();
        auto& button = o.AddComponent<engine::Button>();
        // EXPECT and not ASSERT, because ASSERT works only in functions that return void. A
        // handler name the binding refuses is reported with its text, and the build goes on.
        EXPECT_TRUE(game::BindMenuButton(button, m, handler, argument)) << handler;
        buttons_.push_back(&button);
        return button;
    }
    static engine::Ref<engine::GameObject> Ref(engine::GameObject& o) { return engine::RefTo(&o); }

    game::MainMenu& BuildMenu(engine::World& w) {
        // The pointers from the last visit belong to the previous scene's buttons and must not be
        // found by ButtonFor.
        buttons_.clear();
        engine::GameObject& canvas = engine::CreateCanvas(w, "MainMenuCanvas").Object();
        engine::GameObject& object = w.CreateObject("MainMenu", nullptr, false);
        auto& m = object.AddComponent<game::MainMenu>();

        engine::GameObject& home = Ui(w, "MainMenuPanel", canvas);
        m.MainMenuPanel = Ref(home);
        m.TotalCash = engine::RefTo(&Label(w, "TotalCash", home, "0"));
        Bound(w, "OnExitButtonClick", home, m, "OnExitButtonClick");
        for (const char* handler : {"MoreGames", "OnPrivacyClick", "RateUs"}) Bound(w, handler, home, m, handler);
        m.SettingsPanel = Ref(Ui(w, "SettingsPanel", canvas, false));
        m.DailyRewardPanel = Ref(Ui(w, "DailyRewardPanel", canvas, false));

        engine::GameObject& garage = Ui(w, "BusSelectionPanel", canvas, false);
        m.BusSelectionPanel = Ref(garage);
        engine::GameObject& play = Ui(w, "PlayButtonOnBusSelection", garage);
        Bound(w, "OnBusSelectionPlayClick", play, m, "OnBusSelectionPlayClick");
        m.PlayButtonOnBusSelection = Ref(play);
        engine::GameObject& buy = Ui(w, "BuyPopupOnTruckSelection", garage);
        m.BuyPopupOnTruckSelection = Ref(buy);
        m.BusPriceText = engine::RefTo(&Label(w, "BusPriceText", buy, "0"));
        Bound(w, "OnBuyBusButtonClicked", buy, m, "OnBuyBusButtonClicked");
        Bound(w, "OnTryBusWithVAButtonClicked", buy, m, "OnTryBusWithVAButtonClicked");
        Bound(w, "OnBusSelectionLeftArrowButtonClicked", garage, m, "OnBusSelectionLeftArrowButtonClicked");
        Bound(w, "OnBusSelectionRightArrowButtonClicked", garage, m, "OnBusSelectionRightArrowButtonClicked");
        engine::Image* bars[3] = {};
        const char* barNames[3] = {"BusSpeedFillBar", "BusBrakeFillBar", "BusGripFillBar"};
        for (int i = 0; i < 3; ++i) {
            bars[i] = &Ui(w, barNames[i], garage).AddComponent<engine::Image>();
            bars[i]->type = engine::Image::Type::Filled;
        }
        m.BusSpeedFillBar = engine::RefTo(bars[0]);
        m.BusBrakeFillBar = engine::RefTo(bars[1]);
        m.BusGripFillBar = engine::RefTo(bars[2]);
        for (int i = 0; i < kMenuBusCount; ++i)
            m.Buses.push_back(Ref(w.CreateObject("Bus" + std::to_string(i + 1))));  // the stand's models

        engine::GameObject& modes = Ui(w, "ModeSelectionPanel", canvas, false);
        m.ModeSelectionPanel = Ref(modes);
        auto& next = Bound(w, "OnModesSelectionPlayClick", modes, m, "OnModesSelectionPlayClick");
        next.SetInteractable(false);
        m.NextButtonOnModeSelection = engine::RefTo(&next);
        // The argument is the mode's place in the list: the button bound with 2 becomes Modes[2].
        // Its glow and its level count are children of the button.
        for (int mode = 0; mode < 3; ++mode) {
            auto& button = Bound(w, "OnModesTypeClick", modes, m, "OnModesTypeClick", std::to_string(mode));
            Ui(w, "Glow", button.Object(), false);
            Label(w, "TotalLevelsCompletedText", button.Object(), "0/15");
            m.Modes.push_back(Ref(button.Object()));
        }
        const char* levelPanels[3] = {"GreenLevelsPanel", "SnowLevelsPanel", "CityLevelsPanel"};
        const char* levelHandlers[3] = {"OnGreenLevelButtonClick", "OnSnowLevelButtonClick", "OnCityLevelButtonClick"};
        // These arrays are read side by side: one index picks the panel name, handler, level list
        // and panel field of the same mode. Reordering one alone would, for example, put the snow
        // buttons in the green list.
        std::vector<engine::Ref<engine::GameObject>>* levelLists[3] = {&m.GreenLevels, &m.SnowLevels, &m.CityLevels};
        engine::Ref<engine::GameObject>* panelFields[3] = {&m.GreenLevelsPanel, &m.SnowLevelsPanel, &m.CityLevelsPanel};
        for (int mode = 0; mode < 3; ++mode) {
            engine::GameObject& panel = Ui(w, levelPanels[mode], canvas, false);
            *panelFields[mode] = Ref(panel);
            for (int level = 1; level <= kMenuLevelsPerMode; ++level) {
                // Levels count from 1 and the list from 0: argument 1 belongs to entry 0 and
                // argument 15 to entry 14. These buttons start switched off through SetEnabled,
                // unlike the Next button, which starts with SetInteractable(false).
                auto& button = Bound(w, levelHandlers[mode], panel, m, levelHandlers[mode], std::to_string(level));
                button.SetEnabled(false);
                Label(w, "LevelStatus", button.Object(), "Locked");
                Ui(w, "Stars", button.Object(), false);
                Ui(w, "Glow", button.Object(), false);
                levelLists[mode]->push_back(Ref(button.Object()));
            }
        }

        // Each message is hidden in its own right under a hidden popup, so both must be switched
        // on before Shown is true for it.
        engine::GameObject& popup = Ui(w, "PopupPanel", canvas, false);
        m.PopupPanel = Ref(popup);
        m.NewBusUnlocked = Ref(Ui(w, "NewBusUnlocked", popup, false));
        m.EarnedCoins = Ref(Ui(w, "EarnedCoins", popup, false));
        m.NoAd = Ref(Ui(w, "NoAd", popup, false));
        engine::GameObject& coins = Ui(w, "NotEnoughCoins", popup, false);
        m.NotEnoughCoins = Ref(coins);
        m.NotEnoughCoinsText = engine::RefTo(&Label(w, "NotEnoughCoinsLineText", coins, ""));
        engine::GameObject& locked = Ui(w, "LevelLocked", popup, false);
        m.LevelLocked = Ref(locked);
        m.LevelLockedTitle = engine::RefTo(&Label(w, "LevelLockedText", locked, ""));
        m.LevelLockedText = engine::RefTo(&Label(w, "LevelLockedLineText", locked, ""));
        m.LinkNotOpened = Ref(Ui(w, "LinkNotOpened", popup, false));

        engine::GameObject& settingsPanel = *m.SettingsPanel;
        // Pointers to the fields let one loop fill thirteen of them, with objects named Setting0
        // to Setting12 by place in this list; an entry added in the middle renames those after it.
        engine::Ref<engine::GameObject>* glows[] = {&m.SoundOnGlow,     &m.SoundOffGlow,   &m.TouchControlGlow,
                                                    &m.SteeringControlGlow, &m.TiltControlGlow, &m.RightControlGlow,
                                                    &m.LeftControlGlow, &m.LowGlow,        &m.MediumGlow,
                                                    &m.HighGlow,        &m.TrafficTick,    &m.MapTick,
                                                    &m.ArrowTick};
        int glowNumber = 0;
        for (auto* glow : glows) *glow = Ref(Ui(w, "Setting" + std::to_string(glowNumber++), settingsPanel, false));
        auto& slider = Ui(w, "CameraFarSlider", settingsPanel).AddComponent<engine::Slider>();
        slider.SetRange(100.0f, 1000.0f);
        slider.SetWholeNumbers(true);
        m.CameraFarSlider = engine::RefTo(&slider);

        m.FreeCoinsPanel = Ref(Ui(w, "FreeCoinsPanel", canvas, false));
        engine::GameObject& inter = Ui(w, "RewardedInterPopup", canvas, false);
        m.RewardedInterPopup = Ref(inter);
        m.RewardedInterTimerText = engine::RefTo(&Label(w, "RewardedInterTimerText", inter, ""));

        engine::GameObject& loading = Ui(w, "LoadingPanel", canvas, false);
        m.LoadingPanel = Ref(loading);
        m.LoadingPercentageText = engine::RefTo(&Label(w, "LoadingPercentageText", loading, "0%"));
        m.BusIcon = engine::RefTo(&engine::CreateUiObject(w, "BusIcon", loading));
        m.BusStartPos = -700.0f;
        m.BusEndPos = 700.0f;
        m.BusSpeed = 2.0f;

        engine::GameObject& exitPanel = Ui(w, "ExitPanel", canvas, false);
        m.ExitPanel = Ref(exitPanel);
        auto& yes = Bound(w, "YesButtonOnLoading", exitPanel, m, "OnExitYesNoButtonClick", "Yes");
        m.YesButtonOnLoading = engine::RefTo(&yes);
        // Starts as plain YES, so a test that reads YES 05 knows that opening the dialog set it.
        m.TimerOnYesButton = engine::RefTo(&Label(w, "TimerOnYesButton", yes.Object(), "YES"));
        Bound(w, "OnExitYesNoButtonClick", exitPanel, m, "OnExitYesNoButtonClick", "No");

        // An empty function is skipped. StartRun already opens a menu, so a hook set after it
        // takes effect at the next OpenMenu.
        if (beforeMenuShows) beforeMenuShows(w, m);
        object.SetActive(true);
        return m;
    }
};

}  // namespace test
