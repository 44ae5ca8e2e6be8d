/*
 * Builds a complete menu run that tests can drive frame by frame and start again at will. OpenMenu
 * drops the previous world, platform and store, opens the same store file anew, loads the
 * services' scene and then the menu's, so what passes from one opening to the next goes through
 * the file, apart from the audio and the play scene count, which the fixture keeps. The menu
 * component is filled in while its object is inactive and switched on last, after the test's own
 * changes. Tests then step time with the frame helpers and read panels through the small lookups,
 * which accept empty references.
 */
#pragma once
// The main menu as its scene sets it up, over a real store file: the run's services (game state,
// sound, a bare ad service, a null renderer and audio output) from a first scene, then a menu
// scene whose MainMenu is created inactive, gets its fields from the real panel builders and a
// loading screen, and is then shown. "GamePlay" is a scene that only counts its builds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/null_renderer.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/ads/ads_manager.h"
#include "game/menus/main_menu.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"
#include "game_fixture.h"
#include "scenes/main_menu_panels.h"

namespace game {
// Starts the menu's private timed sequences, as its creation does.
struct MainMenuTestAccess {
    static void StartRewardedInterstitialPopup(MainMenu& menu) { menu.StartRoutine(menu.ShowRewardedInterstitialPopup()); }
};
}  // namespace game

namespace test {

inline constexpr double kMenuFrame = 1.0 / 60.0;

class MainMenuFixture : public GameFixture {
protected:
    // Owned by the fixture and not by a world, so it lasts through each reopening.
    engine::Audio audio;
    // Points into the current world: each call to OpenMenu makes it refer to a new object, and a
    // pointer kept from before is dead.
    game::MainMenu* menu = nullptr;
    engine::Renderer* renderer = nullptr;
    // Not set back when the menu is reopened, so it adds up over a whole test.
    int playSceneBuilds = 0;

    MainMenuFixture() { audio.OpenNullOutput(); }
    // This class's members are destroyed before those of its base, so the audio would be gone by
    // the time the base let go of the world. Shutting the world down here ends its use of the
    // audio in time.
    ~MainMenuFixture() override {
        if (world) world->Shutdown();
    }

    // Opens the menu on the store as it is now; `setUp` edits the menu's fields before it is shown.
    game::MainMenu& OpenMenu(std::function<void(game::MainMenu&)> setUp = nullptr) {
        // The order matters: the world points to the platform and the store, so it goes first, and
        // the store has to close its file before the same file is opened again.
        world.reset();
        platform.reset();
        store.reset();
        store.emplace(storeFile);
        platform.emplace(settings, links);
        world = std::make_unique<engine::World>();
        world->ProvideService(&*store);
        world->ProvideService(&*platform);
        world->ProvideService(&audio);
        renderer = &world->CreateSystem<engine::NullRenderer>();
        world->RegisterScene("First", [](engine::World& w) {
            // The managers come from a scene of their own, loaded before the menu, because the
            // menu expects to find them running.
            w.CreateObject("GameManager").AddComponent<game::GameManager>();
            w.CreateObject("SoundManager").AddComponent<game::SoundManager>();
            w.CreateObject("AdsManager").AddComponent<game::AdsManager>();  // no ad units: every ad is missing
        });
        // The function is captured by value, since the scene builder outlives this call and would
        // otherwise hold a dead reference.
        world->RegisterScene("MainMenu", [this, setUp](engine::World& w) { BuildMenuScene(w, setUp); });
        world->RegisterScene(game::MainMenu::kPlaySceneName, [this](engine::World&) { ++playSceneBuilds; });
        world->LoadSceneNow("First");
        // A frame between the two scenes lets the managers start before the menu asks for them.
        Frames(1);
        world->LoadSceneNow("MainMenu");
        Frames(1);
        // Set by BuildMenuScene while the scene was loading.
        return *menu;
    }

