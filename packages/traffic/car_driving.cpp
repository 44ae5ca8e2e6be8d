/*
 * Stateless speed formulas: FollowingAcceleration takes FreeAcceleration's result and subtracts a
 * term that grows as the gap shrinks, while the others solve the constant-braking or cornering
 * equation for one unknown.
 */
#include "packages/traffic/car_driving.h"

#include <algorithm>
#include <cmath>

namespace traffic {
namespace {
constexpr float kSmallestGap = 0.1f;     // metres, keeps the following term finite
constexpr float kCrawl = 0.05f;          // m/s: a desired speed below this means "stop"
}  // namespace

float FreeAcceleration(const DrivingSettings& s, float speed, float desiredSpeed) {
    // Handled before the division by desiredSpeed; a car already standing gets 0, not a push
    // backwards.
    if (desiredSpeed < kCrawl) return speed > 0.0f ? -s.maxBraking : 0.0f;
    float ratio = speed / desiredSpeed;
    float ratioSq = ratio * ratio;
    return s.maxAcceleration * (1.0f - ratioSq * ratioSq);
}

float FollowingAcceleration(const DrivingSettings& s, float speed, float desiredSpeed, float gap, float leaderSpeed) {
    float closing = speed - leaderSpeed;
    // A faster leader makes the closing term negative, so the clamp keeps `wanted` from falling
    // below minGap. With the defaults, 10 m/s behind an equally fast car wants 2.5 + 12 = 14.5 m.
    float wanted = s.minGap +
                   std::max(0.0f, speed * s.timeHeadway +
                                      speed * closing / (2.0f * std::sqrt(s.maxAcceleration * s.comfortBraking)));
    float ratio = wanted / std::max(gap, kSmallestGap);
    return FreeAcceleration(s, speed, desiredSpeed) - s.maxAcceleration * ratio * ratio;
}

float ApproachSpeed(float braking, float distance, float speedThere) {
    return std::sqrt(speedThere * speedThere + 2.0f * braking * std::max(0.0f, distance));
}

float BendSpeed(float lateralAcceleration, float radius) { return std::sqrt(lateralAcceleration * std::max(0.0f, radius)); }

float StoppingDistance(float speed, float braking) { return braking > 0.0f ? speed * speed / (2.0f * braking) : 0.0f; }

}  // namespace traffic
