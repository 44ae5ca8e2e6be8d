#pragma once
// The play screen: every panel of the level (loading cover, driving controls, pause, time-up,
// extra time, fail, complete with the double-reward offer, feedback), the placement of the
// driving widgets for the stored control settings, the headlights, door and camera buttons,
// the level timer, and the level's outcome with its rewards and saved progress.
// Every field is an object of the scene, assigned by the scene builder; buttons are bound to
// the handlers below with BindPlayButton (play_buttons.h).
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/ads/ad_reward_screens.h"
#include "game/level/level_fail_reason.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class PlayUI : public engine::Component, public PlayRewardScreen {
public:
    // Scene names the outcome buttons load.
    static constexpr const char* kPlaySceneName = "GamePlay";
    static constexpr const char* kMenuSceneName = "MainMenu";
    // Seconds the extra-time reward adds.
    static constexpr int32_t kExtraTimeSeconds = 60;

    PlayUI();

    engine::Ref<engine::GameObject> LoadingPanel;
    engine::Ref<engine::GameObject> PlayPanel;
    engine::Ref<engine::GameObject> PausePanel;
    engine::Ref<engine::GameObject> LevelFailPanel;
    engine::Ref<engine::Text> LevelFailMessage;  // on LevelFailPanel: why the level failed
    engine::Ref<engine::GameObject> TimeUpPanel;
    engine::Ref<engine::GameObject> LevelCompleteMainPanel;
    engine::Ref<engine::GameObject> LevelCompletePanel;
    engine::Ref<engine::GameObject> DoubleRewardPanel;
    engine::Ref<engine::GameObject> FeedbackPanel;
    engine::Ref<engine::GameObject> MobileDragPanel;
    engine::Ref<engine::GameObject> OpenGateButton;
    engine::Ref<engine::GameObject> HeadlightButtonGlow;
    engine::Ref<engine::GameObject> RightSignalGlow, LeftSignalGlow, HazardLightGlow;
    engine::Ref<engine::GameObject> DGlow, NGlow, RGlow;
    engine::Ref<engine::GameObject> Gear;  // its RectTransform is moved by ApplySettings
    engine::Ref<engine::RectTransform> Gas, Brake, RightButton, LeftButton, Steering;
    engine::Ref<engine::RectTransform> BrakePositionInTiltLeftControl, BrakePositionInTiltRightControl;
    engine::Ref<engine::RectTransform> GasPositionInRightControl, BrakePositionInRightControl,
        SteeringPositionInRightControl, RightButtonPositionInRightControl, LeftButtonPositionInRightControl,
        GearPositionInRightControl;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Text> RewardText, RewardTextOnRewardPanel, DoubleRewardTextOnRewardPanel;
    int32_t LevelTime = 0;  // whole seconds left
    int32_t min = 0;
    int32_t sec = 0;
    int32_t NextLevelIndex = 0;
    bool IsHeadlightsOn = false;
    bool IsRewardGiven = false;
    engine::Ref<engine::GameObject> ExtraTimePanel;
    int32_t ContinueButtonInteractTime = 5;  // seconds of real time
    engine::Ref<engine::Button> ContinueButtonOnETPanel;
    engine::Ref<engine::Text> TimerOnYesButton;

    // The scene's play screen; nullptr when its scene is gone.
    static PlayUI* Instance() { return instance_.Get(); }

    // Placement of the driving widgets for the stored control type and side.
    void ApplySettings();
    void OnHeadlightsOnOff();
    void OnOpenBusDoorClick();
    void OnChangeCameraClick();
    void ShowFeedbackPanel();
    void RateUs();
    void CloseFeedbackPanel();

    // The extra-time offer's two answers, "Yes" and "No"; another argument only clicks.
    void OnETYesNoButtonClick(const std::string& e);
    // Ad service: the extra-time video was watched. Ignored unless the offer shows and the
    // level has not ended.
    void GiveRewardOfExtraTime() override;
    void OnPauseClick();
    void OnResumeClick();
    void OnReplay();
    void OnHomeClick();
    void OnNextLevel();
    // The level's outcomes; each does nothing once the level has ended. A fail says why on
    // LevelFailPanel (LevelFailMessage).
    void LevelFail(LevelFailReason reason);
    void LevelComplete();
    void OnDoubleRewardClick();
    // Ad service: the double-reward video was watched. Pays once per level.
    void GiveDoubleReward() override;
    void OnCloseDoubleRewardPanel();

    // "MM:SS" with both parts at least two digits (the composite format "{0:00}:{1:00}").
    static std::string TimeTextFor(int32_t minutes, int32_t seconds);

protected:
    void OnCreated() override;
    void OnStarted() override;
    // Lights the glow of the bus's engaged gear (D, N or R).
    void OnUpdate() override;

private:
    void StartTimer();
    engine::Routine TimeLeft();
    engine::Routine WaitAfterTimeUp();
    engine::Routine ShowAdOnTimeUp();
    engine::Routine ShowAdOnPause();
    engine::Routine ShowAdOnLevelFail();
    engine::Routine ShowAdOnLevelComplete();
    void SaveGameStatusInGreenMode();
    void SaveGameStatusInSnowMode();
    void SaveGameStatusInCityMode();
    // The end of a level shared by fail and complete; false when it had ended already.
    bool EndLevel();
    void PlayClick();
    void SetTime(int32_t minutes, int32_t seconds);
    bool IsShown(const engine::Ref<engine::GameObject>& panel) const;

    static engine::Ref<PlayUI> instance_;
    engine::RoutineHandle timer_;
    int32_t rewardToPay_ = 0;  // the completion's coins until the mode's save pays them
    bool levelCompleted_ = false;  // the complete screen has been reached
};

}  // namespace game
