#pragma once
// Driving with a keyboard or a game controller; active in every control mode, next to the
// on-screen controls.
//   keyboard:   Up/W throttle, Down/S brake, Left/A and Right/D steer (ramped), Space handbrake
//   controller: right trigger throttle, left trigger brake, left stick x steering (dead zone),
//               A or B handbrake; only the first connected controller counts.
#include "engine/input/input_state.h"
#include "packages/vehicle/controls_driver_input.h"
#include "packages/vehicle/controls_steering_ramp.h"

namespace vehicle {

class DesktopDriving {
public:
    struct Settings {
        SteeringRamp::Settings keySteering;  // same feel as the on-screen arrows by default
        float stickDeadZone = 0.15f;         // |left stick x| up to this steers nothing
    };

    DesktopDriving() = default;
    explicit DesktopDriving(Settings settings);

    // Reads this frame's keys and first controller; advances the key steering by `seconds`
    // (real time).
    void Update(const engine::InputState& input, float seconds);
    // Centres the key steering at once.
    void Reset();

    const DriverInput& Keyboard() const { return keyboard_; }
    // Neutral when no controller is connected.
    const DriverInput& Controller() const { return controller_; }

    // The input one controller gives, without any state.
    static DriverInput FromController(const engine::GameController& controller, float stickDeadZone);

    const Settings& GetSettings() const { return settings_; }
    void SetSettings(Settings settings);

private:
    Settings settings_;
    SteeringRamp keyRamp_;
    DriverInput keyboard_;
    DriverInput controller_;
};

}  // namespace vehicle
