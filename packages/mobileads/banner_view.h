#pragma once
// A banner view: created for an ad unit, a size and a screen position, loaded with a request,
// drawn over the game while it is loaded and shown.
#include <functional>
#include <memory>
#include <string>

#include "packages/mobileads/ad_types.h"

namespace mobileads {

class MobileAds;

class BannerView {
public:
    // Takes it off the screen.
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Events (the game sets none); delivered on the main thread.
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const LoadAdError&)> OnBannerAdLoadFailed;

    // Asks the network for an ad; a view is visible from creation until Hide. A failed load
    // leaves an ad loaded before on screen.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Removes the view; later calls do nothing.
    void Destroy();

    const std::string& AdUnitId() const { return adUnitId_; }
    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }
    bool IsLoaded() const { return loaded_; }
    bool IsVisible() const { return visible_; }
    bool IsDestroyed() const { return destroyed_; }
    // Drawn this frame: loaded, visible and not destroyed.
    bool IsOnScreen() const { return loaded_ && visible_ && !destroyed_; }

private:
    friend class MobileAds;
    BannerView(MobileAds& sdk, std::string adUnitId, AdSize size, AdPosition position);
    MobileAds* sdk_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
};

}  // namespace mobileads
