/*
 * Moves one stored value towards −1, 0 or 1 by a limited step, at a rate chosen by where the value
 * stands relative to the held side.
 */
#include "packages/vehicle/controls_steering_ramp.h"

#include <algorithm>

#include "packages/vehicle/controls_axis.h"

namespace vehicle {

float SteeringRamp::Update(bool left, bool right, float seconds) {
    // The negated test also turns away NaN, which would otherwise stick in value_.
    if (!(seconds > 0.0f)) return value_;
    const float target = left == right ? 0.0f : (right ? 1.0f : -1.0f);
    const float steer = std::max(settings_.steerRate, 0.0f);
    const float back = std::max(settings_.returnRate, 0.0f);
    float rate = back;
    if (target != 0.0f) {
        // Counter-steering crosses the centre at least as fast as letting go would.
        const bool otherSide = value_ * target < 0.0f;
        rate = otherSide ? std::max(steer, back) : steer;
    }
    value_ = MoveTowards(value_, target, rate * seconds);
    return value_;
}

}  // namespace vehicle
