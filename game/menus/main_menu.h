#pragma once
// The main menu: home panel, garage, modes and levels, settings, menu rewards, the exit dialog,
// notifications and the menu's own loading screen. One controller for the whole "MainMenu"
// scene; its operations are spread over main_menu*.cpp by panel. Every object field is an object
// of the scene, assigned by the scene builder; buttons are bound to the handlers below by name
// (menu_buttons.h) so that scripted play and tests find them by handler.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/ads/ad_reward_screens.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace game {

class CPInterstitialAd;

class MainMenu : public engine::Component, public MenuRewardScreen {
public:
    // Scene the level buttons load.
    static constexpr const char* kPlaySceneName = "GamePlay";
    // Coins of each watched video reward.
    static constexpr int32_t kVideoRewardCoins = 300;

    MainMenu();

    // The scene's menu; nullptr when its scene is gone.
    static MainMenu* Instance() { return instance_.Get(); }

    // Panels.
    engine::Ref<engine::GameObject> MainMenuPanel;
    engine::Ref<engine::GameObject> DailyRewardPanel;
    engine::Ref<engine::GameObject> SettingsPanel;
    engine::Ref<engine::GameObject> BusSelectionPanel;
    engine::Ref<engine::GameObject> ModeSelectionPanel;
    engine::Ref<engine::GameObject> GreenLevelsPanel, SnowLevelsPanel, CityLevelsPanel;
    engine::Ref<CPInterstitialAd> CPInterAd;
    engine::Ref<engine::Text> TotalCash;
    // Garage.
    engine::Ref<engine::Text> BusPriceText;
    engine::Ref<engine::GameObject> PlayButtonOnBusSelection;
    engine::Ref<engine::GameObject> BuyPopupOnTruckSelection;
    // Modes.
    engine::Ref<engine::Button> NextButtonOnModeSelection;
    engine::Ref<engine::Image> BusSpeedFillBar, BusBrakeFillBar, BusGripFillBar;
    // The three mode buttons (Green, Snow, City), each with children "Glow" and
    // "TotalLevelsCompletedText".
    std::vector<engine::Ref<engine::GameObject>> Modes;
    // Level buttons in level order, each with children "LevelStatus", "Stars" and "Glow" and a
    // Button that starts disabled.
    std::vector<engine::Ref<engine::GameObject>> GreenLevels, SnowLevels, CityLevels;
    // The bus models on the garage stand, in catalogue order.
    std::vector<engine::Ref<engine::GameObject>> Buses;
    // Notifications.
    engine::Ref<engine::GameObject> PopupPanel;
    engine::Ref<engine::GameObject> NewBusUnlocked;
    engine::Ref<engine::GameObject> EarnedCoins;
    engine::Ref<engine::GameObject> NoAd;
    // BUY with too few coins: the line under its title names the coins missing.
    engine::Ref<engine::GameObject> NotEnoughCoins;
    engine::Ref<engine::Text> NotEnoughCoinsText;
    // A tap on a locked level: its title names the level, the line the one that opens it.
    engine::Ref<engine::GameObject> LevelLocked;
    engine::Ref<engine::Text> LevelLockedTitle, LevelLockedText;
    // A link (privacy, more games, rate us) that no browser could open.
    engine::Ref<engine::GameObject> LinkNotOpened;
    // Settings highlights, slider and ticks.
    engine::Ref<engine::GameObject> SoundOnGlow, SoundOffGlow, TouchControlGlow, SteeringControlGlow, TiltControlGlow,
        RightControlGlow, LeftControlGlow, LowGlow, MediumGlow, HighGlow;
    engine::Ref<engine::Slider> CameraFarSlider;
    engine::Ref<engine::GameObject> TrafficTick, MapTick, ArrowTick;

    int32_t SelectedBusIndex = 0;
    int32_t MaxGreenLevelUnlockedIndex = 0, MaxSnowLevelUnlockedIndex = 0, MaxCityLevelUnlockedIndex = 0;
    int32_t TotalGreenLevelsCompleted = 0, TotalSnowLevelsCompleted = 0, TotalCityLevelCompleted = 0;

    // Rewards.
    engine::Ref<engine::GameObject> FreeCoinsPanel;
    engine::Ref<engine::GameObject> RewardedInterPopup;
    engine::Ref<engine::Text> RewardedInterTimerText;
    int32_t RewardedInterTime = 5;  // seconds of the rewarded-interstitial countdown

    // The menu's loading screen.
    engine::Ref<engine::GameObject> LoadingPanel;
    engine::Ref<engine::Text> LoadingPercentageText;
    float LoadingValue = 0.0f;
    engine::Ref<engine::RectTransform> BusIcon;
    float BusStartPos = 0.0f, BusEndPos = 0.0f;  // anchored x, canvas units
    float BusSpeed = 1.0f;                       // seconds of the bus picture's move

