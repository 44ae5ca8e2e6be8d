#include "packages/vehicle/controls_desktop.h"

#include "packages/vehicle/controls_axis.h"

namespace vehicle {

using engine::ControllerAxis;
using engine::ControllerButton;
using engine::Key;

DesktopDriving::DesktopDriving(Settings settings) : settings_(settings), keyRamp_(settings.keySteering) {}

void DesktopDriving::SetSettings(Settings settings) {
    settings_ = settings;
    keyRamp_.SetSettings(settings.keySteering);
}

void DesktopDriving::Update(const engine::InputState& input, float seconds) {
    auto held = [&input](Key a, Key b) { return input.KeyHeld(a) || input.KeyHeld(b); };
    keyboard_ = {};
    keyboard_.throttle = held(Key::Up, Key::W) ? 1.0f : 0.0f;
    keyboard_.brake = held(Key::Down, Key::S) ? 1.0f : 0.0f;
    keyboard_.steering = keyRamp_.Update(held(Key::Left, Key::A), held(Key::Right, Key::D), seconds);
    keyboard_.handbrake = input.KeyHeld(Key::Space);

    const engine::GameController* pad = input.FirstController();
    controller_ = pad ? FromController(*pad, settings_.stickDeadZone) : DriverInput{};
}

void DesktopDriving::Reset() {
    keyRamp_.Reset();
    keyboard_.steering = 0.0f;
}

DriverInput DesktopDriving::FromController(const engine::GameController& controller, float stickDeadZone) {
    DriverInput in;
    in.throttle = ClampUnit(controller.Axis(ControllerAxis::RightTrigger));
    in.brake = ClampUnit(controller.Axis(ControllerAxis::LeftTrigger));
    in.steering = ApplyDeadZone(controller.Axis(ControllerAxis::LeftX), stickDeadZone);
    in.handbrake = controller.Held(ControllerButton::A) || controller.Held(ControllerButton::B);
    return in;
}

}  // namespace vehicle
