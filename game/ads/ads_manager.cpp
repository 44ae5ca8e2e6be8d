/*
 * Loads and shows three full-screen ad formats and a set of banners through the SDK service, and
 * passes rewards to the published screen. OnCreated reads the consent, OnStarted initialises the
 * SDK, and its callback starts the first loads. A full-screen format then goes round in a cycle:
 * load, retry after growing delays on failure, show, and reload when the ad closes or fails.
 * adOnScreen_ tracks the ad being shown apart from the format's slot, so a reload can empty the
 * slot without destroying what the player is watching. SDK callbacks hold weak handles, because
 * they may arrive after the manager is gone.
 */
#include "game/ads/ads_manager.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/ads/ad_request.h"
#include "game/ads/ad_reward_screens.h"
#include "game/state/game_utils.h"
#include "packages/mobileads/mobile_ads.h"

namespace game {

namespace {

constexpr const char* kLoadInterstitial = "LoadInterstitialAd_Admob";
constexpr const char* kLoadRewarded = "LoadRewardedAd_Admob";
constexpr const char* kLoadRewardedInterstitial = "LoadRewardedInterstitialAd_Admob";
constexpr int kLongestRetryExponent = 6;  // retries wait at most 2^6 = 64 seconds

// A missing store or a missing entry counts as no consent.
bool ConsentInStore(const engine::World& world) {
    const auto* store = world.Service<engine::KeyValueStore>();
    return store && store->GetString(GameUtils::PRIVACY_ACCEPTED, "No") == "Yes";
}

// Scaled seconds before the next load after `failures` consecutive failed ones (≥ 1).
float RetryDelaySeconds(int32_t failures) {
    // Doubles with each failure: 1 gives 2 seconds, 3 gives 8, and 6 or more give 64. The clamp
    // also keeps the shift within the range of an int.
    return static_cast<float>(1 << std::clamp(failures, 0, kLongestRetryExponent));
}

}  // namespace

// CompleteLoad passes these same names to Invoke and CancelInvoke, so a load method that is to be
// retried has to be exposed under its slot's loadName.
AdsManager::AdsManager() {
    Expose(kLoadInterstitial, &AdsManager::LoadInterstitialAd_Admob);
    Expose(kLoadRewarded, &AdsManager::LoadRewardedAd_Admob);
    Expose(kLoadRewardedInterstitial, &AdsManager::LoadRewardedInterstitialAd_Admob);
}

// Creates the manager in the active world when none exists yet, so the result is nullptr only if
// there is no active world either.
AdsManager* AdsManager::Instance() {
    if (AdsManager* found = engine::SurvivingSingleton<AdsManager>::Instance()) return found;
    engine::World* world = engine::World::Active();
    if (!world) return nullptr;
    return &world->CreateObject("AdsManager").AddComponent<AdsManager>();
}

void AdsManager::OnCreated() {
    engine::SurvivingSingleton<AdsManager>::Claim(*this);
    // If the object is destroyed once Claim returns, setup ends here, before consent is read or
    // the banners are touched.
    if (Object().IsDestroyed()) return;
    IsPrivacyPolicyAccepted = ConsentInStore(GetWorld());
    // A banner shown before the SDK is ready must not ask for personalised ads without consent.
    for (Banner_Admob& banner : bannerAd_Admob) banner.IsPrivacyPolicyAcceptedBanner = IsPrivacyPolicyAccepted;
}

// Looked up anew on each call and null in a run without the service, so callers test it or pass it
// on.
mobileads::MobileAds* AdsManager::Sdk() const { return GetWorld().Service<mobileads::MobileAds>(); }

void AdsManager::OnStarted() {
    mobileads::MobileAds* sdk = Sdk();
    if (!sdk) {
        engine::Log("ads: no advertising SDK in this run; every ad placement moves on without an ad");
        return;
    }
    sdk->SetRaiseAdEventsOnMainThread(true);
    // Set before Initialize so that the rating and consent are in place for the loads its callback
    // starts.
    sdk->SetRequestConfiguration({GetMaxAdContentRating(), IsPrivacyPolicyAccepted,
                                  mobileads::TagForChildDirectedTreatment::False});
    sdk->Initialize([self = engine::RefTo(this)](const mobileads::InitializationStatus&) {
        if (AdsManager* manager = self.Get()) manager->OnSdkInitialised();
    });
}

void AdsManager::OnSdkInitialised() {
    mobileads::MobileAds* sdk = Sdk();
    // Read from the store again, since the player may have answered between OnCreated and this
    // callback.
    const bool consent = ConsentInStore(GetWorld());
    for (Banner_Admob& banner : bannerAd_Admob) {
        banner.IsPrivacyPolicyAcceptedBanner = consent;
        banner.LoadBannerAd(sdk);
    }
    LoadInterstitialAd_Admob();
    LoadRewardedAd_Admob();
    LoadRewardedInterstitialAd_Admob();
}

// The handles go with the service, so that the SDK has nobody left to call.
void AdsManager::OnDestroyed() {
    // adOnScreen_ is listed besides the three slots because a reload during the show may already
    // have emptied the slot its ad came from.
    for (const std::shared_ptr<mobileads::FullScreenAd>& ad :
         {std::shared_ptr<mobileads::FullScreenAd>(interstitialAd_Admob),
          std::shared_ptr<mobileads::FullScreenAd>(rewardedAd_Admob),
          std::shared_ptr<mobileads::FullScreenAd>(rewardedInterstitialAd_Admob), adOnScreen_})
        if (ad) ad->Destroy();
    for (Banner_Admob& banner : bannerAd_Admob) banner.DestroyBanner();
}

mobileads::AdRequest AdsManager::CreateAdmobAdRequest() const {
    return CreateConsentAwareRequest(IsPrivacyPolicyAccepted);
}

mobileads::MaxAdContentRating AdsManager::GetMaxAdContentRating() const {
    switch (Macr) {
        case MaximumAdContentRatting::G: return mobileads::MaxAdContentRating::G;
        case MaximumAdContentRatting::PG: return mobileads::MaxAdContentRating::PG;
        case MaximumAdContentRatting::T: return mobileads::MaxAdContentRating::T;
        case MaximumAdContentRatting::MA: return mobileads::MaxAdContentRating::MA;
        case MaximumAdContentRatting::Unspecified: return mobileads::MaxAdContentRating::Unspecified;
    }
    // Reached when Macr holds a number outside the enum, which is possible for a setting stored as
    // a plain integer.
    return mobileads::MaxAdContentRating::Unspecified;
}

// --- Loading the full-screen formats -----------------------------------------------------

// What differs between the three formats.
template <class Ad>
struct AdsManager::FormatSlot {
    // Pointers to members let LoadFormat and CompleteLoad serve the three formats with one body:
    // `held` and `attempts` select the manager's fields, and registerHandlers the matching event
    // setup.
    std::shared_ptr<Ad> AdsManager::*held;
    int32_t AdsManager::*attempts;
    const char* loadName;
    void (AdsManager::*registerHandlers)(Ad&);
};

// Empties the format's slot first, then gives `load` a fresh request and the completion handler.
// Without an SDK it stops after emptying the slot, and no retry is scheduled.
template <class Ad, class LoadCall>
void AdsManager::LoadFormat(const FormatSlot<Ad>& slot, LoadCall load) {
    std::shared_ptr<Ad>& held = this->*slot.held;
    if (held) {
        if (held != adOnScreen_) held->Destroy();  // an ad on screen goes when it closes
        held.reset();
    }
    mobileads::MobileAds* sdk = Sdk();
    if (!sdk) return;
    load(*sdk, CreateAdmobAdRequest(),
         [self = engine::RefTo(this), slot](std::shared_ptr<Ad> ad, const mobileads::LoadAdError* error) {
             AdsManager* manager = self.Get();
             if (!manager) {
                 // With the manager gone nobody else would take charge of the ad that just
                 // arrived, so it is destroyed here.
                 if (ad) ad->Destroy();
                 return;
             }
             manager->CompleteLoad(slot, std::move(ad), error);
         });
}

// Ends a load in one of two ways: a failure raises the count and schedules the next try, while a
// success resets the count, fills the slot and attaches the event handlers.
template <class Ad>
void AdsManager::CompleteLoad(const FormatSlot<Ad>& slot, std::shared_ptr<Ad> ad, const mobileads::LoadAdError* error) {
    CancelInvoke(slot.loadName);  // at most one retry per format is ever pending
    int32_t& attempts = this->*slot.attempts;
    // An ad that comes together with an error is treated as a failure and destroyed.
    if (!ad || error) {
        if (ad) ad->Destroy();
        // Stops at the largest value, as signed overflow would be undefined; the delay has long
        // been flat by then. Counting before the Invoke makes the first retry wait 2 seconds.
        if (attempts < std::numeric_limits<int32_t>::max()) ++attempts;
        Invoke(slot.loadName, RetryDelaySeconds(attempts));
        return;
    }
    attempts = 0;
    std::shared_ptr<Ad>& held = this->*slot.held;
    if (held && held != ad) {
        // Two loads overlapped: the newer ad is kept, unless the older one is on screen now.
        if (held == adOnScreen_) {
            // The format is not left without an ad: when the one on screen ends, its handler
            // starts another load.
            ad->Destroy();
            return;
        }
        held->Destroy();
    }
    held = ad;
    (this->*slot.registerHandlers)(*ad);
}

void AdsManager::LoadInterstitialAd_Admob() {
    static const FormatSlot<mobileads::InterstitialAd> slot{&AdsManager::interstitialAd_Admob,
                                                            &AdsManager::ReloadInterstitialAdAttempts, kLoadInterstitial,
                                                            &AdsManager::RegisterInterstitialAdAdmobEventHandlers};
    // Capturing plain `this` is enough, because LoadFormat calls this lambda before it returns.
    // The handler passed on to the SDK outlives the call and holds a weak handle instead.
    LoadFormat(slot, [this](mobileads::MobileAds& sdk, const mobileads::AdRequest& request, auto handler) {
        sdk.LoadInterstitialAd(InterstitialAdId_Admob, request, std::move(handler));
    });
}

void AdsManager::LoadRewardedAd_Admob() {
    static const FormatSlot<mobileads::RewardedAd> slot{&AdsManager::rewardedAd_Admob, &AdsManager::ReloadRewardedAdAttempts,
                                                        kLoadRewarded, &AdsManager::RegisterRewardedAdAdmobEventHandlers};
    LoadFormat(slot, [this](mobileads::MobileAds& sdk, const mobileads::AdRequest& request, auto handler) {
        sdk.LoadRewardedAd(RewardedAdId_Admob, request, std::move(handler));
    });
}

void AdsManager::LoadRewardedInterstitialAd_Admob() {
    static const FormatSlot<mobileads::RewardedInterstitialAd> slot{
        &AdsManager::rewardedInterstitialAd_Admob, &AdsManager::ReloadRewardedInterstitialAdAttempts,
        kLoadRewardedInterstitial, &AdsManager::RegisterRewardedInterstititialAdAdmobEventHandlers};
    LoadFormat(slot, [this](mobileads::MobileAds& sdk, const mobileads::AdRequest& request, auto handler) {
        sdk.LoadRewardedInterstitialAd(RewardedInterstitialAdId_Admob, request, std::move(handler));
    });
}

// --- Events of a held ad -----------------------------------------------------------------

// Paid, impression, clicked and opened do nothing; closed and failed end the ad's turn on
// screen, then run `afterwards` (which reloads the format).
template <class Ad>
void AdsManager::RegisterEndHandlers(Ad& ad, void (AdsManager::*afterwards)()) {
    ad.OnAdPaid = [](const mobileads::AdValue&) {};
    ad.OnAdImpressionRecorded = [] {};
    ad.OnAdClicked = [] {};
    ad.OnAdFullScreenContentOpened = [] {};
    // The handlers are stored in the ad itself, so a shared pointer captured here would make the
    // ad keep itself alive.
    std::weak_ptr<mobileads::FullScreenAd> which = ad.shared_from_this();
    auto ended = [self = engine::RefTo(this), which, afterwards] {
        AdsManager* manager = self.Get();
        if (!manager) return;
        // Cleared before `afterwards` runs, because LoadFormat spares an ad that equals
        // adOnScreen_: the finished ad must no longer count as shown if the reload is to destroy
        // it. An event from some other ad leaves the field alone.
        if (auto closedAd = which.lock(); closedAd && closedAd == manager->adOnScreen_) manager->adOnScreen_.reset();
        (manager->*afterwards)();
    };
    ad.OnAdFullScreenContentClosed = ended;
    ad.OnAdFullScreenContentFailed = [ended](const mobileads::AdError&) { ended(); };
}

// The game is released before the reload starts, so moving on does not depend on how the next load
// turns out.
void AdsManager::AfterInterstitial() {
    AfterAd();
    LoadInterstitialAd_Admob();
}

void AdsManager::RegisterInterstitialAdAdmobEventHandlers(mobileads::InterstitialAd& ad) {
    RegisterEndHandlers(ad, &AdsManager::AfterInterstitial);
}

// The reward does not pass through these handlers. It comes from the callback given to Show, and
// the end of the ad just triggers the next load.
void AdsManager::RegisterRewardedAdAdmobEventHandlers(mobileads::RewardedAd& ad) {
    RegisterEndHandlers(ad, &AdsManager::LoadRewardedAd_Admob);
}

void AdsManager::RegisterRewardedInterstititialAdAdmobEventHandlers(mobileads::RewardedInterstitialAd& ad) {
    RegisterEndHandlers(ad, &AdsManager::LoadRewardedInterstitialAd_Admob);
}

// --- The interstitial sequence -----------------------------------------------------------

void AdsManager::ShowInterstitial() { StartRoutine(InterstitialHandler()); }

// Holds IsMoveOn false from the start until AfterAd. Readiness is tested after the one-second
// wait, so an ad that finishes loading in that second can still be shown.
engine::Routine AdsManager::InterstitialHandler() {
    IsMoveOn = false;
    if (engine::GameObject* panel = AdMayAppearPanel.Get()) panel->SetActive(true);
    co_await engine::WaitRealSeconds(1.0f);
    if (interstitialAd_Admob && interstitialAd_Admob->CanShowAd()) {
        // Set before Show, so that a failure reported from inside that call already finds the ad
        // here and clears it.
        adOnScreen_ = interstitialAd_Admob;
        interstitialAd_Admob->Show();  // AfterAd comes with its closed or failed event
    } else {
        // With no ad ready the sequence ends at once, and a new load is started for the next time.
        AfterAd();
        LoadInterstitialAd_Admob();
    }
}

// Both outcomes lead here: an ad that closed or failed, and no ad being ready. The panel is looked
// up again because it may have gone in the meantime.
void AdsManager::AfterAd() {
    if (engine::GameObject* panel = AdMayAppearPanel.Get()) panel->SetActive(false);
    IsMoveOn = true;
}

// --- Rewarded formats --------------------------------------------------------------------

// The purpose is read when the ad is shown: a tag changed while the video plays cannot send
// its reward elsewhere.
template <class Ad>
bool AdsManager::ShowRewardedFormat(const std::shared_ptr<Ad>& held) {
    // False means that nothing was shown, and leaves the notice and the reload to the caller.
    if (!held || !held->CanShowAd()) return false;
    adOnScreen_ = held;
    held->Show([self = engine::RefTo(this), purpose = RewardedAdFor](const mobileads::Reward&) {
        if (AdsManager* manager = self.Get()) manager->DispatchResult(true, purpose);
    });
    return true;
}

// After a successful show the reload is left to the ad's end handlers; the code below runs just
// for an ad that is absent or not ready.
void AdsManager::ShowRewardedVideoAd() {
    if (ShowRewardedFormat(rewardedAd_Admob)) return;
    RewardedVideoAdResult(false);
    LoadRewardedAd_Admob();
}

void AdsManager::ShowRewardedInterstitialAd() {
    if (ShowRewardedFormat(rewardedInterstitialAd_Admob)) return;
    RewardedVideoAdResult(false);
    LoadRewardedInterstitialAd_Admob();
}

// Uses the purpose set at the time of this call, whereas the reward callback passes the one
// captured when its ad was shown.
void AdsManager::RewardedVideoAdResult(bool earned) { DispatchResult(earned, RewardedAdFor); }

// A live menu takes precedence over the play screen: while one is published, a DoubleReward or
// ExtraTime purpose gives nothing. A miss is reported to the menu alone, and a purpose that
// matches no branch is ignored.
void AdsManager::DispatchResult(bool earned, const std::string& purpose) {
    MenuRewardScreen* menu = PublishedScreen<MenuRewardScreen>::Get();
    if (!earned) {
        if (menu) menu->ShowNoAdNotification();
        return;
    }
    if (menu) {
        if (purpose == AdPurpose::FreeCoinsRV)
            menu->GiveRewardAfterRewardedVideoAd();
        else if (purpose == AdPurpose::FreeCoinsRI)
            menu->GiveRewardAfterRewardedInterAd();
        else if (purpose == AdPurpose::TryBus)
            menu->UnlockBusAfterAd();
        return;
    }
    if (PlayRewardScreen* play = PublishedScreen<PlayRewardScreen>::Get()) {
        if (purpose == AdPurpose::DoubleReward)
            play->GiveDoubleReward();
        else if (purpose == AdPurpose::ExtraTime)
            play->GiveRewardOfExtraTime();
    }
}

// --- Banners -----------------------------------------------------------------------------

Banner_Admob* AdsManager::BannerAt(int32_t index) {
    // The sign is tested before the cast, which would turn -1 into a huge index. Callers take
    // nullptr as nothing to do, so a wrong index from a scene has no effect.
    if (index < 0 || static_cast<size_t>(index) >= bannerAd_Admob.size()) return nullptr;
    return &bannerAd_Admob[static_cast<size_t>(index)];
}

void AdsManager::ShowBanner_Admob(int32_t index) {
    if (Banner_Admob* banner = BannerAt(index)) banner->ShowBanner(Sdk());
}

void AdsManager::HideBanner_Admob(int32_t index) {
    if (Banner_Admob* banner = BannerAt(index)) banner->HideBanner();
}

void AdsManager::DestroyBanner_Admob(int32_t index) {
    if (Banner_Admob* banner = BannerAt(index)) banner->DestroyBanner();
}

}  // namespace game
