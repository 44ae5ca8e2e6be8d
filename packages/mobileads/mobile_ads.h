#pragma once
// The advertising SDK in front of a simulated ad network. The game sees the operations of a
// mobile ads SDK; the network behind it runs on a worker thread of its own, decides fills and
// failures from NetworkSettings, and its answers are queued and delivered on the main thread
// at the start of a frame (System::BeginFrame), once their latency has passed on the SDK's
// clock (real frame time, so a fixed frame time gives repeatable runs).
//
// While a full-screen ad shows, the world's scenes are suspended (World::SetScenesSuspended):
// like a phone pausing the app under an ad, no game clock advances. The ad draws over the game
// with its format, a countdown and a close button; a rewarded format earns its reward only
// when its countdown ends, closing earlier gives nothing.
//
// Created once per world: world.CreateSystem<mobileads::MobileAds>(settings); it registers
// itself as a System and as the world's service Service<mobileads::MobileAds>().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "packages/mobileads/ad_types.h"
#include "packages/mobileads/banner_view.h"
#include "packages/mobileads/full_screen_ad.h"
#include "packages/mobileads/network_settings.h"

namespace mobileads {

// One request as the network received it (kept for the log and for tests).
struct RequestRecord {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    std::vector<std::pair<std::string, std::string>> extras;
    RequestConfiguration configuration;  // the global configuration when it was made
};

class MobileAds : public engine::System {
public:
    MobileAds(engine::World& world, NetworkSettings settings);
    ~MobileAds() override;
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;

    // Global settings. Events always come on the main thread: false is recorded and logged.
    void SetRaiseAdEventsOnMainThread(bool onMainThread);
    void SetRequestConfiguration(const RequestConfiguration& configuration);
    const RequestConfiguration& GetRequestConfiguration() const;
    // Starts the SDK; `onComplete` runs on the main thread when it is ready. Later calls get the
    // same completion once it is ready.
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool IsInitialized() const;

    // Loads. Exactly one call of the handler per load, on the main thread: with the ad and a
    // null error, or with null and the error. An empty ad unit is an invalid request: it fails
    // (code 1) without reaching the network.
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, InterstitialAd::LoadHandler handler);
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, RewardedAd::LoadHandler handler);
    void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    RewardedInterstitialAd::LoadHandler handler);

    // Banners.
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position);

    // What the network saw and what is on screen.
    const std::vector<RequestRecord>& Requests() const;
    // True from an accepted Show until its closed or failed event; other Shows fail meanwhile.
    bool IsShowingFullScreenAd() const;
    const NetworkSettings& Settings() const;

    // engine::System
    void BeginFrame(engine::World& world, double realDeltaSeconds) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend class FullScreenAd;
    friend class BannerView;
};

}  // namespace mobileads
