/*
 * Replays whole runs of the app's start, so a test can leave something in the store and see how
 * the next start reacts. SeedAnswer writes the privacy answer of an earlier run, Launch opens the
 * store file and builds new services, a new world and the first scene, and the remaining helpers
 * step frames and read what is on screen. Both begin with Stop, so store, platform and world never
 * carry over from one run to the next, while the file, the settings and the recorded links do.
 */
#pragma once
// The first scene's controller in a world of its own: a real store file, a recording link
// opener, the game manager and the ad service (with the simulated ad SDK, no ads filled), the
// consent and loading panels, and a "MainMenu" scene to load. Frames are stepped at 60 a second.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/ads/ads_manager.h"
#include "game/menus/loading.h"
#include "game/state/game_manager.h"
#include "packages/mobileads/banner_view.h"
#include "packages/mobileads/mobile_ads.h"
#include "support/temp_dir.h"

namespace test {

inline constexpr double kLoadingFrame = 1.0 / 60.0;
inline constexpr const char* kPrivacyLink = "https://example.org/privacy";

// Set startValue and withGameManager before Launch, which copies them into the scene. The loading
// pointer belongs to the first scene of the current run, so do not use it after Stop or once the
// main menu has replaced that scene.
class LoadingFixture : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, which must therefore stay declared above it.
    std::filesystem::path storeFile = dir.Path() / "store.sqlite";
    std::optional<engine::KeyValueStore> store;
    engine::Settings settings;
    engine::RecordingLinkOpener links;
    std::optional<engine::Platform> platform;
    std::unique_ptr<engine::World> world;
    game::Loading* loading = nullptr;
    float startValue = 0.0f;        // LoadingValue as the scene sets it
    bool withGameManager = true;

    ~LoadingFixture() override { Stop(); }

    void Stop() {
        // The world holds plain pointers to the platform and the store, so it is shut down and
        // destroyed before either of them. Calling Stop again, or before any Launch, does nothing.
        if (world) world->Shutdown();
        world.reset();
        platform.reset();
        store.reset();
    }

    // Writes the stored privacy answer as an earlier run left it.
    void SeedAnswer(const std::string& answer) {
        // Ends the current run first, so that its store is not open on the same file while the
        // answer is written. The local store below closes when the function returns.
        Stop();
        engine::KeyValueStore s(storeFile);
        s.SetString("IsPrivacyPolicyAccepted", answer);
        ASSERT_TRUE(s.Save());
    }

