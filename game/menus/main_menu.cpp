/*
 * Runs the shell of the main menu: moving between panels, notifications, the exit dialog and the
 * popups that open by themselves. OnCreated fills the display and may mark a popup as due; from
 * then on OnUpdate reports failed links, opens due popups and refreshes the coins when the game
 * manager flags a change. Popups never open directly from their trigger: due_ remembers them, and
 * OpenDuePopup shows one once IsMenuCovered finds the menu free.
 */
#include "game/menus/main_menu.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/crosspromo/cp_interstitial_ad.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"

namespace game {
namespace {

constexpr float kMenuMusicVolume = 0.5f;     // the play screen turns it lower
constexpr float kNotificationSeconds = 2.0f;
constexpr float kDailyRewardCheckSeconds = 1.0f;
constexpr float kGarageViewDelaySeconds = 0.1f;  // after the game state has reloaded the buses
constexpr int32_t kExitWaitSeconds = 5;
constexpr int32_t kBigBanner = 1;

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

// Asks for the state in the hierarchy, so a panel that is active under a hidden parent does not
// count as showing.
bool IsShowing(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o && o->ActiveInHierarchy();
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->text = std::move(text);
}

// The coins as the store holds them ("Curreny", 0 when absent).
int32_t StoredCoins(const GameManager* game) {
    const engine::KeyValueStore* store = game ? game->Store() : nullptr;
    return store ? store->GetInt(GameUtils::TAG_CURRENCY, 0) : 0;
}

}  // namespace

engine::Ref<MainMenu> MainMenu::instance_;

MainMenu::MainMenu() {
    // Delayed calls are looked up by these names; a renamed method must keep its string in step
    // with the Invoke calls.
    Expose("SetViewContents", &MainMenu::SetViewContents);
    Expose("HideNotifications", &MainMenu::HideNotifications);
    Expose("CheckDailyReward", &MainMenu::CheckDailyReward);
}

void MainMenu::OnCreated() {
    GetWorld().SetTimeScale(1.0f);
    instance_ = engine::RefTo(this);
    PublishedScreen<MenuRewardScreen>::Publish(*this);
    if (SoundManager* sound = SoundManager::Instance())
        if (engine::AudioSource* music = sound->backgroundLoop.Get()) music->SetVolume(kMenuMusicVolume);
    // The loading scene asks for the big banner, which may still be up when the menu appears.
    if (AdsManager* ads = AdsManager::Instance()) ads->HideBigBanner();
    // Starting from the current count keeps failures of earlier scenes from raising a notification
    // here.
    if (const engine::Platform* platform = GetWorld().Service<engine::Platform>()) linkFailuresSeen_ = platform->LinkFailures();
    SetData();
    SetDefaultSettings();
    CheckLevelsStatus();
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log("main menu: no game manager; the menu shows no progress");
        return;
    }
    // After SetData: a start grant for an empty purse reaches the display on the first frame.
    game->SetBusesStatus();
    if (game->IsGameFirstLoopCompleted) {
        // Cleared as soon as it is read, so one return from play makes the offer due once. It is
        // only marked here because its routine needs an enabled component; OnEnabled makes the
        // first attempt.
        game->IsGameFirstLoopCompleted = false;
        MakeDue(AutoPopup::BonusCoins);
    }
}

void MainMenu::OnEnabled() { OpenDuePopup(); }

void MainMenu::OnStarted() { Invoke("CheckDailyReward", kDailyRewardCheckSeconds); }

void MainMenu::OnUpdate() {
    // Goes before OpenDuePopup: a notification raised here covers the menu, so a due popup waits
    // instead of opening on top of it.
    SayWhenALinkFailed();
    OpenDuePopup();
    GameManager* game = GameManager::Instance();
    if (!game || !game->IsCurrencyUpdated) return;
    SetText(TotalCash, std::to_string(StoredCoins(game)));
    // Cleared only after the label is set. Frames without the flag leave both store and label
    // alone.
    game->IsCurrencyUpdated = false;
}

