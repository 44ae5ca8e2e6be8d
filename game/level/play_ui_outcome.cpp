// The level's outcomes: fail, complete with its reward and saved progress, the doubled reward,
// and the buttons that leave the level.
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/level/ad_wait.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/level/play_ui.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"
#include "game/state/level_progress.h"

namespace game {

namespace {

// An unset reference, or one whose object is gone, is skipped, so a scene that lacks one of the
// panels still runs the rest of the outcome.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& text, int32_t value) {
    if (engine::Text* t = text.Get()) t->text = std::to_string(value);
}

// Reads the level data afresh on each call. Without a level manager or level data the reward is 0,
// which the labels then show.
int32_t LevelReward() {
    const LevelManager* levels = LevelManager::Instance();
    const LevelData* level = levels ? levels->LevelData.Get() : nullptr;
    return level ? level->LevelReward : 0;
}

void ShowBigBanner() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBigBanner();
}

}  // namespace

void PlayUI::OnReplay() {
    PlayClick();
    GetWorld().LoadScene(kPlaySceneName);
}

void PlayUI::OnHomeClick() {
    PlayClick();
    if (SoundManager* sound = SoundManager::Instance()) sound->ResumeSound();
    GetWorld().LoadScene(kMenuSceneName);
}

// Leads to the menu exactly as the home button does; NextLevelIndex is not used here.
void PlayUI::OnNextLevel() { OnHomeClick(); }

// The gate both outcomes pass. The first caller sets IsGameEnded and gets true; a later fail or
// complete gets false and returns before it starts a routine or touches a panel. Without a game
// manager it also gives false, so neither outcome runs.
bool PlayUI::EndLevel() {
    GameManager* gameManager = GameManager::Instance();
    if (!gameManager || gameManager->IsGameEnded) return false;
    gameManager->IsGameEnded = true;
    if (SoundManager* sound = SoundManager::Instance()) sound->StopSound();
    SetShown(PlayPanel, false);
    SetShown(MobileDragPanel, false);
    return true;
}

void PlayUI::LevelFail(LevelFailReason reason) {
    if (!EndLevel()) return;
    // Written before the routine starts, so the reason is in place when LevelFailPanel appears.
    if (engine::Text* text = LevelFailMessage.Get()) text->text = std::string(LevelFailText(reason));
    StartRoutine(ShowAdOnLevelFail());
    GetWorld().SetTimeScale(0.0f);
}

engine::Routine PlayUI::ShowAdOnLevelFail() {
    co_await WaitForInterstitial();
    SetShown(LevelFailPanel, true);
    ShowBigBanner();
}

void PlayUI::LevelComplete() {
    if (!EndLevel()) return;
    StartRoutine(ShowAdOnLevelComplete());
    GetWorld().SetTimeScale(0.0f);
}

engine::Routine PlayUI::ShowAdOnLevelComplete() {
    co_await WaitForInterstitial();
    // Kept in a local because the save zeroes rewardToPay_, while the labels below still need the
    // amount.
    const int32_t reward = LevelReward();
    rewardToPay_ = reward;
    GameManager* gameManager = GameManager::Instance();
    // The mode's save pays the coins with the progress, in one store save.
    if (gameManager && gameManager->IsGreenMode)
        SaveGameStatusInGreenMode();
    else if (gameManager && gameManager->IsSnowMode)
        SaveGameStatusInSnowMode();
    else if (gameManager && gameManager->IsCityMode)
        SaveGameStatusInCityMode();
    // Pays only what no save took over: no mode flag was set, or the mode had no selected level.
    // With a reward of 100, a successful save leaves 0 and this is skipped; a save that returned
    // early leaves 100, paid here without progress.
    if (gameManager && rewardToPay_ != 0) gameManager->UpdateCurrencyStatus(rewardToPay_);
    rewardToPay_ = 0;
    // Lets GiveDoubleReward pay from now on; set after the base reward has been handled.
    levelCompleted_ = true;
    SetText(RewardText, reward);
    SetText(RewardTextOnRewardPanel, reward);
    SetText(DoubleRewardTextOnRewardPanel, 2 * reward);
    SetShown(LevelCompleteMainPanel, true);
    ShowBigBanner();
    const LevelManager* levels = LevelManager::Instance();
    // Asks for feedback after levels 3, 6, 9 and so on. The second test excludes level 0, which
    // also divides by 3.
    if (levels && levels->SelectedLevel % 3 == 0 && levels->SelectedLevel > 0) ShowFeedbackPanel();
}

void PlayUI::SaveGameStatusInGreenMode() {
    GameManager* g = GameManager::Instance();
    const LevelItem* selected = g ? g->SelectedGreenLevel() : nullptr;
    // Leaves rewardToPay_ as it is, so ShowAdOnLevelComplete still pays the coins.
    if (!selected) return engine::Log("play screen: no green level selected; progress not saved");
    NextLevelIndex = selected->Id;
    RecordLevelCompleted(*g, g->GreenLevelsDataList, selected->Id, rewardToPay_);
    // Zero tells ShowAdOnLevelComplete that the coins went with the progress; otherwise they would
    // be paid twice.
    rewardToPay_ = 0;
}

void PlayUI::SaveGameStatusInSnowMode() {
    GameManager* g = GameManager::Instance();
    const LevelItem* selected = g ? g->SelectedSnowLevel() : nullptr;
    if (!selected) return engine::Log("play screen: no snow level selected; progress not saved");
    NextLevelIndex = selected->Id;
    RecordLevelCompleted(*g, g->SnowLevelsDataList, selected->Id, rewardToPay_);
    rewardToPay_ = 0;
}

void PlayUI::SaveGameStatusInCityMode() {
    GameManager* g = GameManager::Instance();
    const LevelItem* selected = g ? g->SelectedCityLevel() : nullptr;
    if (!selected) return engine::Log("play screen: no city level selected; progress not saved");
    NextLevelIndex = selected->Id;
    RecordLevelCompleted(*g, g->CityLevelsDataList, selected->Id, rewardToPay_);
    rewardToPay_ = 0;
}

// Pays nothing itself: it records what the video is for before showing it, and the coins come
// through GiveDoubleReward.
void PlayUI::OnDoubleRewardClick() {
    if (IsRewardGiven) return;
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->RewardedAdFor = AdPurpose::DoubleReward;
        ads->ShowRewardedVideoAd();
    }
}

void PlayUI::GiveDoubleReward() {
    // Set first: a second report of the same video can never pay again.
    if (IsRewardGiven) return;
    // Returns with IsRewardGiven still false, so a report after completion can still pay.
    if (!levelCompleted_) {
        engine::Log("play screen: a double reward before the level was completed; ignored");
        return;
    }
    IsRewardGiven = true;
    const int32_t reward = LevelReward();
    SetText(RewardText, 2 * reward);
    SetText(RewardTextOnRewardPanel, 2 * reward);
    // Adds the reward once more, since completion has already paid it once: for 100, the labels
    // show 200 and 100 is added here.
    if (GameManager* gameManager = GameManager::Instance()) gameManager->UpdateCurrencyStatus(reward);
    SetShown(LevelCompletePanel, true);
    SetShown(DoubleRewardPanel, false);
}

// Turning the offer down leaves the coins and IsRewardGiven unchanged.
void PlayUI::OnCloseDoubleRewardPanel() {
    SetShown(LevelCompletePanel, true);
    SetShown(DoubleRewardPanel, false);
    PlayClick();
}

}  // namespace game
