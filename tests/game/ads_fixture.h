#pragma once
// A world with the real ad SDK (its simulated network on its own thread), a real store file and
// the ad service as the first scene sets it up: three ad units, a standing and a big banner,
// and the ad-may-appear panel. Frames are stepped at 60 per second.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/ads/ad_reward_screens.h"
#include "game/ads/ads_manager.h"
#include "packages/mobileads/mobile_ads.h"
#include "support/temp_dir.h"

namespace test {

inline constexpr double kAdFrame = 1.0 / 60.0;

// Screens that write down which reward operation reached them.
class MenuScreenProbe : public engine::Component, public game::MenuRewardScreen {
public:
    std::vector<std::string> calls;
    void Publish() { game::PublishedScreen<game::MenuRewardScreen>::Publish(*this); }
    void GiveRewardAfterRewardedVideoAd() override { calls.push_back("GiveRewardAfterRewardedVideoAd"); }
    void GiveRewardAfterRewardedInterAd() override { calls.push_back("GiveRewardAfterRewardedInterAd"); }
    void UnlockBusAfterAd() override { calls.push_back("UnlockBusAfterAd"); }
    void ShowNoAdNotification() override { calls.push_back("NoAd"); }
};

class PlayScreenProbe : public engine::Component, public game::PlayRewardScreen {
public:
    std::vector<std::string> calls;
    void Publish() { game::PublishedScreen<game::PlayRewardScreen>::Publish(*this); }
    void GiveDoubleReward() override { calls.push_back("GiveDoubleReward"); }
    void GiveRewardOfExtraTime() override { calls.push_back("GiveRewardOfExtraTime"); }
};

class AdsFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::optional<engine::KeyValueStore> store;
    std::optional<engine::World> world;
    mobileads::MobileAds* sdk = nullptr;
    game::AdsManager* ads = nullptr;

    ~AdsFixture() override {
        if (world) world->Shutdown();
    }

    // A run with this network; `consent` is the stored privacy answer (nullopt: never asked).
    // `setUp` edits the service's fields before it is created, as a scene would.
    void StartRun(mobileads::NetworkSettings network, std::optional<std::string> consent = "Yes",
                  std::function<void(game::AdsManager&)> setUp = nullptr) {
        store.emplace(dir.Path() / "store.sqlite");
        if (consent) store->SetString("IsPrivacyPolicyAccepted", *consent);
        world.emplace();
        world->ProvideService(&*store);
        sdk = &world->CreateSystem<mobileads::MobileAds>(network);
        world->RegisterScene("First", [setUp](engine::World& w) {
            auto& object = w.CreateObject("AdsManager");
            auto& manager = object.AddComponent<game::AdsManager>();
            manager.InterstitialAdId_Admob = "unit/interstitial";
            manager.RewardedAdId_Admob = "unit/rewarded";
            manager.RewardedInterstitialAdId_Admob = "unit/rewarded-interstitial";
            manager.bannerAd_Admob.resize(2);
            manager.bannerAd_Admob[0].BannerAdId_Admob = "unit/banner";
            manager.bannerAd_Admob[1].BannerAdId_Admob = "unit/big-banner";
            manager.bannerAd_Admob[1].BannerSize = game::BannerSizes::MediumRectangle_300x250;
            manager.bannerAd_Admob[1].Banner_Position = game::BannerPositions::BottomLeft;
            auto& panel = w.CreateObject("AdMayAppearPanel", &object, false);
            manager.AdMayAppearPanel = engine::RefTo(&panel);
            if (setUp) setUp(manager);
        });
        world->LoadSceneNow("First");
        ads = game::AdsManager::Instance();
        ASSERT_NE(ads, nullptr);
    }

    static mobileads::NetworkSettings Network(double fill, double latency = 0.0) {
        mobileads::NetworkSettings settings;
        settings.fillRate = fill;
        settings.latencySeconds = latency;
        settings.adSeconds = 3.0;
        settings.simulatedViewer = true;
        return settings;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kAdFrame);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Steps frames until `done` holds; false after `limitSeconds`.
    bool StepUntil(const std::function<bool()>& done, double limitSeconds = 300.0) {
        for (int i = 0; i < static_cast<int>(limitSeconds * 60.0); ++i) {
            if (done()) return true;
            world->Step(kAdFrame);
        }
        return done();
    }

    size_t RequestCount(mobileads::AdFormat format) const {
        const auto& requests = sdk->Requests();
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                                 [&](const mobileads::RequestRecord& r) { return r.format == format; }));
    }
    bool PanelShown() const { return ads->AdMayAppearPanel && ads->AdMayAppearPanel->ActiveInHierarchy(); }
};

}  // namespace test
