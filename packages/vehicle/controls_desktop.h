#pragma once
// Driving with a keyboard or a game controller; active in every control mode, next to the
// on-screen controls.
//   keyboard:   the key map (KeyBindings; by default Up/W throttle, Down/S brake, Left/A and
//               Right/D steer (ramped), Space handbrake); steering keys held, or latched by a
//               press in toggle mode
//   controller: right trigger throttle, left trigger brake, left stick x steering (dead zone),
//               A or B handbrake; only the first connected controller counts.
#include "engine/input/input_state.h"
#include "packages/vehicle/controls_driver_input.h"
#include "packages/vehicle/controls_steering_ramp.h"
#include "packages/vehicle/key_bindings.h"
#include "packages/vehicle/steering_latch.h"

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
    // (real time), the bus going at `speedKmh`.
    void Update(const engine::InputState& input, float seconds, float speedKmh = 0.0f);
    // Centres the key steering at once.
    void Reset();

    const DriverInput& Keyboard() const { return keyboard_; }
    // Neutral when no controller is connected.
    const DriverInput& Controller() const { return controller_; }

    // The input one controller gives, without any state.
    static DriverInput FromController(const engine::GameController& controller, float stickDeadZone);

    const Settings& GetSettings() const { return settings_; }
    void SetSettings(Settings settings);

    // The key map read from the next Update on.
    const KeyBindings& Bindings() const { return bindings_; }
    void SetBindings(const KeyBindings& bindings) { bindings_ = bindings; }
    // Steering keys as toggles (a press latches a side until its next press) or held; a change
    // lets go of the latched side.
    bool SteeringToggle() const { return steeringToggle_; }
    void SetSteeringToggle(bool toggle);

private:
    Settings settings_;
    SteeringRamp keyRamp_;
    KeyBindings bindings_ = KeyBindings::Defaults();
    SteeringLatch latch_;
    bool steeringToggle_ = false;
    DriverInput keyboard_;
    DriverInput controller_;
};

}  // namespace vehicle