    void BuildMenuScene(engine::World& w, const std::function<void(game::MainMenu&)>& setUp) {
        auto& canvas = engine::CreateCanvas(w, "MenuCanvas");
        // Created inactive so that the component does not start with empty fields; the last line
        // of this function switches it on.
        GameObject& menuObject = w.CreateObject("MainMenu", nullptr, false);
        menu = &menuObject.AddComponent<game::MainMenu>();
        menu->MainMenuPanel = engine::RefTo(&engine::CreateUiObject(w, "MainMenuPanel", canvas.Object()).Object());
        auto& garage = engine::CreateUiObject(w, "BusSelectionPanel", canvas.Object());
        garage.Object().SetActive(false);
        menu->BusSelectionPanel = engine::RefTo(&garage.Object());
        auto& loading = engine::CreateUiObject(w, "LoadingPanel", canvas.Object());
        loading.Object().SetActive(false);
        menu->LoadingPanel = engine::RefTo(&loading.Object());
        auto& percent = engine::CreateUiObject(w, "LoadingPercentageText", loading.Object());
        menu->LoadingPercentageText = engine::RefTo(&percent.Object().AddComponent<engine::Text>());
        auto& bus = engine::CreateUiObject(w, "BusIcon", loading.Object());
        bus.anchoredPosition = {0, -300};
        menu->BusIcon = engine::RefTo(&bus);
        // The icon crosses 1400 units from left to right, through the middle of the panel.
        menu->BusStartPos = -700.0f;
        menu->BusEndPos = 700.0f;
        menu->BusSpeed = 2.0f;
        for (const char* name : {"DailyRewardPanel", "PopupPanel", "EarnedCoins", "NoAd"}) {
            GameObject& o = engine::CreateUiObject(w, name, canvas.Object()).Object();
            o.SetActive(false);
            // The names in the list above serve as keys here, so a panel added to the list also
            // needs its own line to reach a field.
            if (std::string(name) == "DailyRewardPanel") menu->DailyRewardPanel = engine::RefTo(&o);
            if (std::string(name) == "PopupPanel") menu->PopupPanel = engine::RefTo(&o);
            if (std::string(name) == "EarnedCoins") menu->EarnedCoins = engine::RefTo(&o);
            if (std::string(name) == "NoAd") menu->NoAd = engine::RefTo(&o);
        }
        // The notifications that fill in their texts: a title and a line each.
        auto notice = [&w, &canvas](const char* name, engine::Ref<GameObject>& field, engine::Ref<engine::Text>* title,
                                    engine::Ref<engine::Text>& line) {
            GameObject& o = engine::CreateUiObject(w, name, canvas.Object()).Object();
            o.SetActive(false);
            field = engine::RefTo(&o);
            // A null title means the notice has just its line of text, as with "NotEnoughCoins".
            // The field is passed as a pointer for that reason.
            if (title) *title = engine::RefTo(&engine::CreateUiObject(w, std::string(name) + "Text", o).Object().AddComponent<engine::Text>());
            line = engine::RefTo(&engine::CreateUiObject(w, std::string(name) + "LineText", o).Object().AddComponent<engine::Text>());
        };
        notice("NotEnoughCoins", menu->NotEnoughCoins, nullptr, menu->NotEnoughCoinsText);
        notice("LevelLocked", menu->LevelLocked, &menu->LevelLockedTitle, menu->LevelLockedText);
        // The scene's own builders create these panels and store them in the menu's fields, so the
        // tests run against the real layout.
        scenes::main_menu::BuildModeAndLevelPanels(w, canvas.Object(), *menu);
        scenes::main_menu::BuildSettingsPanel(w, canvas.Object(), *menu);
        scenes::main_menu::BuildRewardPanels(w, canvas.Object(), *menu);
        // After the builders, so a test can replace or clear whatever they set.
        if (setUp) setUp(*menu);
        menuObject.SetActive(true);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kMenuFrame);
    }
    // The added half rounds to the nearest frame: 0.1 s is 6 frames even if the product comes out
    // slightly under 6.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Steps frames until `done` holds; false after `limitSeconds` of frames.
    bool StepUntil(const std::function<bool()>& done, double limitSeconds = 30.0) {
        // The condition is tested before each step, so nothing is stepped if it already holds, and
        // once more after the last. The default limit is 1800 frames.
        for (int i = 0; i < static_cast<int>(limitSeconds * 60.0); ++i) {
            if (done()) return true;
            world->Step(kMenuFrame);
        }
        return done();
    }

    // Valid once OpenMenu has loaded the first scene, which creates the manager.
    game::GameManager& Game() { return *game::GameManager::Instance(); }
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->ActiveInHierarchy(); }
    // Looks at the object's own flag alone, for something switched on inside a panel that is
    // itself hidden; Shown asks for the parents as well.
    static bool ShownSelf(const engine::Ref<engine::GameObject>& o) { return o && o->ActiveSelf(); }
    static engine::GameObject* Child(const engine::Ref<engine::GameObject>& o, const char* name) {
        return o ? o->Find(name) : nullptr;
    }
    static std::string ChildText(const engine::Ref<engine::GameObject>& o, const char* name) {
        engine::GameObject* child = Child(o, name);
        const engine::Text* text = child ? child->GetComponent<engine::Text>() : nullptr;
        // A marker distinct from an empty string, so a missing child or component shows up in the
        // failure message.
        return text ? text->text : "<no text>";
    }
    static bool ChildShown(const engine::Ref<engine::GameObject>& o, const char* name) {
        engine::GameObject* child = Child(o, name);
        return child && child->ActiveSelf();
    }
    static engine::Button* ButtonOf(const engine::Ref<engine::GameObject>& o) {
        return o ? o->GetComponent<engine::Button>() : nullptr;
    }

private:
    using GameObject = engine::GameObject;
};

}  // namespace test
