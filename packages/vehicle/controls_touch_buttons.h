#pragma once
// The on-screen driving buttons. The button widgets report press and release; this turns them
// into pedals and, in the TouchButtons mode, ramped steering.
#include <cstddef>

#include "packages/vehicle/controls_driver_input.h"
#include "packages/vehicle/controls_steering_ramp.h"

namespace vehicle {

class TouchButtonsLogic {
public:
    enum class Button { Gas, Brake, Left, Right, Handbrake, Count };

    TouchButtonsLogic() = default;
    explicit TouchButtonsLogic(SteeringRamp::Settings steering) : ramp_(steering) {}

    // Called by the button widgets when a finger goes down on or lifts off a button.
    void SetButton(Button button, bool held);
    bool IsHeld(Button button) const;
    // Lets go of every button and centres the steering (the widgets were hidden).
    void ReleaseAll();
    // Lets go of the arrows only and centres the steering (another mode steers).
    void ReleaseSteering();

    // Advances the steering ramp by `seconds` (real time) and returns the buttons' input;
    // without `steers` the arrows are ignored and steering stays 0.
    DriverInput Update(float seconds, bool steers);

    SteeringRamp& Ramp() { return ramp_; }

private:
    bool held_[static_cast<size_t>(Button::Count)] = {};
    SteeringRamp ramp_;
};

}  // namespace vehicle
