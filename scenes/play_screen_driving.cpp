#include "scenes/play_screen_driving.h"

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_hit_test.h"
#include "game/level/key_binding_store.h"
#include "scenes/play_screen.h"

namespace scenes {
namespace {

// A null widget is skipped. A mode that is neither TouchButtons nor SteeringWheel hides all three.
void ShowSteering(engine::GameObject* left, engine::GameObject* right, engine::GameObject* wheel,
                  vehicle::ControlMode mode) {
    const bool arrows = mode == vehicle::ControlMode::TouchButtons;
    if (left) left->SetActive(arrows);
    if (right) right->SetActive(arrows);
    if (wheel) wheel->SetActive(mode == vehicle::ControlMode::SteeringWheel);
}

engine::GameObject* ObjectOf(engine::Component* component) { return component ? &component->Object() : nullptr; }

// A pedal or arrow widget holding one of the controls' touch buttons while pressed.
void BindHold(engine::Button* widget, engine::Ref<vehicle::MobileControls> controls,
              vehicle::TouchButtonsLogic::Button button) {
    if (!widget) return;
    // The Ref is looked up at each press and release, so the widget does nothing when it yields
    // null.
    widget->AddPress([controls, button] {
        if (auto* c = controls.Get()) c->Buttons().SetButton(button, true);
    });
    widget->AddRelease([controls, button] {
        if (auto* c = controls.Get()) c->Buttons().SetButton(button, false);
    });
}

}  // namespace

void DrivingWidgetsBinding::OnEnabled() {
    // The listener captures this, so its id is kept for OnDisabled to remove it. ShowFor then
    // applies the mode already set, without waiting for a change.
    listener_ = vehicle::MobileControls::AddModeListener([this](vehicle::ControlMode mode) { ShowFor(mode); });
    ShowFor(vehicle::MobileControls::Mode());
}

void DrivingWidgetsBinding::OnDisabled() {
    vehicle::MobileControls::RemoveModeListener(listener_);
    listener_ = 0;
}

void DrivingWidgetsBinding::ShowFor(vehicle::ControlMode mode) {
    ShowSteering(leftArrow.Get(), rightArrow.Get(), ObjectOf(wheel.Get()), mode);
}

bool DrivingWidgetsBinding::WheelReachable() const {
    engine::RectTransform* rect = wheel.Get();
    if (!rect || !rect->Object().ActiveInHierarchy()) return false;
    // Whatever takes the hit above the wheel is returned instead of it, so a panel's backdrop over
    // the wheel makes this false.
    return engine::HitTestUi(GetWorld(), rect->ScreenCenter()).object == &rect->Object();
}

void DrivingWidgetsBinding::OnUpdate() {
    vehicle::MobileControls* c = controls.Get();
    engine::RectTransform* rect = wheel.Get();
    if (!c || !rect) return;
    vehicle::SteeringWheelWidgetLogic& logic = c->Wheel();
    vehicle::SteeringWheelWidgetLogic::Settings settings = logic.GetSettings();
    if (WheelReachable()) {
        const engine::UiVec2 centre = rect->ScreenCenter();
        const engine::UiVec2 size = rect->Size();
        const engine::Canvas* canvas = rect->GetCanvas();
        const float scale = canvas ? canvas->Metrics().scale : 1.0f;
        settings.centreX = centre.x;
        settings.centreY = centre.y;
        settings.radius = 0.5f * (size.x < size.y ? size.x : size.y) * scale;
    } else {
        // Hidden or under a panel: no finger may grab it.
        settings.radius = -1.0f;
        if (!rect->Object().ActiveInHierarchy() && logic.IsHeld()) logic.Reset();
    }
    logic.SetSettings(settings);
    // A finger on the wheel turns it; otherwise it shows how the bus is being steered, so the
    // arrow keys and a controller's stick turn it too.
    const float shown = logic.IsHeld() ? logic.Angle() : c->Current().steering * settings.maxAngle;
    // The logic turns clockwise for positive angles; the canvas turns counter-clockwise.
    rect->Object().SetLocalRotation(engine::Quat::AngleAxis(-shown, engine::Vec3{0, 0, 1}));
}

void ShowDrivingWidgetsFor(PlayScreenWidgets& widgets, vehicle::ControlMode mode) {
    ShowSteering(ObjectOf(widgets.LeftButton), ObjectOf(widgets.RightButton), ObjectOf(widgets.Steering), mode);
}

void BindDrivingWidgets(PlayScreenWidgets& widgets, vehicle::MobileControls& controls) {
    // The player's key map and hold-or-toggle choice, as stored when the level is built.
    controls.Desktop().SetBindings(game::StoredKeyBindings());
    const bool toggleSteering = game::StoredToggle(game::HoldOrToggleControl::Steer);
    controls.Desktop().SetSteeringToggle(toggleSteering);
    controls.Buttons().SetSteeringToggle(toggleSteering);
    const engine::Ref<vehicle::MobileControls> ref = engine::RefTo(&controls);
    using Touch = vehicle::TouchButtonsLogic::Button;
    BindHold(widgets.GasButton, ref, Touch::Gas);
    BindHold(widgets.BrakeButton, ref, Touch::Brake);
    BindHold(widgets.LeftSteerButton, ref, Touch::Left);
    BindHold(widgets.RightSteerButton, ref, Touch::Right);
    // The key settings and touch holds above work without a canvas; only the mode and wheel upkeep
    // needs an object to live on.
    if (!widgets.canvas) return;
    auto& binding = widgets.canvas->Object().AddComponent<DrivingWidgetsBinding>();
    binding.controls = ref;
    binding.leftArrow = engine::RefTo(ObjectOf(widgets.LeftButton));
    binding.rightArrow = engine::RefTo(ObjectOf(widgets.RightButton));
    binding.wheel = engine::RefTo(widgets.Steering);
    // Applied now too: the component's OnEnabled waits for the scene build to finish.
    ShowSteering(ObjectOf(widgets.LeftButton), ObjectOf(widgets.RightButton), ObjectOf(widgets.Steering),
                 vehicle::MobileControls::Mode());
}

}  // namespace scenes
