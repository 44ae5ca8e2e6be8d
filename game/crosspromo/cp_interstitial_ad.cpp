/*
 * Runs the full-screen promotion as a loop: wait for the manager's picture, put it in place, show
 * it on ShowAd, and start again after a press on the picture or the close button. Both ways out
 * first reset the view, then call LoadInterstitialAd, then RestartCheck. That order matters:
 * LoadInterstitialAd lowers the manager's ready flag, and a wait started before it could take the
 * old picture again.
 */
#include "game/crosspromo/cp_interstitial_ad.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/safe_link.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/crosspromo/cp_manager.h"
#include "game/crosspromo/default_number_text.h"

namespace game {
namespace {

// An unset reference is passed over, so a view lacking one of its parts still goes through its
// states.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void CPInterstitialAd::OnStarted() {
    const engine::Ref<CPInterstitialAd> self = engine::RefTo(this);
    if (engine::Button* close = AdCloseBtn.Get())
        close->AddClick("OnAdClose", "", [self] {
            if (CPInterstitialAd* view = self.Get()) view->OnAdClose();
        });
    if (engine::Button* picture = AdBtn.Get())
        picture->AddClick("OnAdClick", "", [self] {
            if (CPInterstitialAd* view = self.Get()) view->OnAdClick();
        });
    BeforeAdLoadSetup();
    RestartCheck();
}

void CPInterstitialAd::BeforeAdLoadSetup() {
    if (engine::Image* bg = BgImage.Get()) bg->SetEnabled(false);
    SetShown(AdHolder, false);
    SetShown(CloseIcon, false);
    SetShown(CountdownText, false);
    IsAdCloseableNow = false;
    IsAdLoaded = false;
}

void CPInterstitialAd::RestartCheck() {
    // Ending the earlier wait first keeps a single one running, so two cannot fill the view.
    StopRoutine(check_);
    check_ = StartRoutine(CheckForInterstitialAdCo());
}

engine::Routine CPInterstitialAd::CheckForInterstitialAdCo() {
    co_await engine::WaitUntil([] {
        const CPManager* manager = CPManager::Instance();
        return manager && manager->IsInterstitialAdReady();
    });
    const CPManager* manager = CPManager::Instance();
    if (!manager) co_return;
    AdStoreLink = manager->GetInterstitialAdStoreLink();
    const std::shared_ptr<engine::Texture> picture = manager->GetInterstitialAdImage();
    if (!picture) co_return;
    if (engine::Image* image = AdImage.Get()) {
        image->texture = picture;
        image->uvRect = {0, 0, 1, 1};
    }
    // Raised last, once link and picture are stored, because CanShowAd and ShowAd go by this flag
    // alone.
    IsAdLoaded = true;
}

void CPInterstitialAd::ShowAd() {
    if (!IsAdLoaded) return;
    if (UseCountdownToCloseAd) {
        StopRoutine(countdown_);
        countdown_ = StartRoutine(CountdownCo());
    } else {
        IsAdCloseableNow = true;
        SetShown(CloseIcon, true);
    }
    if (engine::Image* bg = BgImage.Get()) bg->SetEnabled(true);
    SetShown(AdHolder, true);
    IsAdLoaded = false;  // the same promotion is not offered twice
}

// With CountdownTime 3 the label gets 3, 2 and 1, each for one second, and the close icon appears
// after three seconds. A time of 2.5 also takes three steps: 2.5, 1.5 and 0.5. Zero or less skips
// the loop, and the view is closeable at once.
engine::Routine CPInterstitialAd::CountdownCo() {
    SetShown(CountdownText, true);
    engine::Text* label = nullptr;
    if (engine::GameObject* holder = CountdownText.Get()) label = holder->GetComponentInChildren<engine::Text>(true);
    float count = CountdownTime;
    while (count > 0.0f) {
        if (label) label->text = DefaultNumberText(count);
        count -= 1.0f;
        co_await engine::WaitRealSeconds{1.0f};
    }
    IsAdCloseableNow = true;
    SetShown(CloseIcon, true);
    SetShown(CountdownText, false);
    // The routine drops its own handle at the end, since IsCountingDown reports whether one is
    // held.
    countdown_ = {};
}

void CPInterstitialAd::OnAdClick() {
    // The picture can be pressed during the countdown. Left running, the countdown would later
    // bring up the close icon and mark the hidden view closeable. OnAdClose needs no such stop, as
    // it acts only once the view is closeable.
    StopRoutine(countdown_);
    countdown_ = {};
    BeforeAdLoadSetup();
    if (auto* platform = GetWorld().Service<engine::Platform>()) {
        // A refused link is only logged; the next entry is loaded either way.
        if (engine::IsSafeLink(AdStoreLink))
            platform->OpenURL(AdStoreLink);
        else
            engine::Log("crosspromo: not opening the store link " + engine::LinkForLog(AdStoreLink));
    }
    if (CPManager* manager = CPManager::Instance()) manager->LoadInterstitialAd();
    RestartCheck();
}

void CPInterstitialAd::OnAdClose() {
    if (!IsAdCloseableNow) return;  // the countdown is not over yet
    BeforeAdLoadSetup();
    if (CPManager* manager = CPManager::Instance()) manager->LoadInterstitialAd();
    RestartCheck();
}

}  // namespace game
