/*
 * Connects a finished play screen to the level's code. The widgets arrive as plain pointers, but
 * whatever outlives the call (handlers, key actions, component fields) keeps engine::Ref handles,
 * and the handlers here check them each time they run. Buttons reach the screen controller through
 * handler names, keys mostly click those same buttons, and components added to the canvas object
 * take over the HUD and the hint card. The widget struct must be filled first, and the horn
 * component must already sit on its button when the keys are bound.
 */
#include "scenes/play_screen_binding.h"

#include <optional>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level/first_level_hint.h"
#include "game/level/horn.h"
#include "game/level/key_actions.h"
#include "game/level/key_binding_store.h"
#include "game/level/level_manager.h"
#include "game/level/play_buttons.h"
#include "game/level/play_hud.h"
#include "game/level/play_ui.h"
#include "packages/vehicle/car_controller.h"
#include "scenes/play_screen.h"

namespace scenes {

using engine::GameObject;

void BindPlayScreen(game::PlayUI& ui, PlayScreenWidgets& w) {
    ui.LoadingPanel = engine::RefTo(w.LoadingPanel);
    ui.PlayPanel = engine::RefTo(w.PlayPanel);
    ui.PausePanel = engine::RefTo(w.PausePanel);
    ui.LevelFailPanel = engine::RefTo(w.LevelFailPanel);
    ui.LevelFailMessage = engine::RefTo(w.LevelFailMessage);
    ui.TimeUpPanel = engine::RefTo(w.TimeUpPanel);
    ui.LevelCompleteMainPanel = engine::RefTo(w.LevelCompleteMainPanel);
    ui.LevelCompletePanel = engine::RefTo(w.LevelCompletePanel);
    ui.DoubleRewardPanel = engine::RefTo(w.DoubleRewardPanel);
    ui.FeedbackPanel = engine::RefTo(w.FeedbackPanel);
    ui.MobileDragPanel = engine::RefTo(w.MobileDragPanel);
    ui.OpenGateButton = engine::RefTo(w.OpenGateButton);
    ui.HeadlightButtonGlow = engine::RefTo(w.HeadlightButtonGlow);
    ui.RightSignalGlow = engine::RefTo(w.RightSignalGlow);
    ui.LeftSignalGlow = engine::RefTo(w.LeftSignalGlow);
    ui.HazardLightGlow = engine::RefTo(w.HazardLightGlow);
    ui.DGlow = engine::RefTo(w.DGlow);
    ui.NGlow = engine::RefTo(w.NGlow);
    ui.RGlow = engine::RefTo(w.RGlow);
    ui.Gear = engine::RefTo(w.Gear);
    ui.Gas = engine::RefTo(w.Gas);
    ui.Brake = engine::RefTo(w.Brake);
    ui.RightButton = engine::RefTo(w.RightButton);
    ui.LeftButton = engine::RefTo(w.LeftButton);
    ui.Steering = engine::RefTo(w.Steering);
    ui.BrakePositionInTiltLeftControl = engine::RefTo(w.BrakePositionInTiltLeftControl);
    ui.BrakePositionInTiltRightControl = engine::RefTo(w.BrakePositionInTiltRightControl);
    ui.GasPositionInRightControl = engine::RefTo(w.GasPositionInRightControl);
    ui.BrakePositionInRightControl = engine::RefTo(w.BrakePositionInRightControl);
    ui.SteeringPositionInRightControl = engine::RefTo(w.SteeringPositionInRightControl);
    ui.RightButtonPositionInRightControl = engine::RefTo(w.RightButtonPositionInRightControl);
    ui.LeftButtonPositionInRightControl = engine::RefTo(w.LeftButtonPositionInRightControl);
    ui.GearPositionInRightControl = engine::RefTo(w.GearPositionInRightControl);
    ui.TimeText = engine::RefTo(w.TimeText);
    ui.RewardText = engine::RefTo(w.RewardText);
    ui.RewardTextOnRewardPanel = engine::RefTo(w.RewardTextOnRewardPanel);
    ui.DoubleRewardTextOnRewardPanel = engine::RefTo(w.DoubleRewardTextOnRewardPanel);
    ui.ExtraTimePanel = engine::RefTo(w.ExtraTimePanel);
    ui.ContinueButtonOnETPanel = engine::RefTo(w.ContinueButtonOnETPanel);
    ui.TimerOnYesButton = engine::RefTo(w.TimerOnYesButton);

    // Handlers are given as text, so the compiler does not check them: a handler renamed in the
    // controller has to be renamed here too. Replay and Home stand on four panels each and share
    // one handler apiece.
    const struct {
        engine::Button* button;
        const char* handler;
        // Tells buttons with a shared handler apart. The extra-time pair uses it: both call
        // OnETYesNoButtonClick, one with "Yes" and the other with "No"; the rest pass an empty
        // string.
        const char* argument;
    } bindings[] = {
        {w.PauseButton, "OnPauseClick", ""},
        {w.ResumeButton, "OnResumeClick", ""},
        {w.ReplayButtonOnPausePanel, "OnReplay", ""},
        {w.HomeButtonOnPausePanel, "OnHomeClick", ""},
        {w.ReplayButtonOnTimeUpPanel, "OnReplay", ""},
        {w.HomeButtonOnTimeUpPanel, "OnHomeClick", ""},
        {w.ReplayButtonOnFailPanel, "OnReplay", ""},
        {w.HomeButtonOnFailPanel, "OnHomeClick", ""},
        {w.ReplayButtonOnCompletePanel, "OnReplay", ""},
        {w.HomeButtonOnCompletePanel, "OnHomeClick", ""},
        {w.NextLevelButton, "OnNextLevel", ""},
        {w.DoubleRewardButton, "OnDoubleRewardClick", ""},
        {w.CloseDoubleRewardButton, "OnCloseDoubleRewardPanel", ""},
        {w.RateUsButton, "RateUs", ""},
        {w.CloseFeedbackButton, "CloseFeedbackPanel", ""},
        {w.HeadlightButton, "OnHeadlightsOnOff", ""},
        {w.CameraButton, "OnChangeCameraClick", ""},
        {w.DoorButton, "OnOpenBusDoorClick", ""},
        {w.ContinueButtonOnETPanel, "OnETYesNoButtonClick", "Yes"},
        {w.NoButtonOnETPanel, "OnETYesNoButtonClick", "No"},
    };
    // A widget the screen was built without is skipped, and the others still get their handlers.
    for (const auto& b : bindings)
        if (b.button) game::BindPlayButton(*b.button, ui, b.handler, b.argument);
}

void BindGearAndKeys(PlayScreenWidgets& w, game::LevelManager& level) {
    const engine::Ref<game::LevelManager> manager = engine::RefTo(&level);
    // The level, its bus and the car are looked up at every press instead of being captured, so
    // the gear goes to the bus selected at that moment. If one of them is missing, the press does
    // nothing.
    auto selectGear = [manager](vehicle::GearSelector gear) {
        game::LevelManager* m = manager.Get();
        GameObject* bus = m ? m->SelectedBusObject() : nullptr;
        if (auto* car = bus ? bus->GetComponent<vehicle::CarController>() : nullptr) car->SetGearSelector(gear);
    };
    const struct {
        engine::Button* button;
        vehicle::GearSelector gear;
    } gears[] = {{w.GearDButton, vehicle::GearSelector::Drive},
                 {w.GearNButton, vehicle::GearSelector::Neutral},
                 {w.GearRButton, vehicle::GearSelector::Reverse}};
    for (const auto& g : gears)
        if (g.button) g.button->AddClick([selectGear, gear = g.gear] { selectGear(gear); });

    // Turns a button into a callable that clicks it, so a key takes the same path as a tap and
    // needs no handler name of its own. The button is looked up per call; once it is gone the key
    // does nothing.
    auto click = [](engine::Button* button) {
        const engine::Ref<engine::Button> ref = engine::RefTo(button);
        return [ref] {
            if (engine::Button* b = ref.Get()) b->Click();
        };
    };
    // Steps on from the selector's present value, so taps on the gear stick count too. From Drive,
    // three presses give Neutral, Reverse and Drive again; a value other than Drive or Neutral
    // leads to Drive.
    auto nextGear = [manager, selectGear] {
        game::LevelManager* m = manager.Get();
        GameObject* bus = m ? m->SelectedBusObject() : nullptr;
        auto* car = bus ? bus->GetComponent<vehicle::CarController>() : nullptr;
        if (!car) return;
        const vehicle::GearSelector now = car->Selector();
        selectGear(now == vehicle::GearSelector::Drive     ? vehicle::GearSelector::Neutral
                   : now == vehicle::GearSelector::Neutral ? vehicle::GearSelector::Reverse
                                                           : vehicle::GearSelector::Drive);
    };
    const engine::Ref<GameObject> pausePanel = engine::RefTo(w.PausePanel);
    // One key both pauses and resumes. The choice is made at the press from the panel's
    // visibility, not from a flag kept here, so it stays right when the panel was opened or closed
    // by a tap.
    auto pause = [pausePanel, resume = click(w.ResumeButton), pauseNow = click(w.PauseButton)] {
        if (pausePanel && pausePanel->ActiveInHierarchy())
            resume();
        else
            pauseNow();
    };
    // The horn is a component on the horn button's object. Without the button or the component the
    // Ref stays empty and the horn key does nothing.
    game::Horn* horn = w.HornButton ? w.HornButton->Object().GetComponent<game::Horn>() : nullptr;
    const engine::Ref<game::Horn> hornRef = engine::RefTo(horn);
    auto& keys = w.canvas->Object().AddComponent<game::KeyActions>();
    for (const PlayKeyBinding& binding : PlayKeys(game::StoredKeyBindings())) {
        // Press and release start out empty; only the horn fills in a release, since the other
        // actions are done at the press.
        game::KeyActions::Binding b{binding.key, {}, {}};
        switch (binding.action) {
            case PlayKeyAction::Door: b.press = click(w.DoorButton); break;
            case PlayKeyAction::Headlights: b.press = click(w.HeadlightButton); break;
            case PlayKeyAction::Camera: b.press = click(w.CameraButton); break;
            case PlayKeyAction::Gear: b.press = nextGear; break;
            case PlayKeyAction::Pause: b.press = pause; break;
            case PlayKeyAction::Horn:
                // The horn calls its component directly instead of clicking the button: a click
                // has no duration, while the horn needs to know both when the key goes down and
                // when it comes up.
                b.press = [hornRef] { if (game::Horn* h = hornRef.Get()) h->OnPress(); };
                b.release = [hornRef] { if (game::Horn* h = hornRef.Get()) h->OnRelease(); };
                break;
        }
        // The controller's fixed button for the same action, once per action.
        const std::optional<engine::ControllerButton> pad = vehicle::DriveActionPadButton(DriveActionOf(binding.action));
        // An action with several keys comes round once per key. If Pause is bound to P, both P and
        // the fixed Escape arrive as Pause: each gets its own key entry, but the second finds the
        // controller button already listed and adds no other. The test compares buttons, so the
        // first action to claim one keeps it.
        bool padBound = false;
        for (const auto& existing : keys.padBindings) padBound = padBound || (pad && existing.button == *pad);
        // The handlers are copied for the controller before the next line moves the binding away;
        // in the other order the copies would come from a moved-from object.
        if (pad && !padBound) keys.padBindings.push_back({*pad, b.press, b.release});
        keys.bindings.push_back(std::move(b));
    }
}

void BindHudAndHint(PlayScreenWidgets& w) {
    if (!w.canvas) return;
    engine::GameObject& root = w.canvas->Object();
    // The card first: it decides before the HUD in the frame the loading cover lifts.
    auto& hint = root.AddComponent<game::FirstLevelHint>();
    hint.Panel = engine::RefTo(w.HintPanel);
    hint.LoadingPanel = engine::RefTo(w.LoadingPanel);
    for (engine::Text* line : w.HintLines) hint.Lines.push_back(engine::RefTo(line));
    if (w.HintDismissButton) {
        const engine::Ref<game::FirstLevelHint> ref = engine::RefTo(&hint);
        w.HintDismissButton->AddClick(game::FirstLevelHint::kDismissHandler, "", [ref] {
            if (game::FirstLevelHint* h = ref.Get()) h->OnHintDismissClick();
        });
    }
    auto& hud = root.AddComponent<game::PlayHud>();
    hud.HudPanel = engine::RefTo(w.HudPanel);
    hud.DrivingPanel = engine::RefTo(w.PlayPanel);
    // The two cards of the level-complete screen are not listed, as they stand inside
    // LevelCompleteMainPanel, which is. Panels that were not built are left out.
    for (GameObject* cover : {w.LoadingPanel, w.PausePanel, w.LevelFailPanel, w.TimeUpPanel, w.ExtraTimePanel,
                              w.LevelCompleteMainPanel, w.FeedbackPanel, w.HintPanel})
        if (cover) hud.Covers.push_back(engine::RefTo(cover));
    hud.SpeedText = engine::RefTo(w.SpeedText);
    hud.GoalText = engine::RefTo(w.GoalText);
    hud.PassengersText = engine::RefTo(w.PassengersText);
}

}  // namespace scenes
