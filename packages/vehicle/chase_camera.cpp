#include "packages/vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace vehicle {

using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
// How quickly the measured speed follows the target, per second; it hides the steps of a
// physics clock that does not tick every frame.
constexpr float kSpeedSmoothing = 8.0f;

float WrapDegrees(float degrees) { return std::remainder(degrees, 360.0f); }

// Where a point easing at `rate` per second towards a goal ends up after `seconds`, with the
// goal moving in a straight line from `goalBefore` to `goalAfter` meanwhile (exact solution).
template <class T>
T FollowMovingGoal(T current, T goalBefore, T goalAfter, float rate, float seconds) {
    if (!(rate > 0.0f) || !std::isfinite(rate)) return goalAfter;
    const float decay = std::exp(-rate * seconds);
    const T velocity = (goalAfter - goalBefore) * (1.0f / seconds);
    const T lagWhileMoving = velocity * (1.0f / rate);
    const T lag = lagWhileMoving + ((goalBefore - current) - lagWhileMoving) * decay;
    return goalAfter - lag;
}

Vec3 Flat(Vec3 v) { return engine::Normalized(Vec3{v.x, 0.0f, v.z}); }

// Heading of a horizontal direction, degrees: 0 along +z, 90 along +x.
float YawOf(Vec3 flatDirection) { return std::atan2(flatDirection.x, flatDirection.z) * kRadToDeg; }

Vec3 DirectionOf(float yawDegrees) {
    const float r = yawDegrees / kRadToDeg;
    return {std::sin(r), 0.0f, std::cos(r)};
}

}  // namespace

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = engine::Normalized(forward);
    if (f == Vec3{}) return Quat::Identity();
    Vec3 r = engine::Normalized(engine::Cross(up, f));
    if (r == Vec3{}) {
        // Looking along `up`: any right side will do; take the world axis least along `f`.
        const Vec3 helper = std::fabs(f.z) < 0.9f ? Vec3::Forward() : Vec3::Right();
        r = engine::Normalized(engine::Cross(helper, f));
    }
    const Vec3 u = engine::Cross(f, r);
    // Rotation matrix with columns r, u, f, turned into a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {(m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s};
    }
    return q.Normalized();
}

ChaseCamera::ChaseCamera(engine::Ref<engine::GameObject> target, Settings settings)
    : target_(std::move(target)), settings_(settings) {}

void ChaseCamera::SetTarget(engine::Ref<engine::GameObject> target) {
    target_ = std::move(target);
    Snap();
}

Vec3 ChaseCamera::GoalPosition(Vec3 targetPosition, float yawDegrees) const {
    return targetPosition - DirectionOf(yawDegrees) * settings_.distance + Vec3::Up() * RideHeight();
}

float ChaseCamera::RideHeight() const {
    if (!(settings_.targetRoof > 0.0f)) return settings_.height;
    const float dip = std::clamp(settings_.roofDipDegrees, 0.0f, 60.0f) / kRadToDeg;
    const float overRoof = settings_.targetRoof + (settings_.distance + std::max(settings_.targetNose, 0.0f)) * std::tan(dip);
    return std::max(settings_.height, overRoof);
}

