// The level timer, the time-up with its extra-time offer, and pause.
#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/level/ad_wait.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/level/play_ui.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"

namespace game {

namespace {

// An unset reference, or one whose object is gone, is passed over, so a missing panel does not
// stop the steps that follow.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.Get()) t->text = std::move(value);
}

}  // namespace

// Each part has at least two digits: 1 and 5 give "01:05", while 100 minutes give "100:00". The
// buffer has room for two full-range 32-bit values.
std::string PlayUI::TimeTextFor(int32_t minutes, int32_t seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
    return buffer;
}

void PlayUI::SetTime(int32_t minutes, int32_t seconds) { SetText(TimeText, TimeTextFor(minutes, seconds)); }

void PlayUI::StartTimer() {
    const LevelManager* levels = LevelManager::Instance();
    const LevelData* level = levels ? levels->LevelData.Get() : nullptr;
    if (!level) engine::Log("play screen: no level record; the timer starts at 0");
    LevelTime = level ? level->LevelTime : 0;
    // A countdown still running from an earlier start would take its own seconds off the same
    // LevelTime, so it is stopped before the new one begins.
    StopRoutine(timer_);
    timer_ = StartRoutine(TimeLeft());
    SetShown(LoadingPanel, false);
}

engine::Routine PlayUI::TimeLeft() {
    // Each tick is due a whole second after the previous one was due, not after it resumed, so
    // the frames' overshoot never adds up: time-up comes LevelTime seconds after the start.
    const engine::Time& time = GetWorld().GetTime();
    double due = time.scaledSeconds;
    while (LevelTime > 0) {
        due += 1.0;
        // Counting from 0, a first tick that resumes at 1.02 s leaves the next one due at 2.0, so
        // this wait is 0.98 s.
        co_await engine::WaitSeconds{static_cast<float>(due - time.scaledSeconds)};
        // The time is split before it is reduced: a LevelTime of 125 shows 02:05 on the first tick
        // and leaves 124 for the next.
        min = LevelTime / 60;
        sec = LevelTime - 60 * min;
        --LevelTime;
        SetTime(min, sec);
    }
    // Only a count of exactly 0 is a time-up. A negative LevelTime skips the loop and stops here,
    // with no offer and no freeze.
    if (LevelTime != 0) co_return;
    SetTime(min, sec);
    GetWorld().SetTimeScale(0.0f);
    StartRoutine(WaitAfterTimeUp());
}

// Keeps the continue button locked for five real seconds while its label counts "05" down to "01",
// then clears the label and unlocks it.
engine::Routine PlayUI::WaitAfterTimeUp() {
    SetShown(ExtraTimePanel, true);
    if (engine::Button* yes = ContinueButtonOnETPanel.Get()) yes->SetInteractable(false);
    ContinueButtonInteractTime = 5;
    while (true) {
        if (ContinueButtonInteractTime <= 0) {
            SetText(TimerOnYesButton, "");
            if (engine::Button* yes = ContinueButtonOnETPanel.Get()) yes->SetInteractable(true);
            co_return;
        }
        // The panel is hidden when the offer is declined or its reward granted; the countdown then
        // ends instead of writing to a closed panel.
        if (!IsShown(ExtraTimePanel)) co_return;
        // Built in two steps: gcc 12 at -O2 warns falsely on "0" + std::to_string(...).
        std::string countdown = "0";
        countdown += std::to_string(ContinueButtonInteractTime);
        SetText(TimerOnYesButton, countdown);
        --ContinueButtonInteractTime;
        // TimeLeft has set the time scale to 0 by now, so this wait has to run on real time to
        // finish at all.
        co_await engine::WaitRealSeconds{1.0f};
    }
}

void PlayUI::OnETYesNoButtonClick(const std::string& e) {
    if (e == "No") {
        GameManager* gameManager = GameManager::Instance();
        // The flag is set before the ad sequence starts, so a second "No" cannot start another one
        // and GiveRewardOfExtraTime refuses a reward from then on.
        if (gameManager && !gameManager->IsGameEnded) {
            gameManager->IsGameEnded = true;
            StartRoutine(ShowAdOnTimeUp());
        }
    } else if (e == "Yes") {
        // No time is added here; this only notes the purpose and asks for the video. The level
        // goes on once GiveRewardOfExtraTime runs.
        if (AdsManager* ads = AdsManager::Instance()) {
            ads->RewardedAdFor = AdPurpose::ExtraTime;
            ads->ShowRewardedVideoAd();
        }
    }
    PlayClick();
}

void PlayUI::GiveRewardOfExtraTime() {
    // A reward that arrives late (the offer declined meanwhile, the level ended) gives nothing.
    const GameManager* gameManager = GameManager::Instance();
    if (!IsShown(ExtraTimePanel) || (gameManager && gameManager->IsGameEnded)) {
        engine::Log("play screen: extra time arrived without its offer showing; ignored");
        return;
    }
    // Hiding the panel also uses up the offer: a second reward would fail the check above.
    SetShown(ExtraTimePanel, false);
    // LevelTime is set before the routine starts, because TimeLeft reads it to decide whether to
    // count or to end at once.
    LevelTime = kExtraTimeSeconds;
    StopRoutine(timer_);
    timer_ = StartRoutine(TimeLeft());
    GetWorld().SetTimeScale(1.0f);
}

// The offer stays on screen until the interstitial wait is over; only then do the play panels give
// way to the time-up panel.
engine::Routine PlayUI::ShowAdOnTimeUp() {
    co_await WaitForInterstitial();
    SetShown(ExtraTimePanel, false);
    SetShown(PlayPanel, false);
    SetShown(MobileDragPanel, false);
    SetShown(TimeUpPanel, true);
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBigBanner();
    const SoundManager* sound = SoundManager::Instance();
    if (sound && sound->IsSoundOn)
        if (auto* audio = GetWorld().Service<engine::Audio>()) audio->SetVolume(0.0f);
}

void PlayUI::OnPauseClick() {
    // The extra-time offer is modal: a pause behind it would resume into an untimed level. A
    // level that has ended has no pause either.
    if (IsShown(ExtraTimePanel)) return;
    if (const GameManager* gameManager = GameManager::Instance(); gameManager && gameManager->IsGameEnded) return;
    PlayClick();
    if (SoundManager* sound = SoundManager::Instance()) sound->StopSound();
    SetShown(PlayPanel, false);
    SetShown(MobileDragPanel, false);
    StartRoutine(ShowAdOnPause());
    // TimeLeft waits on scaled time, so the level countdown holds here and goes on from the same
    // point once OnResumeClick restores the scale.
    GetWorld().SetTimeScale(0.0f);
}

// Until the wait ends neither the play panel nor the pause panel is shown, as OnPauseClick has
// already hidden the first.
engine::Routine PlayUI::ShowAdOnPause() {
    co_await WaitForInterstitial();
    SetShown(PausePanel, true);
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBigBanner();
}

void PlayUI::OnResumeClick() {
    PlayClick();
    if (SoundManager* sound = SoundManager::Instance()) sound->ResumeSound();
    if (AdsManager* ads = AdsManager::Instance()) ads->HideBigBanner();
    GetWorld().SetTimeScale(1.0f);
    SetShown(MobileDragPanel, true);
    SetShown(PlayPanel, true);
    SetShown(PausePanel, false);
}

}  // namespace game