// A link of the menu (privacy, more games, rate us) whose browser could not be started, at once
// or when the opener gave up: the player learns that nothing will open.
void MainMenu::SayWhenALinkFailed() {
    const engine::Platform* platform = GetWorld().Service<engine::Platform>();
    if (!platform || platform->LinkFailures() == linkFailuresSeen_) return;
    // The count is copied, not stepped, so several failures between two frames give a single
    // notification.
    linkFailuresSeen_ = platform->LinkFailures();
    ShowNotification(LinkNotOpened);
}

bool MainMenu::IsPopupDue(AutoPopup popup) const {
    const auto index = static_cast<size_t>(popup);
    return index < due_.size() && due_[index];
}

void MainMenu::MakeDue(AutoPopup popup) {
    const auto index = static_cast<size_t>(popup);
    if (index < due_.size()) due_[index] = true;
}

// PopupPanel is in the list, so a passing notification also holds back the automatic popups. The
// last test catches a loading sequence that is running while its panel is not showing.
bool MainMenu::IsMenuCovered() const {
    for (const auto* panel : {&RewardedInterPopup, &DailyRewardPanel, &PopupPanel, &FreeCoinsPanel, &ExitPanel, &LoadingPanel})
        if (IsShowing(*panel)) return true;
    if (const CPInterstitialAd* promotion = CPInterAd.Get(); promotion && IsShowing(promotion->AdHolder)) return true;
    if (const AdsManager* ads = AdsManager::Instance(); ads && ads->IsAdOnScreen()) return true;
    return IsMenuLoading();
}

// With all three due, the bonus offer goes first, the calendar follows when the menu is free
// again, and the promotion comes last. Marks not reached stay set for a later frame.
void MainMenu::OpenDuePopup() {
    if (!IsActiveAndEnabled() || IsMenuCovered()) return;
    // Clears the mark before the caller knows whether the popup can be shown, so a popup that
    // turns out to be unavailable is dropped, not retried every frame.
    auto take = [this](AutoPopup popup) {
        if (!IsPopupDue(popup)) return false;
        due_[static_cast<size_t>(popup)] = false;
        return true;
    };
    if (take(AutoPopup::BonusCoins)) {
        StartRoutine(ShowRewardedInterstitialPopup());
        return;
    }
    // If the prize is gone the mark is used up and control falls through, so the promotion can
    // still open in this same call.
    if (take(AutoPopup::DailyReward)) {
        // Claimed meanwhile (the calendar opened by its button): nothing to show any more.
        if (const GameManager* game = GameManager::Instance(); game && game->IsRewardAvailable) {
            Show(DailyRewardPanel, true);
            return;
        }
    }
    if (take(AutoPopup::HousePromotion)) {
        CPInterstitialAd* promotion = CPInterAd.Get();
        if (!IsPopUpAdShown && promotion && promotion->CanShowAd()) {
            IsPopUpAdShown = true;
            promotion->ShowAd();
        }
    }
}

void MainMenu::SetData() {
    if (GameManager* game = GameManager::Instance()) SelectedBusIndex = game->SelectedBusIndex;
    SetText(TotalCash, std::to_string(StoredCoins(GameManager::Instance())));
    // OnCreated calls SetData before SetBusesStatus, so the garage view is put off until the
    // buses' state has been brought up to date.
    Invoke("SetViewContents", kGarageViewDelaySeconds);
}