Vec3 ChaseCamera::KeepClear(Vec3 pivot, Vec3 wanted, float seconds) {
    const Vec3 line = wanted - pivot;
    const float length = engine::Length(line);
    float clear = length;
    auto* physics = GetWorld().Service<engine::PhysicsWorld>();
    if (physics && settings_.collisionRadius > 0.0f && length > 0.0f) {
        engine::RaycastHit hit;
        // The physics world as its last step left it: the target has been placed from it.
        if (physics->SphereCast(pivot, settings_.collisionRadius, line, length, &hit, target_.Get(),
                                engine::PhysicsWorld::QuerySync::AsLastSynced))
            clear = std::max(hit.distance, 0.0f);
    }
    const float rate = settings_.pullOutRate;
    if (!(seconds > 0.0f) || !(rate > 0.0f)) {
        pulledIn_ = 0.0f;
        pullSpeed_ = 0.0f;
    } else if (pulledIn_ > 0.0f) {
        // Critically damped back to nothing: no jolt as it starts out or arrives.
        const float push = (pullSpeed_ + rate * pulledIn_) * seconds;
        const float decay = std::exp(-rate * seconds);
        pullSpeed_ = (pullSpeed_ - rate * push) * decay;
        pulledIn_ = (pulledIn_ + push) * decay;
        if (pulledIn_ < 0.002f) {
            pulledIn_ = 0.0f;
            pullSpeed_ = 0.0f;
        }
    }
    if (length - pulledIn_ > clear) {  // a wall: in at once
        pulledIn_ = length - clear;
        pullSpeed_ = 0.0f;
    }
    pulledIn_ = std::min(pulledIn_, length);
    const float reach = length - pulledIn_;
    return length > 0.0f ? pivot + line * (reach / length) : wanted;
}

void ChaseCamera::OnAfterUpdate() {
    engine::GameObject* target = target_.Get();
    if (!target) return;
    const Vec3 position = target->Position();
    const Vec3 forward = Flat(target->Forward());
    // Pointing straight up or down the bus has no heading; keep the last one.
    const float targetYaw = forward == Vec3{} ? targetYaw_ : YawOf(forward);
    targetYaw_ = targetYaw;

    if (!placed_) {
        reversing_ = false;
        forwardSpeed_ = 0.0f;
        yaw_ = yawGoal_ = targetYaw;
        lastTargetPosition_ = position;
        goal_ = free_ = GoalPosition(position, yaw_);
        const Vec3 lookAt = position + Vec3::Up() * LookAtHeight();
        const Vec3 camera = KeepClear(lookAt, goal_, 0.0f);
        Object().SetPositionAndRotation(camera, LookRotation(lookAt - camera));
        placed_ = true;
        return;
    }
    const float seconds = GetWorld().GetTime().deltaSeconds;
    if (!(seconds > 0.0f)) return;  // paused

    UpdateReversing(position, forward == Vec3{} ? DirectionOf(targetYaw) : forward, seconds);
    const float wanted = targetYaw + (reversing_ ? 180.0f : 0.0f);
    const float nextYawGoal = yawGoal_ + WrapDegrees(wanted - yawGoal_);
    yaw_ = FollowMovingGoal(yaw_, yawGoal_, nextYawGoal, settings_.rotationDamping, seconds);
    yawGoal_ = nextYawGoal;
    if (std::fabs(yawGoal_) > 3600.0f) {  // keep the unwrapped angles small after many laps
        const float turns = std::round(yawGoal_ / 360.0f) * 360.0f;
        yaw_ -= turns;
        yawGoal_ -= turns;
    }

    const Vec3 nextGoal = GoalPosition(position, yaw_);
    free_ = FollowMovingGoal(free_, goal_, nextGoal, settings_.positionDamping, seconds);
    goal_ = nextGoal;
    const Vec3 lookAt = position + Vec3::Up() * LookAtHeight();
    const Vec3 camera = KeepClear(lookAt, free_, seconds);
    Object().SetPositionAndRotation(camera, LookRotation(lookAt - camera));
}

void ChaseCamera::UpdateReversing(Vec3 targetPosition, Vec3 flatForward, float seconds) {
    const float speed = engine::Dot(targetPosition - lastTargetPosition_, flatForward) / seconds;
    lastTargetPosition_ = targetPosition;
    forwardSpeed_ += (speed - forwardSpeed_) * (1.0f - std::exp(-kSpeedSmoothing * seconds));
    // Hysteresis: swing round past the threshold, back once the bus no longer backs up.
    if (forwardSpeed_ < -settings_.reverseSpeed) reversing_ = true;
    else if (forwardSpeed_ > -0.5f * settings_.reverseSpeed) reversing_ = false;
}

}  // namespace vehicle
