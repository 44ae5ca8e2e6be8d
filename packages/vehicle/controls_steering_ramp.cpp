#include "packages/vehicle/controls_steering_ramp.h"

#include <algorithm>
#include <cmath>

#include "packages/vehicle/controls_axis.h"

namespace vehicle {

float SteeringRamp::SteerRate(float speedKmh, float heldSeconds) const {
    const float slow = std::max(settings_.steerRate, 0.0f);
    const float fast = std::max(settings_.highSpeedSteerRate, 0.0f);
    const float speed = std::isfinite(speedKmh) ? std::abs(speedKmh) : 0.0f;
    const float t = settings_.slowSteerSpeedKmh > 0.0f ? std::clamp(speed / settings_.slowSteerSpeedKmh, 0.0f, 1.0f) : 1.0f;
    const float rate = slow + (fast - slow) * t;
    if (!(settings_.easeInSeconds > 0.0f)) return rate;
    const float eased = std::clamp(heldSeconds / settings_.easeInSeconds, 0.0f, 1.0f);
    return rate * (kEaseInStart + (1.0f - kEaseInStart) * eased);
}

float SteeringRamp::Update(bool left, bool right, float seconds, float speedKmh) {
    if (!(seconds > 0.0f)) return value_;
    const float target = left == right ? 0.0f : (right ? 1.0f : -1.0f);
    if (target != heldSide_) {
        heldSide_ = target;
        heldSeconds_ = 0.0f;
    }
    const float back = std::max(settings_.returnRate, 0.0f);
    float rate = back;
    if (target != 0.0f) {
        // Counter-steering crosses the centre at least as fast as letting go would.
        const bool otherSide = value_ * target < 0.0f;
        // The middle of the step's press, so the eased rate does not depend on the frame rate.
        const float steer = SteerRate(speedKmh, heldSeconds_ + 0.5f * seconds);
        rate = otherSide ? std::max(steer, back) : steer;
        heldSeconds_ += seconds;
    }
    value_ = MoveTowards(value_, target, rate * seconds);
    return value_;
}

}  // namespace vehicle
