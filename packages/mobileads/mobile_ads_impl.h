#pragma once
// Inside MobileAds: the SDK clock, the requests, the calls waiting for their frame, the network,
// the full-screen presenter and the banners. Main thread only; the network has its own thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "packages/mobileads/banner_overlay.h"
#include "packages/mobileads/full_screen_presenter.h"
#include "packages/mobileads/mobile_ads.h"
#include "packages/mobileads/pending_calls.h"
#include "packages/mobileads/simulated_network.h"

namespace mobileads {

struct MobileAds::Impl {
    // A loaded full-screen ad can be shown for this long, SDK clock seconds.
    static constexpr double kAdLifetimeSeconds = 3600.0;
    // Initialization takes the network's latency, at most this long.
    static constexpr double kMaxStartupSeconds = 0.5;

    Impl(MobileAds& owner, engine::World& world, const NetworkSettings& settings);
    // Ads and banners still held by the game forget the SDK.
    ~Impl();

    void BeginFrame(double realDeltaSeconds);
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);

    // Logs and records a request and hands it to the network; returns its sequence number.
    uint64_t Request(AdFormat format, const std::string& adUnitId, const AdRequest& request);
    template <class Ad>
    void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request, typename Ad::LoadHandler handler);

    bool IsExpired(const FullScreenAd& ad) const { return clockSeconds >= ad.loadedAtSeconds_ + kAdLifetimeSeconds; }
    void Present(FullScreenAd& ad, std::function<void(const Reward&)> onReward);
    // A failed event for `ad` at the next frame (dropped if the ad is destroyed meanwhile).
    void FailShow(FullScreenAd& ad, AdError error);

    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position);
    void LoadBanner(BannerView& view, const AdRequest& request);
    // Draws the banner when it is on screen, hides it otherwise.
    void SyncBanner(const BannerView& view);
    struct Banner;
    void SyncBanner(Banner& banner);
    void ForgetBanner(const BannerView& view);

    uint64_t NextSequence() { return nextSequence++; }

    MobileAds& owner;
    engine::World& world;
    const NetworkSettings settings;
    RequestConfiguration configuration;
    std::vector<RequestRecord> requests;
    bool raiseEventsOnMainThread = true;  // recorded only: events always come on the main thread

    double clockSeconds = 0.0;  // the SDK clock: the sum of the frames' real durations
    uint64_t frame = 0;         // BeginFrame calls so far
    uint64_t nextSequence = 1;  // of requests, shows and the SDK's own events, in call order

    enum class Startup { NotStarted, Starting, Ready };
    Startup startup = Startup::NotStarted;
    std::vector<std::function<void(const InitializationStatus&)>> startupWaiters;

    struct Banner {
        const BannerView* view = nullptr;
        std::weak_ptr<BannerView> handle;
        std::unique_ptr<BannerOverlay> overlay;  // built the first time it is on screen
    };
    std::vector<Banner> banners;
    std::vector<std::weak_ptr<FullScreenAd>> ads;  // every full-screen ad handed out

    FullScreenPresenter presenter;
    PendingCalls pending;
    SimulatedNetwork network;  // last: its thread stops first
};

template <class Ad>
void MobileAds::Impl::Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                           typename Ad::LoadHandler handler) {
    const uint64_t sequence = Request(format, adUnitId, request);
    pending.Add(sequence, clockSeconds + settings.latencySeconds, frame, true,
                [this, format, adUnitId, handler = std::move(handler)](const NetworkAnswer* answer) {
                    if (!handler || !answer) return;
                    if (!answer->filled) {
                        handler(nullptr, &answer->error);
                        return;
                    }
                    std::shared_ptr<Ad> ad(new Ad(owner, format, adUnitId, clockSeconds));
                    std::erase_if(ads, [](const std::weak_ptr<FullScreenAd>& a) { return a.expired(); });
                    ads.push_back(ad);
                    handler(std::move(ad), nullptr);
                });
}

}  // namespace mobileads
