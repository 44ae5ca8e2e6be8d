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
//
// It never ends inside a wall: a ball of collisionRadius is swept from the point it looks at
// out to where it would be, through triggers and the target's own colliders, and the camera
// stops where the ball first touches a solid collider (static or moving), at once. Once the
// view clears it glides back out on a critically damped spring. Without a PhysicsWorld in the
// world it goes where it would.
//
// A tall target would hide the road ahead: given the target's roof and nose, the camera rides
// high enough that the roof's front edge lies roofDipDegrees below level from it, and the point
// it looks at rises as much.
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
    float collisionRadius = 0.5f;  // kept clear of solid colliders, metres (<= 0: passes through walls)
    float pullOutRate = 2.5f;      // stiffness of gliding back out once clear, per second (<= 0: at once)
    float targetRoof = 0.0f;       // the target's top above its origin, metres (0: not known)
    float targetNose = 0.0f;       // the target's front end ahead of its origin, metres
    float roofDipDegrees = 4.0f;   // how far below level the roof's front edge lies at least, degrees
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
    // How high above the target's origin it rides and the point it looks at, metres: the
    // settings' heights, raised for a tall target.
    float RideHeight() const;
    float LookAtHeight() const { return settings_.lookAtHeight + RideHeight() - settings_.height; }
    // How far it is pulled in from where it would be towards the point it looks at, metres:
    // above 0 while a wall stands in the way or it glides back out.
    float PulledIn() const { return pulledIn_; }
    void SetSettings(Settings settings) { settings_ = settings; }

protected:
    void OnEnabled() override { Snap(); }
    void OnAfterUpdate() override;

private:
    engine::Vec3 GoalPosition(engine::Vec3 targetPosition, float yawDegrees) const;
    void UpdateReversing(engine::Vec3 targetPosition, engine::Vec3 flatForward, float seconds);
    // Where the camera may be on the line from `pivot` to `wanted`, easing pulledIn_ (seconds 0: at once).
    engine::Vec3 KeepClear(engine::Vec3 pivot, engine::Vec3 wanted, float seconds);

    engine::Ref<engine::GameObject> target_;
    Settings settings_;
    bool placed_ = false;
    bool reversing_ = false;
    float yaw_ = 0.0f;          // the camera's heading around the target, degrees, unwrapped
    float yawGoal_ = 0.0f;      // last frame's goal heading, degrees, unwrapped near yaw_
    float targetYaw_ = 0.0f;    // the target's last known heading, degrees
    float forwardSpeed_ = 0.0f; // smoothed speed along the target's heading, m/s
    engine::Vec3 goal_{};       // last frame's goal position
    engine::Vec3 free_{};       // where it would be without walls, eased
    float pulledIn_ = 0.0f;     // how far in from free_ towards the point looked at, metres
    float pullSpeed_ = 0.0f;    // how fast pulledIn_ changes, m/s
    engine::Vec3 lastTargetPosition_{};
};

}  // namespace vehicle
