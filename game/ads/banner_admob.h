#pragma once
// One banner placement of the ad service: its ad unit, position and size, and the view made for
// it. A banner is loaded hidden and becomes visible only when shown.
#include <memory>
#include <string>

#include "game/ads/ad_enums.h"
#include "packages/mobileads/ad_types.h"

namespace mobileads {
class BannerView;
class MobileAds;
}  // namespace mobileads

namespace game {

struct Banner_Admob {
    bool IsPrivacyPolicyAcceptedBanner = true;  // the service sets it when the SDK is ready
    std::string BannerAdId_Admob;
    BannerPositions Banner_Position = BannerPositions::TopCentre;
    BannerSizes BannerSize = BannerSizes::Standard_320x50;
    std::shared_ptr<mobileads::BannerView> BannerAdView;  // nullptr: no view yet

    mobileads::AdSize GetBannerAdSize() const;
    mobileads::AdPosition GetBannerPosition() const;
    // A fresh request; without consent it carries "npa" = "1" then "rdp" = "1".
    mobileads::AdRequest CreateBannerAdRequest() const;
    // Replaces the view with a new one for this placement. Without an SDK there is no view.
    void CreateBannerAdView(mobileads::MobileAds* sdk);
    // Loads the view (made first when there is none) and hides it.
    void LoadBannerAd(mobileads::MobileAds* sdk);
    // Shows the view, loading one first when there is none.
    void ShowBanner(mobileads::MobileAds* sdk);
    void HideBanner();
    void DestroyBanner();
};

}  // namespace game
