/*
 * Translates a placement's settings into the ad library's types and drives its one view through
 * creating, loading, showing, hiding and destroying. ShowBanner falls back on LoadBannerAd, and
 * that on CreateBannerAdView, so a caller may begin with any of them. Without an SDK the chain
 * ends with no view, and nothing is shown.
 */
#include "game/ads/banner_admob.h"

#include "game/ads/ad_request.h"
#include "packages/mobileads/mobile_ads.h"

namespace game {

mobileads::AdSize Banner_Admob::GetBannerAdSize() const {
    switch (BannerSize) {
        case BannerSizes::Standard_320x50: return mobileads::AdSize::Banner();
        case BannerSizes::Large_320x100: return mobileads::AdSize{320, 100, false};
        case BannerSizes::MediumRectangle_300x250: return mobileads::AdSize::MediumRectangle();
        case BannerSizes::Adaptive_AutoWidthHeight:
            return mobileads::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(mobileads::AdSize::FullWidth);
    }
    // Reached only by a value that matches no case; it is treated as the standard banner.
    return mobileads::AdSize::Banner();
}

mobileads::AdPosition Banner_Admob::GetBannerPosition() const {
    switch (Banner_Position) {
        case BannerPositions::TopCentre: return mobileads::AdPosition::Top;
        case BannerPositions::TopRight: return mobileads::AdPosition::TopRight;
        case BannerPositions::TopLeft: return mobileads::AdPosition::TopLeft;
        case BannerPositions::BottomCentre: return mobileads::AdPosition::Bottom;
        case BannerPositions::BottomRight: return mobileads::AdPosition::BottomRight;
        case BannerPositions::BottomLeft: return mobileads::AdPosition::BottomLeft;
        case BannerPositions::ScreenCentre: return mobileads::AdPosition::Center;
    }
    return mobileads::AdPosition::TopRight;
}

mobileads::AdRequest Banner_Admob::CreateBannerAdRequest() const {
    return CreateConsentAwareRequest(IsPrivacyPolicyAcceptedBanner);
}

void Banner_Admob::CreateBannerAdView(mobileads::MobileAds* sdk) {
    // The old view goes even when sdk is null, so a call without an SDK leaves the placement with
    // no view.
    DestroyBanner();
    if (sdk) BannerAdView = sdk->CreateBannerView(BannerAdId_Admob, GetBannerAdSize(), GetBannerPosition());
}

void Banner_Admob::LoadBannerAd(mobileads::MobileAds* sdk) {
    if (!BannerAdView) CreateBannerAdView(sdk);
    if (!BannerAdView) return;
    BannerAdView->LoadAd(CreateBannerAdRequest());
    // Hiding straight after the load keeps the banner out of sight until ShowBanner. It also means
    // that reloading a visible banner hides it.
    BannerAdView->Hide();
}

void Banner_Admob::ShowBanner(mobileads::MobileAds* sdk) {
    // Only a missing view is loaded; an existing one is shown again without requesting another ad.
    if (!BannerAdView) LoadBannerAd(sdk);
    if (BannerAdView) BannerAdView->Show();
}

void Banner_Admob::HideBanner() {
    if (BannerAdView) BannerAdView->Hide();
}

void Banner_Admob::DestroyBanner() {
    if (BannerAdView) BannerAdView->Destroy();
    BannerAdView.reset();
}

}  // namespace game