    // Exit dialog.
    engine::Ref<engine::GameObject> ExitPanel;
    int32_t YesButtonInteractTime = 5;
    engine::Ref<engine::Button> YesButtonOnLoading;
    engine::Ref<engine::Text> TimerOnYesButton;
    bool IsPopUpAdShown = false;

    // Shell.
    void SetData();
    void OnBackClick(const std::string& BackFrom);
    void ShowNotification(const engine::Ref<engine::GameObject>& msg);
    void HideNotifications();
    void OnExitButtonClick();
    void OnExitYesNoButtonClick(const std::string& e);
    void MoreGames();
    void OnPrivacyClick();
    void RateUs();

    // Garage.
    void SetViewContents();
    void ShowBusOnStand();
    void HideBusOnStand();
    void OnBusSelectionLeftArrowButtonClicked();
    void OnBusSelectionRightArrowButtonClicked();
    void UpdateBusIndex(int32_t value);
    void OnBuyBusButtonClicked();
    void UnlockBus();
    void OnTryBusWithVAButtonClicked();
    void UnlockBusAfterAd() override;
    void OnBusSelectionPlayClick();

    // Modes and levels.
    void CheckLevelsStatus();
    void OnMainMenuPlayClick();
    void OnModesTypeClick(int32_t Mode);
    int32_t GetMaxGreenLevelUnlockedIndex();
    int32_t GetMaxSnowLevelUnlockedIndex();
    int32_t GetMaxCityLevelUnlockedIndex();
    void OnModesSelectionPlayClick();
    void OnGreenLevelButtonClick(int32_t level);
    void OnSnowLevelButtonClick(int32_t level);
    void OnCityLevelButtonClick(int32_t level);
    // A tap on a locked level's tile (1-based): says which level opens it.
    void OnLockedGreenLevelClick(int32_t level);
    void OnLockedSnowLevelClick(int32_t level);
    void OnLockedCityLevelClick(int32_t level);
    void OnLevelSelectionPlayButtonClick();

    // Settings.
    void SetDefaultSettings();
    void OnSettingsClick();
    void SetSound(int32_t s);
    void SetControl(int32_t c);
    void SetControlSide(int32_t s);
    void SetQuality(int32_t q);
    void OnCameraFarValueChange();
    void SetTraffic();
    void SetMiniMap();
    void SetArrow();

    // The popups the menu opens by itself take turns: one at a time, in this order, each once
    // it is due and nothing covers the menu (IsMenuCovered).
    enum class AutoPopup : uint8_t {
        BonusCoins,      // the rewarded-interstitial offer, due on the way back from a level
        DailyReward,     // the calendar, due when a prize waits
        HousePromotion,  // the house interstitial, due when the garage's play is pressed
        Count
    };
    bool IsPopupDue(AutoPopup popup) const;
    // A popup, notification, dialog, the menu's loading screen or a full-screen ad is showing.
    bool IsMenuCovered() const;

    // Menu rewards.
    void CheckDailyReward();
    void OnDailyRewardButtonClick();
    void OnFreeCoinsBtnClick();
    void OnFreeCoinsYesNoBtnClick(const std::string& FreeCoins);
    void GiveRewardAfterRewardedVideoAd() override;
    void OnSkipRewardedInterBtnClick();
    void GiveRewardAfterRewardedInterAd() override;
    void ShowNoAdNotification() override;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnStarted() override;
    void OnUpdate() override;

private:
    engine::Routine ExitWait();
    engine::Routine ShowAdOnPlayClick();
    engine::Routine ShowAdOnModePlayClick();
    engine::Routine Loading();
    engine::Routine ShowRewardedInterstitialPopup();

    // The menu's loading screen runs one at a time: a second press of a level button during
    // the interstitial must not load the play scene twice.
    bool IsMenuLoading() const;
    void StartMenuLoading(engine::Routine sequence);
    engine::RoutineHandle menuLoading_;
    // Tests start the private timed sequences through it.
    friend struct MainMenuTestAccess;

    static engine::Ref<MainMenu> instance_;
    // The exit dialog's running countdown: a reopening stops it before starting afresh.
    engine::RoutineHandle exitWait_;
    // Opens the first due popup when nothing covers the menu; every frame and when one falls due.
    void OpenDuePopup();
    void MakeDue(AutoPopup popup);
    // The bonus offer is due from creation when the play scene ran since the last visit; it
    // starts once the menu is enabled (a sequence can start only then).
    std::array<bool, static_cast<size_t>(AutoPopup::Count)> due_{};
    // The platform's count of links that could not be opened, as this menu last saw it.
    uint64_t linkFailuresSeen_ = 0;
    void SayWhenALinkFailed();
};

}  // namespace game
