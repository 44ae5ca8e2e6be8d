#pragma once
// Who drives a bus. A car controller asks its Driver for a DriverInput at the start of each of
// its physics steps, so the input always drives the very step it was made for. The player's
// controls (MobileControls), a test's script (ScriptedDriver) and an autopilot are drivers; the
// bus never knows which one it has.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "packages/vehicle/controls_driver_input.h"

namespace vehicle {

class CarController;

// What a driver may look at when asked: the bus and the physics step about to be taken.
struct DriveStep {
    const CarController& car;  // the bus asking (tuning, gear, rpm, its object)
    engine::Vec3 position;     // the bus object's origin, world space, metres
    engine::Quat rotation;     // the bus object's rotation, world space
    float speedKmh = 0.0f;     // along the bus's forward axis, negative backing up
    float seconds = 0.0f;      // length of the step about to be taken, scaled seconds
};

class Driver : public engine::Component {
public:
    // The input for the step `step` describes. Called by each bus this driver drives, once per
    // physics step and only while this component is active and enabled; it should be cheap.
    virtual DriverInput Drive(const DriveStep& step) = 0;
};

}  // namespace vehicle
