#include "packages/vehicle/controls_touch_buttons.h"

namespace vehicle {

void TouchButtonsLogic::SetButton(Button button, bool held) {
    if (button < Button::Count) held_[static_cast<size_t>(button)] = held;
}

bool TouchButtonsLogic::IsHeld(Button button) const {
    return button < Button::Count && held_[static_cast<size_t>(button)];
}

void TouchButtonsLogic::ReleaseAll() {
    for (bool& h : held_) h = false;
    ramp_.Reset();
}

void TouchButtonsLogic::ReleaseSteering() {
    SetButton(Button::Left, false);
    SetButton(Button::Right, false);
    ramp_.Reset();
}

DriverInput TouchButtonsLogic::Update(float seconds, bool steers) {
    DriverInput in;
    in.throttle = IsHeld(Button::Gas) ? 1.0f : 0.0f;
    in.brake = IsHeld(Button::Brake) ? 1.0f : 0.0f;
    in.handbrake = IsHeld(Button::Handbrake);
    if (steers) {
        in.steering = ramp_.Update(IsHeld(Button::Left), IsHeld(Button::Right), seconds);
    } else {
        ramp_.Reset();
    }
    return in;
}

}  // namespace vehicle
