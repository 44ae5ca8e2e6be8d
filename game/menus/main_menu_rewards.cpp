// The menu's coin rewards: the daily calendar's panel opening by itself when a prize waits, free
// coins for a rewarded video, and the rewarded-interstitial offer after a level with its
// countdown. The ads themselves are the ad service's; it calls back here once a reward is earned.
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/menus/main_menu.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"

namespace game {
namespace {

constexpr float kCountdownStepSeconds = 1.0f;  // scaled

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

bool IsShown(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o && o->ActiveSelf();
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

void EarnVideoCoins() {
    if (GameManager* game = GameManager::Instance()) game->UpdateCurrencyStatus(MainMenu::kVideoRewardCoins);
}

}  // namespace

void MainMenu::CheckDailyReward() {
    if (const GameManager* game = GameManager::Instance(); game && game->IsRewardAvailable) {
        MakeDue(AutoPopup::DailyReward);
        OpenDuePopup();
    }
}

void MainMenu::OnDailyRewardButtonClick() {
    due_[static_cast<size_t>(AutoPopup::DailyReward)] = false;  // opened by hand
    SetShown(DailyRewardPanel, true);
    PlayClick();
}

void MainMenu::OnFreeCoinsBtnClick() {
    SetShown(FreeCoinsPanel, true);
    PlayClick();
}

void MainMenu::OnFreeCoinsYesNoBtnClick(const std::string& FreeCoins) {
    if (FreeCoins == "Yes") {
        // The panel stays open while the video plays; the reward closes it.
        if (AdsManager* ads = AdsManager::Instance()) {
            ads->RewardedAdFor = AdPurpose::FreeCoinsRV;
            ads->ShowRewardedVideoAd();
        }
    } else if (FreeCoins == "No") {
        SetShown(FreeCoinsPanel, false);
    }
    PlayClick();
}

void MainMenu::GiveRewardAfterRewardedVideoAd() {
    SetShown(FreeCoinsPanel, false);
    EarnVideoCoins();
    ShowNotification(EarnedCoins);
}

void MainMenu::OnSkipRewardedInterBtnClick() {
    SetShown(RewardedInterPopup, false);
    PlayClick();
    OpenDuePopup();  // the next one in line takes its place at once
}

void MainMenu::GiveRewardAfterRewardedInterAd() {
    EarnVideoCoins();
    ShowNotification(EarnedCoins);
}

void MainMenu::ShowNoAdNotification() { ShowNotification(NoAd); }

// The time-out is tested before the skip: a skip in the last second no longer stops the ad.
engine::Routine MainMenu::ShowRewardedInterstitialPopup() {
    SetShown(RewardedInterPopup, true);
    while (true) {
        if (RewardedInterTime <= 0) {
            if (AdsManager* ads = AdsManager::Instance()) {
                ads->RewardedAdFor = AdPurpose::FreeCoinsRI;
                ads->ShowRewardedInterstitialAd();
            }
            SetShown(RewardedInterPopup, false);
            co_return;
        }
        if (!IsShown(RewardedInterPopup)) co_return;
        if (engine::Text* text = RewardedInterTimerText.Get())
            text->text = "Video will show in 0" + std::to_string(RewardedInterTime);
        --RewardedInterTime;
        co_await engine::WaitSeconds{kCountdownStepSeconds};
    }
}

}  // namespace game
