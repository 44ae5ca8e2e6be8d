#pragma once
// The game's one advertising service. It keeps one loaded ad of each full-screen format ready
// (interstitial, rewarded, rewarded interstitial), reloads each format after every use or
// failure with a growing delay, shows and hides the banner placements by index, and runs the
// interstitial sequence that the menus and the play screen wait on: ShowInterstitial lowers
// the move-on flag before it returns and raises it when the ad is over, or one second of real
// time after it found none. Earned rewards go to the screen that asked, by purpose tag.
// Lives for the whole run and survives scene loads; a later scene's copy destroys itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/ads/ad_enums.h"
#include "game/ads/banner_admob.h"
#include "packages/mobileads/ad_types.h"

namespace engine {
class GameObject;
}
namespace mobileads {
class FullScreenAd;
class InterstitialAd;
class MobileAds;
class RewardedAd;
class RewardedInterstitialAd;
}  // namespace mobileads

namespace game {

// The purpose tags a rewarded placement puts into RewardedAdFor.
namespace AdPurpose {
inline constexpr const char* FreeCoinsRV = "FreeCoinsRV";
inline constexpr const char* FreeCoinsRI = "FreeCoinsRI";
inline constexpr const char* TryBus = "TryBus";
inline constexpr const char* DoubleReward = "DoubleReward";
inline constexpr const char* ExtraTime = "ExtraTime";
inline constexpr const char* None = "None";
}  // namespace AdPurpose

class AdsManager : public engine::Component {
public:
    AdsManager();

    MaximumAdContentRatting Macr = MaximumAdContentRatting::MA;
    std::vector<Banner_Admob> bannerAd_Admob;  // 0: the standing banner, 1: the big banner
    std::string InterstitialAdId_Admob;
    std::string RewardedAdId_Admob;
    std::string RewardedInterstitialAdId_Admob;
    std::shared_ptr<mobileads::InterstitialAd> interstitialAd_Admob;
    std::shared_ptr<mobileads::RewardedAd> rewardedAd_Admob;
    std::shared_ptr<mobileads::RewardedInterstitialAd> rewardedInterstitialAd_Admob;
    engine::Ref<engine::GameObject> AdMayAppearPanel;  // shown while an interstitial may come up
    bool IsPrivacyPolicyAccepted = false;
    std::string RewardedAdFor = AdPurpose::None;
    int32_t ReloadInterstitialAdAttempts = 0;
    bool IsMoveOn = false;
    int32_t ReloadRewardedAdAttempts = 0;
    int32_t ReloadRewardedInterstitialAdAttempts = 0;

    // The live service; when there is none, a bare one (no ad units, no banners) on a new object
    // named "AdsManager". nullptr only without a world.
    static AdsManager* Instance();

    // Interstitial placements: call ShowInterstitial, then wait until MoveOnAfterAd is true.
    void ShowInterstitial();
    bool MoveOnAfterAd() const { return IsMoveOn; }
    void AfterAd();

    // Rewarded placements: set RewardedAdFor, then one of these.
    void ShowRewardedVideoAd();
    void ShowRewardedInterstitialAd();
    // Hands an earned reward to the screen of RewardedAdFor, or reports a missing ad in the menu.
    void RewardedVideoAdResult(bool earned);
    bool IsRewardedInterstitialAdNull() const { return !rewardedInterstitialAd_Admob; }
    // True from a full-screen ad's show until its closed or failed event.
    bool IsAdOnScreen() const { return static_cast<bool>(adOnScreen_); }

    // Banner placements by index; an index outside the list does nothing.
    void ShowBanner_Admob(int32_t index);
    void HideBanner_Admob(int32_t index);
    void DestroyBanner_Admob(int32_t index);
    void ShowBigBanner() { ShowBanner_Admob(1); }
    void HideBigBanner() { HideBanner_Admob(1); }

    // (Re)loads of the full-screen formats; also the names of their delayed retries.
    void LoadInterstitialAd_Admob();
    void LoadRewardedAd_Admob();
    void LoadRewardedInterstitialAd_Admob();

    mobileads::AdRequest CreateAdmobAdRequest() const;
    mobileads::MaxAdContentRating GetMaxAdContentRating() const;
    void RegisterInterstitialAdAdmobEventHandlers(mobileads::InterstitialAd& ad);
    void RegisterRewardedAdAdmobEventHandlers(mobileads::RewardedAd& ad);
    void RegisterRewardedInterstititialAdAdmobEventHandlers(mobileads::RewardedInterstitialAd& ad);

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

private:
    template <class Ad>
    struct FormatSlot;
    template <class Ad, class LoadCall>
    void LoadFormat(const FormatSlot<Ad>& slot, LoadCall load);
    template <class Ad>
    void CompleteLoad(const FormatSlot<Ad>& slot, std::shared_ptr<Ad> ad, const mobileads::LoadAdError* error);
    template <class Ad>
    void RegisterEndHandlers(Ad& ad, void (AdsManager::*afterwards)());
    template <class Ad>
    bool ShowRewardedFormat(const std::shared_ptr<Ad>& held);
    void AfterInterstitial();
    engine::Routine InterstitialHandler();
    void OnSdkInitialised();
    void DispatchResult(bool earned, const std::string& purpose);
    Banner_Admob* BannerAt(int32_t index);
    mobileads::MobileAds* Sdk() const;

    // The ad on screen until its closed or failed event: it is never destroyed under the player.
    std::shared_ptr<mobileads::FullScreenAd> adOnScreen_;
};

}  // namespace game
