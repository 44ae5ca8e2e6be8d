#pragma once
// The on-screen driving buttons. The button widgets report press and release; this turns them
// into pedals and, in the TouchButtons mode, ramped steering. The arrows are held, or in toggle
// mode (for players who cannot hold a button) a press latches a side until its next press.
#include <cstddef>

#include "packages/vehicle/controls_driver_input.h"
#include "packages/vehicle/controls_steering_ramp.h"
#include "packages/vehicle/steering_latch.h"

namespace vehicle {

class TouchButtonsLogic {
public:
    enum class Button { Gas, Brake, Left, Right, Handbrake, Count };

    TouchButtonsLogic() = default;
    explicit TouchButtonsLogic(SteeringRamp::Settings steering) : ramp_(steering) {}

    // Called by the button widgets when a finger goes down on or lifts off a button. In toggle
    // mode an arrow's press flips its latch and its release does nothing.
    void SetButton(Button button, bool held);
    // Down now (for an arrow in toggle mode: latched).
    bool IsHeld(Button button) const;
    // Arrows as toggles or held; a change lets go of both arrows.
    bool SteeringToggle() const { return steeringToggle_; }
    void SetSteeringToggle(bool toggle);
    // Lets go of every button and centres the steering (the widgets were hidden).
    void ReleaseAll();
    // Lets go of the arrows only and centres the steering (another mode steers).
    void ReleaseSteering();

    // Advances the steering ramp by `seconds` (real time), the bus going at `speedKmh`, and
    // returns the buttons' input; without `steers` the arrows are ignored and steering stays 0.
    DriverInput Update(float seconds, bool steers, float speedKmh = 0.0f);

    SteeringRamp& Ramp() { return ramp_; }

private:
    bool held_[static_cast<size_t>(Button::Count)] = {};
    SteeringRamp ramp_;
    SteeringLatch latch_;
    bool steeringToggle_ = false;
};

}  // namespace vehicle
