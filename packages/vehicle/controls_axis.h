#pragma once
// Shaping helpers for control axes. NaN always reads as 0 so a broken device cannot jam a pedal.
#include <algorithm>
#include <cmath>

namespace vehicle {

// `value` limited to 0..1.
inline float ClampUnit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// `value` limited to −1..1.
inline float ClampSigned(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f); }

// A signed axis with |value| <= deadZone read as 0, and the rest rescaled so the output still
// starts at 0 at the dead zone's edge and reaches ±1 at full deflection.
inline float ApplyDeadZone(float value, float deadZone) {
    value = ClampSigned(value);
    deadZone = ClampUnit(deadZone);
    float magnitude = std::fabs(value);
    if (magnitude <= deadZone || deadZone >= 1.0f) return 0.0f;
    return std::copysign((magnitude - deadZone) / (1.0f - deadZone), value);
}

// `current` moved towards `target` by at most `maxStep`.
inline float MoveTowards(float current, float target, float maxStep) {
    if (std::fabs(target - current) <= maxStep) return target;
    return current + std::copysign(maxStep, target - current);
}

}  // namespace vehicle
