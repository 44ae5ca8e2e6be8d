#pragma once
// The in-level screen of the driving level: the loading cover, the driving controls, the
// driving buttons and every modal panel, laid out on the 1920×1080 reference canvas. Building
// it only makes the widgets; the level's screen controller takes them from PlayScreenWidgets
// and binds the buttons to its handlers. Each object the controller refers to carries the
// name of the field that holds it (PlayPanel, TimeText, OpenGateButton, ...).
//
// Layout: the scene is left-handed (steering bottom-left, pedals bottom-right with the gear
// stick beside them); the right-handed placements exist only as invisible reference rects,
// the mirror images of the widgets they stand for. Every modal panel is a full-screen dim
// backdrop that takes the pointer, so a tap never reaches the driving controls under it.
// The top edge keeps the standing 320×50 dp banner's place free (top centre, 640×100 units
// on every window shape): the clock and the progress plate stand below it, the indicators and
// the speedometer left of it, the minimap and the pause button right of it. The HUD (clock,
// speed, progress) is a panel of its own beside the driving controls, so it stays on screen
// while passengers board and the controls are hidden.
#include <array>
#include <string_view>
#include <vector>

#include "engine/input/input_state.h"
#include "packages/vehicle/controls_driver_input.h"
#include "packages/vehicle/key_bindings.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
class World;
}  // namespace engine

namespace vehicle {
class MobileControls;
}

namespace scenes {

// What a desktop key does on the play screen (driving keys go to the bus's controls directly).
enum class PlayKeyAction { Door, Horn, Headlights, Camera, Gear, Pause };

struct PlayKeyBinding {
    engine::Key key;
    PlayKeyAction action;
    std::string_view label;  // the key as the pause panel names it
};

// The keyboard map of the play screen for a key map: the bound keys of door, horn, headlights,
// camera, gear and pause in that order, then Escape, which always pauses. The pause panel lists
// it and the key handling reads it. The map's driving keys go to the bus's controls; the gear
// key cycles D, N, R. O(actions).
std::vector<PlayKeyBinding> PlayKeys(const vehicle::KeyBindings& bindings);
// The key map's action behind a play-screen action.
vehicle::DriveAction DriveActionOf(PlayKeyAction action);

// What a key action is called on the pause panel, e.g. "Headlights".
std::string_view PlayKeyActionName(PlayKeyAction action);

// Every widget of the play screen. All pointers are set by BuildPlayScreen and owned by the
// world's objects.
struct PlayScreenWidgets {
    engine::Canvas* canvas = nullptr;

    // Panels and covers.
    engine::GameObject* LoadingPanel = nullptr;            // shown at first
    engine::GameObject* PlayPanel = nullptr;               // the driving controls, shown
    engine::GameObject* HudPanel = nullptr;                // clock, speed and progress, shown
    engine::GameObject* MobileDragPanel = nullptr;         // the camera drag area under them, shown
    engine::GameObject* PausePanel = nullptr;              // modals below: hidden at first
    engine::GameObject* LevelFailPanel = nullptr;
    engine::GameObject* TimeUpPanel = nullptr;
    engine::GameObject* ExtraTimePanel = nullptr;
    engine::GameObject* LevelCompleteMainPanel = nullptr;  // holds the two below
    engine::GameObject* DoubleRewardPanel = nullptr;       // shown within its (hidden) parent
    engine::GameObject* LevelCompletePanel = nullptr;      // hidden
    engine::GameObject* FeedbackPanel = nullptr;
    engine::GameObject* HintPanel = nullptr;               // the first level's card, hidden

    // Glows (hidden at first).
    engine::GameObject* HeadlightButtonGlow = nullptr;
    engine::GameObject* RightSignalGlow = nullptr;
    engine::GameObject* LeftSignalGlow = nullptr;
    engine::GameObject* HazardLightGlow = nullptr;
    engine::GameObject* DGlow = nullptr;
    engine::GameObject* NGlow = nullptr;
    engine::GameObject* RGlow = nullptr;

    // The movable driving widgets and the gear stick.
    engine::GameObject* Gear = nullptr;
    engine::RectTransform* Gas = nullptr;
    engine::RectTransform* Brake = nullptr;
    engine::RectTransform* RightButton = nullptr;
    engine::RectTransform* LeftButton = nullptr;
    engine::RectTransform* Steering = nullptr;  // the wheel image, turned by BindDrivingWidgets

