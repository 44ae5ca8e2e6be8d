/*
 * Turns one pose per step into two running clocks, off the ground and tipped, and names a fail
 * reason once a clock reaches its limit. A step in which a clock's condition does not hold sets it
 * back to zero.
 */
#include "game/level/bus_safety_net.h"

#include <cmath>

namespace game {

bool BusSafetyNet::IsOffGround(const BusPose& pose) const {
    const engine::Vec3& p = pose.position;
    // NaN makes the comparisons below false, so without this test a broken position would pass as
    // on the ground.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return true;
    if (halfSizeM_ > 0.0f) {
        const float reach = halfSizeM_ + kEdgeSlackM;
        if (std::fabs(p.x) > reach || std::fabs(p.z) > reach) return true;
    }
    return pose.groundHeight && p.y < *pose.groundHeight - kBelowGroundM;
}

std::optional<LevelFailReason> BusSafetyNet::Step(const BusPose& pose, float seconds) {
    const float dt = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    offGroundSeconds_ = IsOffGround(pose) ? offGroundSeconds_ + dt : 0.0f;
    tippedSeconds_ = IsTipped(pose) ? tippedSeconds_ + dt : 0.0f;
    // The time-step sums carry rounding: a microsecond of slack keeps 3 s of 1/60 s steps at 3 s.
    constexpr float kSlack = 1e-5f;
    // Leaving the ground wins when both clocks are due in the same step.
    if (offGroundSeconds_ + kSlack >= kLeaveSeconds) return LevelFailReason::LeftRoad;
    if (tippedSeconds_ + kSlack >= kTippedSeconds) return LevelFailReason::TippedOver;
    return std::nullopt;
}

void BusSafetyNet::Reset() {
    offGroundSeconds_ = 0.0f;
    tippedSeconds_ = 0.0f;
}

}  // namespace game