// Each name steps back one panel: levels to modes, modes to garage, garage to home. Settings and
// the daily reward lie over another panel, so they are just hidden. An unknown name only plays the
// click.
void MainMenu::OnBackClick(const std::string& BackFrom) {
    if (BackFrom == "BusSelection") {
        Show(BusSelectionPanel, false);
        Show(MainMenuPanel, true);
    } else if (BackFrom == "ModeSelection") {
        Show(ModeSelectionPanel, false);
        Show(BusSelectionPanel, true);
    } else if (BackFrom == "Levels") {
        // The name does not tell which of the three level panels is open, so all are hidden.
        Show(GreenLevelsPanel, false);
        Show(SnowLevelsPanel, false);
        Show(CityLevelsPanel, false);
        Show(ModeSelectionPanel, true);
    } else if (BackFrom == "Settings") {
        Show(SettingsPanel, false);
        if (AdsManager* ads = AdsManager::Instance()) ads->HideBigBanner();
    } else if (BackFrom == "DailyReward") {
        Show(DailyRewardPanel, false);
    }
    PlayClick();
}

// A message raised at 0 s and another at 1 s both disappear at 2 s; the second hide, at 3 s, then
// finds nothing left unless a newer message has come up.
void MainMenu::ShowNotification(const engine::Ref<engine::GameObject>& msg) {
    Show(PopupPanel, true);
    Show(msg, true);
    // Every notification schedules its own hide; the first one due hides whatever shows.
    Invoke("HideNotifications", kNotificationSeconds);
}

// Runs without knowing which message is up, so a new kind of notification must be added here too
// or it stays active.
void MainMenu::HideNotifications() {
    Show(NewBusUnlocked, false);
    Show(EarnedCoins, false);
    Show(NoAd, false);
    Show(NotEnoughCoins, false);
    Show(LevelLocked, false);
    Show(LinkNotOpened, false);
    Show(PopupPanel, false);
}

void MainMenu::OnExitButtonClick() {
    // Must come before the countdown starts, because ExitWait gives up when it finds the panel
    // hidden.
    Show(ExitPanel, true);
    // A countdown still waiting out its second would count on beside the new one.
    StopRoutine(exitWait_);
    exitWait_ = StartRoutine(ExitWait());
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBigBanner();
    PlayClick();
}

// Shows "YES 05" down to "YES 01" a second apart, and after five seconds enables the button with
// plain "YES".
engine::Routine MainMenu::ExitWait() {
    if (engine::Button* yes = YesButtonOnLoading.Get()) yes->SetInteractable(false);
    YesButtonInteractTime = kExitWaitSeconds;
    while (true) {
        if (YesButtonInteractTime <= 0) {
            SetText(TimerOnYesButton, "YES");
            if (engine::Button* yes = YesButtonOnLoading.Get()) yes->SetInteractable(true);
            co_return;
        }
        if (!IsShowing(ExitPanel)) co_return;  // closed: Yes stays not clickable
        // The leading zero is fixed text, so the wait must stay below ten seconds; 10 would read
        // "YES 010".
        SetText(TimerOnYesButton, "YES 0" + std::to_string(YesButtonInteractTime));
        --YesButtonInteractTime;
        co_await engine::WaitSeconds{1.0f};
    }
}

void MainMenu::OnExitYesNoButtonClick(const std::string& e) {
    if (e == "No") {
        if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner_Admob(kBigBanner);
        Show(ExitPanel, false);
        // Stopped here so the countdown does not stay waiting out its current second behind a
        // closed dialog.
        StopRoutine(exitWait_);
        exitWait_ = {};
    } else if (e == "Yes") {
        if (engine::Platform* platform = GetWorld().Service<engine::Platform>())
            platform->Quit();
        else
            engine::Log("main menu: no platform to quit through");
    }
    PlayClick();
}

// The three link handlers get no result back. A browser that fails to open shows up later in the
// platform's failure count, which SayWhenALinkFailed checks every frame.
void MainMenu::MoreGames() {
    PlayClick();
    if (GameManager* game = GameManager::Instance()) game->OpenMoreGames();
}

void MainMenu::OnPrivacyClick() {
    PlayClick();
    if (GameManager* game = GameManager::Instance()) game->OpenPrivacyPolicy();
}

void MainMenu::RateUs() {
    PlayClick();
    if (GameManager* game = GameManager::Instance()) game->OpenRateUs();
}

}  // namespace game
