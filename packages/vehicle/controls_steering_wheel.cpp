/*
 * Turns a finger's circling into a wheel angle by adding up the changes in its direction from the
 * centre. Press records the pointer and its starting direction, Drag adds each change, and after
 * Release, Update runs the angle back to zero. Steering reads the angle as a share of maxAngle.
 */
#include "packages/vehicle/controls_steering_wheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "packages/vehicle/controls_axis.h"

namespace vehicle {
namespace {

// An angle difference folded into −180..180 degrees.
float WrapDegrees(float degrees) { return std::remainder(degrees, 360.0f); }

}  // namespace

bool SteeringWheelWidgetLogic::Press(int64_t pointerId, float x, float y) {
    if (held_) return false;
    const float dx = x - settings_.centreX, dy = y - settings_.centreY;
    if (std::hypot(dx, dy) > settings_.radius) return false;
    held_ = true;
    pointerId_ = pointerId;
    // A grab too close to the centre still holds the wheel; the first Drag farther out then only
    // records a direction, so the wheel does not jump.
    hasPointerAngle_ = PointerAngle(x, y, lastPointerAngle_);
    return true;
}

void SteeringWheelWidgetLogic::Drag(float x, float y) {
    if (!held_) return;
    float now = 0.0f;
    if (!PointerAngle(x, y, now)) return;
    if (hasPointerAngle_) {
        const float limit = std::max(settings_.maxAngle, 0.0f);
        // From 170 to −170 degrees the difference of −340 folds to 20, a small clockwise turn.
        angle_ = std::clamp(angle_ + WrapDegrees(now - lastPointerAngle_), -limit, limit);
    }
    // Past the stop the finger slips on the rim: turning back moves the wheel at once.
    lastPointerAngle_ = now;
    hasPointerAngle_ = true;
}

void SteeringWheelWidgetLogic::Reset() {
    held_ = false;
    angle_ = 0.0f;
    hasPointerAngle_ = false;
}

void SteeringWheelWidgetLogic::Update(float seconds) {
    if (held_ || !(seconds > 0.0f)) return;
    angle_ = MoveTowards(angle_, 0.0f, std::max(settings_.returnSpeed, 0.0f) * seconds);
}

float SteeringWheelWidgetLogic::Steering() const {
    // Keeps a zero maxAngle out of the division below.
    if (!(settings_.maxAngle > 0.0f)) return 0.0f;
    return ClampSigned(angle_ / settings_.maxAngle);
}

void SteeringWheelWidgetLogic::SetSettings(Settings settings) {
    settings_ = settings;
    const float limit = std::max(settings_.maxAngle, 0.0f);
    // A smaller maxAngle pulls in a wheel already turned beyond it.
    angle_ = std::clamp(angle_, -limit, limit);
}

bool SteeringWheelWidgetLogic::PointerAngle(float x, float y, float& degrees) const {
    const float dx = x - settings_.centreX, dy = y - settings_.centreY;
    if (std::hypot(dx, dy) < settings_.grabDeadRadius) return false;
    // With y down, a growing atan2 turns clockwise on screen.
    degrees = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
    return true;
}

}  // namespace vehicle
