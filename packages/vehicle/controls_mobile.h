#pragma once
// The player as the Driver of a bus: the on-screen controls of the current mode plus keyboard
// and game controller, mixed into one DriverInput each frame (strongest source per axis).
//
// Every mode has the gas, brake and handbrake buttons; steering comes from the arrow buttons
// (TouchButtons), the steering wheel (SteeringWheel, grabbed by the pointers of the InputState
// service) or the device tilt (Tilt; nothing on a device without a tilt sensor). Keyboard and
// controller count in every mode.
//
// Time: the ramps and the wheel's return run on real (unscaled) time, so a pause menu or a slow
// motion effect never leaves the wheel hanging half turned or the arrows sluggish; the bus
// itself only moves in scaled time, so nothing drives while paused anyway.
// Order: the devices are read once per frame, at the first of the frame's physics steps that
// asks (Drive), so keys held in this frame's InputState drive this frame's steps; the frame's
// later steps get the same input. A frame without physics steps (paused, or no bus) reads them
// in OnUpdate instead. Either way the ramps advance once per frame, by the frame's real time;
// the arrows and keys steer slower at speed, at the speed of the bus that asked last.
// Button and wheel widgets that report in their own OnUpdate reach the bus in the next frame.
// A car controller uses it as its driver: controller.driver = engine::RefTo(&mobileControls).
#include <cstdint>
#include <functional>

#include "packages/vehicle/controls_desktop.h"
#include "packages/vehicle/controls_driver_input.h"
#include "packages/vehicle/controls_mixer.h"
#include "packages/vehicle/controls_steering_wheel.h"
#include "packages/vehicle/controls_tilt.h"
#include "packages/vehicle/controls_touch_buttons.h"
#include "packages/vehicle/driver.h"

namespace vehicle {

class MobileControls : public Driver {
public:
    using ModeListener = std::function<void(ControlMode)>;
    using ListenerId = uint64_t;

    // The control mode of every bus. Setting a new mode tells the listeners at once (so the
    // widgets can swap); each MobileControls applies it from its next read of the devices on.
    // Values outside the enumeration give TouchButtons.
    static void SetMode(ControlMode mode);
    static ControlMode Mode();
    // Listeners are called with the new mode, in the order they were added. Removing an
    // unknown id does nothing; a listener may remove itself while being called.
    static ListenerId AddModeListener(ModeListener listener);
    static void RemoveModeListener(ListenerId id);

    // This frame's driver input; neutral before the first read and while disabled.
    const DriverInput& Current() const { return current_; }
    // This frame's input, reading the devices first if this frame has not read them yet.
    DriverInput Drive(const DriveStep& step) override;

    // The parts, for the widgets (button presses, wheel layout and angle) and for settings.
    TouchButtonsLogic& Buttons() { return buttons_; }
    SteeringWheelWidgetLogic& Wheel() { return wheel_; }
    TiltSteering& Tilt() { return tilt_; }
    DesktopDriving& Desktop() { return desktop_; }

protected:
    void OnEnabled() override;
    void OnUpdate() override;
    void OnDisabled() override;

private:
    // Hides the steering of the previous mode: arrows let go, wheel centred.
    void Apply(ControlMode mode);
    // Grabs, turns and lets go of the wheel from the frame's pointers.
    void FeedWheel(const engine::InputState& input);
    // Reads the devices and advances the ramps by the frame's real time, once per frame; the
    // arrows and keys steer slower at `speedKmh`.
    void ReadDevices(float speedKmh);

    TouchButtonsLogic buttons_;
    SteeringWheelWidgetLogic wheel_;
    TiltSteering tilt_;
    DesktopDriving desktop_;
    DriverInputMixer mixer_;
    DriverInput current_;
    ControlMode applied_ = ControlMode::TouchButtons;
    uint64_t readFrame_ = 0;  // the frame the devices were last read in
    float lastSpeedKmh_ = 0.0f;  // of the bus that last asked, for a frame without physics steps
    bool read_ = false;       // read at least once
};

}  // namespace vehicle
