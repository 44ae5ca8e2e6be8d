/*
 * Answers whether an ad can still be shown and passes a Show on to the SDK's Impl, which does its
 * own checks and reports a refusal through the failed event.
 */
#include "packages/mobileads/full_screen_ad.h"

#include "packages/mobileads/mobile_ads_impl.h"

namespace mobileads {

FullScreenAd::FullScreenAd(MobileAds& sdk, AdFormat format, std::string adUnitId, double loadedAtSeconds)
    : sdk_(&sdk), format_(format), adUnitId_(std::move(adUnitId)), loadedAtSeconds_(loadedAtSeconds) {}

bool FullScreenAd::CanShowAd() const { return sdk_ && !shown_ && !destroyed_ && !sdk_->impl_->IsExpired(*this); }

void FullScreenAd::Destroy() { destroyed_ = true; }

void FullScreenAd::Present(std::function<void(const Reward&)> onReward) {
    if (sdk_) sdk_->impl_->Present(*this, std::move(onReward));
}

}  // namespace mobileads
