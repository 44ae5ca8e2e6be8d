/*
 * Turns one frame of input into two separate DriverInputs, keyboard and controller, which the
 * caller mixes. Keys pass through the key map, then in toggle mode the latch, then the ramp, which
 * holds the steering between frames. The controller needs no such memory, since its axes are
 * already graded.
 */
#include "packages/vehicle/controls_desktop.h"

#include "packages/vehicle/controls_axis.h"

namespace vehicle {

using engine::ControllerAxis;
using engine::ControllerButton;

DesktopDriving::DesktopDriving(Settings settings) : settings_(settings), keyRamp_(settings.keySteering) {}

void DesktopDriving::SetSettings(Settings settings) {
    settings_ = settings;
    // The ramp works from its own copy of these settings, so it has to be told too.
    keyRamp_.SetSettings(settings.keySteering);
}

void DesktopDriving::SetSteeringToggle(bool toggle) {
    steeringToggle_ = toggle;
    latch_.Clear();
}

void DesktopDriving::Update(const engine::InputState& input, float seconds, float speedKmh) {
    keyboard_ = {};
    keyboard_.throttle = bindings_.Held(input, DriveAction::Gas) ? 1.0f : 0.0f;
    keyboard_.brake = bindings_.Held(input, DriveAction::Brake) ? 1.0f : 0.0f;
    bool left = bindings_.Held(input, DriveAction::Left);
    bool right = bindings_.Held(input, DriveAction::Right);
    if (steeringToggle_) {
        // The latch is fed the press, not the hold, or a key kept down would flip it every frame.
        if (bindings_.Pressed(input, DriveAction::Left)) latch_.Press(SteeringLatch::Side::Left);
        if (bindings_.Pressed(input, DriveAction::Right)) latch_.Press(SteeringLatch::Side::Right);
        left = latch_.Left();
        right = latch_.Right();
    }
    keyboard_.steering = keyRamp_.Update(left, right, seconds, speedKmh);
    keyboard_.handbrake = bindings_.Held(input, DriveAction::Handbrake);

    const engine::GameController* pad = input.FirstController();
    controller_ = pad ? FromController(*pad, settings_.stickDeadZone) : DriverInput{};
}

void DesktopDriving::Reset() {
    // Pedals and handbrake hold no state here; the next Update reads them afresh.
    keyRamp_.Reset();
    latch_.Clear();
    keyboard_.steering = 0.0f;
}

DriverInput DesktopDriving::FromController(const engine::GameController& controller, float stickDeadZone) {
    DriverInput in;
    in.throttle = ClampUnit(controller.Axis(ControllerAxis::RightTrigger));
    in.brake = ClampUnit(controller.Axis(ControllerAxis::LeftTrigger));
    // With a dead zone of 0.15, a stick at 0.1 gives 0 and one at 0.575 gives 0.425 / 0.85 = 0.5.
    in.steering = ApplyDeadZone(controller.Axis(ControllerAxis::LeftX), stickDeadZone);
    in.handbrake = controller.Held(ControllerButton::A) || controller.Held(ControllerButton::B);
    return in;
}

}  // namespace vehicle
