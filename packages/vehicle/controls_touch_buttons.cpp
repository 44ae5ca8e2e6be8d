/*
 * Keeps which driving buttons are down and turns them into one DriverInput per Update. SetButton
 * sends an arrow to latch_ in toggle mode and to held_ otherwise; IsHeld makes the same choice
 * when reading, so Update need not know the mode.
 */
#include "packages/vehicle/controls_touch_buttons.h"

namespace vehicle {

void TouchButtonsLogic::SetButton(Button button, bool held) {
    if (steeringToggle_ && (button == Button::Left || button == Button::Right)) {
        if (held) latch_.Press(button == Button::Left ? SteeringLatch::Side::Left : SteeringLatch::Side::Right);
        return;
    }
    if (button < Button::Count) held_[static_cast<size_t>(button)] = held;
}

bool TouchButtonsLogic::IsHeld(Button button) const {
    if (steeringToggle_ && button == Button::Left) return latch_.Left();
    if (steeringToggle_ && button == Button::Right) return latch_.Right();
    return button < Button::Count && held_[static_cast<size_t>(button)];
}

void TouchButtonsLogic::SetSteeringToggle(bool toggle) {
    // Setting the mode already in force must not drop an arrow the player has latched.
    if (toggle == steeringToggle_) return;
    steeringToggle_ = toggle;
    latch_.Clear();
    held_[static_cast<size_t>(Button::Left)] = held_[static_cast<size_t>(Button::Right)] = false;
    ramp_.Reset();
}

void TouchButtonsLogic::ReleaseAll() {
    for (bool& h : held_) h = false;
    latch_.Clear();
    ramp_.Reset();
}

void TouchButtonsLogic::ReleaseSteering() {
    held_[static_cast<size_t>(Button::Left)] = held_[static_cast<size_t>(Button::Right)] = false;
    latch_.Clear();
    ramp_.Reset();
}

DriverInput TouchButtonsLogic::Update(float seconds, bool steers, float speedKmh) {
    DriverInput in;
    in.throttle = IsHeld(Button::Gas) ? 1.0f : 0.0f;
    in.brake = IsHeld(Button::Brake) ? 1.0f : 0.0f;
    in.handbrake = IsHeld(Button::Handbrake);
    if (steers) {
        in.steering = ramp_.Update(IsHeld(Button::Left), IsHeld(Button::Right), seconds, speedKmh);
    } else {
        // Keeps an old ramp position from carrying over when the arrows steer again. The arrows
        // themselves are untouched, so one still latched steers at once unless ReleaseSteering
        // cleared it.
        ramp_.Reset();
    }
    return in;
}

}  // namespace vehicle