    // Starts a run on the store file as it is now and builds the first scene.
    void Launch() {
        Stop();
        store.emplace(storeFile);
        platform.emplace(settings, links);
        world = std::make_unique<engine::World>();
        // Only addresses are handed over: the fixture keeps ownership and has to outlive the
        // world's use of them.
        world->ProvideService(&*store);
        world->ProvideService(&*platform);
        mobileads::NetworkSettings network;
        // A fill rate of zero means no ad request is answered with an ad, so none can appear and
        // disturb the loading sequence.
        network.fillRate = 0.0;
        world->CreateSystem<mobileads::MobileAds>(network);
        // Local copies let the scene builder capture plain values instead of the fixture, so
        // changing the members later does not affect the run under way.
        const bool manager = withGameManager;
        const float value = startValue;
        world->RegisterScene("First", [manager, value](engine::World& w) {
            if (manager) w.CreateObject("GameManager").AddComponent<game::GameManager>().PrivacyLink = kPrivacyLink;
            auto& adsObject = w.CreateObject("AdsManager");
            auto& ads = adsObject.AddComponent<game::AdsManager>();
            ads.bannerAd_Admob.resize(2);
            ads.bannerAd_Admob[0].BannerAdId_Admob = "unit/banner";
            ads.bannerAd_Admob[1].BannerAdId_Admob = "unit/big-banner";
            ads.AdMayAppearPanel = engine::RefTo(&w.CreateObject("AdMayAppearPanel", &adsObject, false));
            engine::Canvas& canvas = engine::CreateCanvas(w, "Canvas");
            engine::RectTransform& loadingPanel = engine::CreateUiObject(w, "LoadingPanel", canvas.Object());
            engine::RectTransform& text = engine::CreateUiObject(w, "LoadingPercentageText", loadingPanel.Object());
            engine::RectTransform& fill = engine::CreateUiObject(w, "LoadingBarFill", loadingPanel.Object());
            engine::RectTransform& bus = engine::CreateUiObject(w, "BusIcon", loadingPanel.Object());
            // The icon starts at x -500 and BusEndPos below is 500, so a full trip is 1000 wide.
            // The 37 is a height a test can recognise if the icon should move sideways only.
            bus.anchoredPosition = {-500.0f, 37.0f};
            engine::RectTransform& privacyPanel = engine::CreateUiObject(w, "PrivacyPanel", canvas.Object());
            // Both panels start hidden, so whichever one a test sees was opened by the code under
            // test.
            loadingPanel.Object().SetActive(false);
            privacyPanel.Object().SetActive(false);
            auto& l = w.CreateObject("Loading").AddComponent<game::Loading>();
            // The references are set after the component has been added, so it cannot rely on them
            // while it is being added.
            l.LoadingPanel = engine::RefTo(&loadingPanel.Object());
            l.PrivacyPanel = engine::RefTo(&privacyPanel.Object());
            l.LoadingPercentageText = engine::RefTo(&text.Object().AddComponent<engine::Text>());
            l.BusIcon = engine::RefTo(&bus);
            auto& fillImage = fill.Object().AddComponent<engine::Image>();
            // The fill amount shows only on an image of the filled type.
            fillImage.type = engine::Image::Type::Filled;
            fillImage.SetFillAmount(0.0f);
            l.LoadingBarFill = engine::RefTo(&fillImage);
            l.BusEndPos = 500.0f;
            l.BusSpeed = 4.0f;
            l.LoadingValue = value;
        });
        world->RegisterScene("MainMenu", [](engine::World& w) { w.CreateObject("MainMenuMarker"); });
        world->LoadSceneNow("First");
        loading = world->FindComponent<game::Loading>();
        // A failure here ends Launch but not the test that called it.
        ASSERT_NE(loading, nullptr);
    }

    bool Shown(const char* name) const {
        const engine::GameObject* o = world->FindObject(name, true);
        // An object that is gone counts as not shown, so false does not tell a hidden panel from
        // one removed with its scene.
        return o && o->ActiveInHierarchy();
    }
    std::string CounterText() const {
        const engine::GameObject* o = world->FindObject("LoadingPercentageText", true);
        return o ? o->GetComponent<engine::Text>()->text : "<none>";
    }
    float BarFill() const {
        const engine::GameObject* o = world->FindObject("LoadingBarFill", true);
        // -1 lies outside the range of a fill amount, so a missing bar cannot pass for an empty
        // one.
        return o ? o->GetComponent<engine::Image>()->FillAmount() : -1.0f;
    }
    bool MainMenuLoaded() const { return world->SceneName() == "MainMenu"; }
    int BannersShown() const {
        game::AdsManager* ads = game::AdsManager::Instance();
        // -1 means there is no ad service at all, as distinct from 0, a service showing no banner.
        if (!ads) return -1;
        int views = 0;
        // A banner whose view was never created adds 0, and each visible one adds 1.
        for (const auto& banner : ads->bannerAd_Admob) views += banner.BannerAdView && banner.BannerAdView->IsVisible();
        return views;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kLoadingFrame);
    }
    // Steps frames and writes down each new counter text, until the scene changes or `frames` pass.
    std::vector<std::string> CounterTexts(int frames) {
        std::vector<std::string> texts;
        for (int i = 0; i < frames && !MainMenuLoaded(); ++i) {
            const std::string now = CounterText();
            // Read before each step, so the text present at the call is included and the one set
            // by the last step is not. Empty texts are skipped and repeats in a row are merged:
            // "0%", "0%", "1%" gives two entries. A text that comes back later is listed again,
            // which exposes a counter running backwards.
            if (!now.empty() && (texts.empty() || texts.back() != now)) texts.push_back(now);
            world->Step(kLoadingFrame);
        }
        return texts;
    }
};

}  // namespace test
