#pragma once
// Full-screen ads (interstitial, rewarded, rewarded interstitial): loaded by MobileAds, shown
// once, then spent. Every event is delivered on the main thread between frames.
#include <functional>
#include <memory>
#include <string>

#include "packages/mobileads/ad_types.h"

namespace mobileads {

class MobileAds;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // Events, set by the owner of the ad. Unset ones are skipped.
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;

    AdFormat Format() const { return format_; }
    const std::string& AdUnitId() const { return adUnitId_; }
    // True while it was loaded, has not been shown, is not destroyed and has not expired.
    bool CanShowAd() const;
    // Forgets the ad and its events; nothing of it is delivered afterwards. Idempotent. An ad
    // showing stays on screen until it closes, silently; a later Show gets the failed event.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

protected:
    FullScreenAd(MobileAds& sdk, AdFormat format, std::string adUnitId, double loadedAtSeconds);
    // Asks the SDK to present it; the reward handler (rewarded formats) is called when earned.
    // Every accepted show ends with the closed or the failed event (none once the SDK is gone).
    void Present(std::function<void(const Reward&)> onReward);

private:
    friend class MobileAds;
    MobileAds* sdk_;  // null once the SDK is gone
    AdFormat format_;
    std::string adUnitId_;
    double loadedAtSeconds_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadHandler = std::function<void(std::shared_ptr<InterstitialAd>, const LoadAdError*)>;
    // Shows it over the game; a spent, destroyed or expired ad fails to show (the failed event).
    void Show() { Present(nullptr); }

private:
    friend class MobileAds;
    using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
public:
    using LoadHandler = std::function<void(std::shared_ptr<RewardedAd>, const LoadAdError*)>;
    // Shows it; `onReward` runs when the viewer watched it to the end, before the closed event.
    void Show(std::function<void(const Reward&)> onReward) { Present(std::move(onReward)); }

private:
    friend class MobileAds;
    using FullScreenAd::FullScreenAd;
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    using LoadHandler = std::function<void(std::shared_ptr<RewardedInterstitialAd>, const LoadAdError*)>;
    void Show(std::function<void(const Reward&)> onReward) { Present(std::move(onReward)); }

private:
    friend class MobileAds;
    using FullScreenAd::FullScreenAd;
};

}  // namespace mobileads
