#pragma once
// The driving camera: behind and above the bus, swinging round with it, always looking at a
// point above it. When the bus backs up it swings round to look the way the bus is going.
//
// The camera's place eases towards its goal and its heading towards the bus's heading, each at
// an exponential rate per second. The goal is taken to move in a straight line during a frame,
// which the easing follows exactly, so the camera's path does not depend on the frame rate.
// At a steady speed v it trails its goal by v / positionDamping metres.
// Time: scaled, so the camera rests while the game is paused, like the bus.
// It moves in OnAfterUpdate, after the bus has moved, and writes its own object's world pose.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vehicle {

// The rotation that turns +z onto `forward` with +y as close to `up` as possible (no roll).
// A zero `forward` gives the identity; a `forward` along `up` picks a right side of its own.
engine::Quat LookRotation(engine::Vec3 forward, engine::Vec3 up = engine::Vec3::Up());

// Where the chase camera sits and how quickly it follows.
struct ChaseCameraSettings {
    float distance = 8.0f;         // behind the target, horizontally, metres
    float height = 3.0f;           // above the target's origin, metres
    float lookAtHeight = 1.5f;     // the point looked at, above the target's origin, metres
    float positionDamping = 6.0f;  // rate of closing on its place, per second (<= 0: rigid)
    float rotationDamping = 3.0f;  // rate of swinging to the target's heading, per second (<= 0: rigid)
    float reverseSpeed = 1.0f;     // backing up faster than this swings it round, m/s
};

class ChaseCamera : public engine::Component {
public:
    using Settings = ChaseCameraSettings;

    ChaseCamera() = default;
    explicit ChaseCamera(engine::Ref<engine::GameObject> target, Settings settings = {});

    // Follows `target` from the next update on, jumping straight to its place behind it.
    void SetTarget(engine::Ref<engine::GameObject> target);
    // nullptr when there is none or it was destroyed; the camera then stays where it is.
    engine::GameObject* Target() const { return target_.Get(); }
    // Jumps to the goal at the next update instead of easing (after a teleport or a reset).
    void Snap() { placed_ = false; }
    // True while it looks along a bus that is backing up.
    bool IsFacingReverse() const { return reversing_; }

    const Settings& GetSettings() const { return settings_; }
    void SetSettings(Settings settings) { settings_ = settings; }

protected:
    void OnEnabled() override { Snap(); }
    void OnAfterUpdate() override;

private:
    engine::Vec3 GoalPosition(engine::Vec3 targetPosition, float yawDegrees) const;
    void UpdateReversing(engine::Vec3 targetPosition, engine::Vec3 flatForward, float seconds);

    engine::Ref<engine::GameObject> target_;
    Settings settings_;
    bool placed_ = false;
    bool reversing_ = false;
    float yaw_ = 0.0f;          // the camera's heading around the target, degrees, unwrapped
    float yawGoal_ = 0.0f;      // last frame's goal heading, degrees, unwrapped near yaw_
    float targetYaw_ = 0.0f;    // the target's last known heading, degrees
    float forwardSpeed_ = 0.0f; // smoothed speed along the target's heading, m/s
    engine::Vec3 goal_{};       // last frame's goal position
    engine::Vec3 lastTargetPosition_{};
};

}  // namespace vehicle