    // Reference placements (invisible rects).
    engine::RectTransform* BrakePositionInTiltLeftControl = nullptr;
    engine::RectTransform* BrakePositionInTiltRightControl = nullptr;
    engine::RectTransform* GasPositionInRightControl = nullptr;
    engine::RectTransform* BrakePositionInRightControl = nullptr;
    engine::RectTransform* SteeringPositionInRightControl = nullptr;
    engine::RectTransform* RightButtonPositionInRightControl = nullptr;
    engine::RectTransform* LeftButtonPositionInRightControl = nullptr;
    engine::RectTransform* GearPositionInRightControl = nullptr;

    // Where the minimap draws: top right, left of the pause button (an invisible rect).
    engine::RectTransform* MiniMapFrame = nullptr;

    // Texts.
    engine::Text* TimeText = nullptr;                       // "00:00", on HudPanel
    engine::Text* SpeedText = nullptr;                      // "0", km/h, on HudPanel
    engine::Text* GoalText = nullptr;                       // "", the next goal, on HudPanel
    engine::Text* PassengersText = nullptr;                 // "", passengers aboard, on HudPanel
    std::array<engine::Text*, 5> HintLines{};               // the lines of the hint card, ""
    engine::Text* RewardText = nullptr;                     // "0"
    engine::Text* RewardTextOnRewardPanel = nullptr;        // "0"
    engine::Text* DoubleRewardTextOnRewardPanel = nullptr;  // "0"
    engine::Text* TimerOnYesButton = nullptr;               // "05", on the Yes button
    engine::Text* LevelFailMessage = nullptr;               // "", why the level failed, on LevelFailPanel

    // Buttons (the object's name in brackets where it differs from the field's).
    engine::GameObject* OpenGateButton = nullptr;  // the door button, hidden at first
    engine::Button* DoorButton = nullptr;          // the Button on OpenGateButton
    engine::Button* ContinueButtonOnETPanel = nullptr;  // "Yes" of the extra-time offer
    engine::Button* NoButtonOnETPanel = nullptr;
    engine::Button* PauseButton = nullptr;
    engine::Button* ResumeButton = nullptr;
    engine::Button* ReplayButtonOnPausePanel = nullptr;
    engine::Button* HomeButtonOnPausePanel = nullptr;
    engine::Button* ReplayButtonOnTimeUpPanel = nullptr;
    engine::Button* HomeButtonOnTimeUpPanel = nullptr;
    engine::Button* ReplayButtonOnFailPanel = nullptr;
    engine::Button* HomeButtonOnFailPanel = nullptr;
    engine::Button* ReplayButtonOnCompletePanel = nullptr;
    engine::Button* HomeButtonOnCompletePanel = nullptr;
    engine::Button* NextLevelButton = nullptr;
    engine::Button* DoubleRewardButton = nullptr;
    engine::Button* CloseDoubleRewardButton = nullptr;
    engine::Button* RateUsButton = nullptr;
    engine::Button* CloseFeedbackButton = nullptr;
    engine::Button* HintDismissButton = nullptr;  // "GOT IT" on the hint card
    engine::Button* HeadlightButton = nullptr;
    engine::Button* CameraButton = nullptr;
    engine::Button* HornButton = nullptr;
    engine::Button* GearDButton = nullptr;
    engine::Button* GearNButton = nullptr;
    engine::Button* GearRButton = nullptr;
    engine::Button* LeftSignalButton = nullptr;
    engine::Button* RightSignalButton = nullptr;
    engine::Button* HazardLightButton = nullptr;
    engine::Button* GasButton = nullptr;    // on Gas
    engine::Button* BrakeButton = nullptr;  // on Brake
    engine::Button* LeftSteerButton = nullptr;   // on LeftButton
    engine::Button* RightSteerButton = nullptr;  // on RightButton
};

// The canvas sort order of the play screen: above the 3D view, below the ad service's notice.
inline constexpr int kPlayScreenSortOrder = 100;

// Builds the play screen on a new canvas "PlayScreenCanvas" (with pointer input) and returns
// its widgets; the pause panel's key help follows the stored key map. No handler is bound yet.
PlayScreenWidgets BuildPlayScreen(engine::World& world);

// Shows the steering widgets of a control mode and hides the others: the arrows for touch
// buttons, the wheel for the steering wheel, neither for tilt. Pedals and gear always show.
void ShowDrivingWidgetsFor(PlayScreenWidgets& widgets, vehicle::ControlMode mode);

// Connects the driving widgets to the bus's controls: pedal and steer buttons press and release
// the controls' touch buttons, the wheel's layout follows the Steering rect and the image turns
// with the wheel, and the widgets of the current control mode show (arrows for touch buttons,
// the wheel for the steering wheel, neither for tilt), swapping when the mode changes. Adds a
// component to the canvas object; safe when the controls go away first. Call it once per screen.
void BindDrivingWidgets(PlayScreenWidgets& widgets, vehicle::MobileControls& controls);

}  // namespace scenes
