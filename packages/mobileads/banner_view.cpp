/*
 * Keeps the banner's flags and leaves loading and drawing to the SDK's Impl. The calls that reach
 * Impl test sdk_ first, because Impl's destructor nulls it in views that outlive the SDK.
 */
#include "packages/mobileads/banner_view.h"

#include "packages/mobileads/mobile_ads_impl.h"

namespace mobileads {

BannerView::BannerView(MobileAds& sdk, std::string adUnitId, AdSize size, AdPosition position)
    : sdk_(&sdk), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

BannerView::~BannerView() {
    // Impl's list holds a raw pointer to this view, so the entry must go with it.
    if (sdk_) sdk_->impl_->ForgetBanner(*this);
}

void BannerView::LoadAd(const AdRequest& request) {
    if (sdk_ && !destroyed_) sdk_->impl_->LoadBanner(*this, request);
}

void BannerView::Show() {
    if (destroyed_) return;
    visible_ = true;
    if (sdk_) sdk_->impl_->SyncBanner(*this);
}

void BannerView::Hide() {
    if (destroyed_) return;
    visible_ = false;
    if (sdk_) sdk_->impl_->SyncBanner(*this);
}

void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (sdk_) sdk_->impl_->SyncBanner(*this);
}

}  // namespace mobileads
