#pragma once
// What a Driver asks of the bus for one physics step (driver.h), and the ways a player can drive it.
#include <cstdint>
#include <iosfwd>

namespace vehicle {

// The driver's controls, whatever the device. Reversing is the gearbox's call: it reads a held
// brake at standstill as the wish to back up.
struct DriverInput {
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1
    float steering = 0.0f;  // −1 full left .. 1 full right
    bool handbrake = false;

    bool operator==(const DriverInput&) const = default;
};

// "throttle 0.5 brake 0 steering -1 handbrake off", for log lines and test messages.
std::ostream& operator<<(std::ostream& out, const DriverInput& input);

// The on-screen controls, one setting for every bus at once (the stored "control type").
enum class ControlMode : int32_t { TouchButtons = 0, SteeringWheel = 1, Tilt = 2 };

// The mode for a stored setting; values outside the known modes give TouchButtons.
constexpr ControlMode ControlModeFromStored(int32_t stored) {
    return stored == 1 ? ControlMode::SteeringWheel
                       : (stored == 2 ? ControlMode::Tilt : ControlMode::TouchButtons);
}

}  // namespace vehicle
