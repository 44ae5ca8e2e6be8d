#pragma once
// A driver that drives the bus along a road to a goal with the controls a player has: throttle,
// brake, steering and the D lever. It keeps a speed that suits the road (cruise, slower in bends,
// braking to a standstill at the goal), stops for anything solid in its lane ahead and goes on
// once the lane is clear. A bus that stands past the goal backs up to it in R (straight, at a
// crawl, looking for nothing behind). It knows nothing of levels: whoever uses it hands it the
// road and the goal, and reads Arrived().
//
// One autopilot drives one bus. Each physics step it sees only the DriveStep it is handed (the
// bus, its pose and speed), so it never keeps a pointer into the bus. A bus moved by code (put at
// a stop) is found again on its road at the next step. Deterministic: the same steps give the
// same inputs. Cost per step: a few dozen road samples and three to a dozen physics rays.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "packages/vehicle/autopilot_route.h"
#include "packages/vehicle/driver.h"
#include "packages/vehicle/gearbox.h"

namespace engine {
class Collider;
class GameObject;
class PhysicsWorld;
}  // namespace engine

namespace vehicle {

class Autopilot : public Driver {
public:
    // How it drives. Speeds in km/h, accelerations in m/s², distances in metres.
    struct Settings {
        float cruiseKmh = 35.0f;          // on a straight, free road
        float approachKmh = 9.0f;         // the last metres to the goal
        float approachDistance = 20.0f;   // metres before the goal from which approachKmh holds
        float lateralAcceleration = 1.5f; // bend budget: v = sqrt(a · R)
        float deceleration = 1.5f;        // planned braking for bends and the goal
        float obstacleDeceleration = 2.5f;  // planned braking for an obstacle
        float obstacleGap = 3.0f;         // from the bus's nose to a standing obstacle, metres
        float obstacleMargin = 8.0f;      // looked ahead past the braking distance, metres
        float laneOffset = 0.0f;          // drive this far right of the road's points, metres
    };

    // How it drives now.
    const Settings& GetSettings() const { return settings_; }
    // Takes effect from the next step (a new lane offset with the next SetRoute); a value that is
    // not a finite number keeps its default.
    void SetSettings(const Settings& settings);
    // The speed on a straight, free road, km/h (as SetSettings).
    void SetCruiseKmh(float kmh);
    // Colliders it may drive into (a passenger walking to the door): true ignores the collider.
    // Its own bus and trigger volumes are never obstacles anyway. Called during Drive.
    void SetObstacleFilter(std::function<bool(const engine::Collider&)> ignore) { ignoreObstacle_ = std::move(ignore); }

    // Drives along `polyline` (road centre points in driving order; the goal is added as the
    // last point when the road does not end within 0.5 m of it) and stops with the bus's origin
    // within `stopRadius` metres of `goal`. Replaces any earlier route and clears Arrived() and
    // the hold. A road of fewer than two usable points is driven as the straight line from the
    // bus to the goal; a goal that is not finite clears the route (a log line). Cost: linear in
    // the points.
    void SetRoute(std::vector<engine::Vec3> polyline, engine::Vec3 goal, float stopRadius);
    // Forgets the route: no throttle, no steering, brake held.
    void Clear();
    // While held the bus stands still on the brake (passengers boarding); the route stays.
    void SetHoldBrake(bool hold) { holdBrake_ = hold; }
    // SetHoldBrake(true) is in force.
    bool HoldingBrake() const { return holdBrake_; }

    // A route is set (SetRoute since the last Clear).
    bool HasRoute() const { return hasRoute_; }
    // The bus stood still within the stop radius of the goal; stays true until the next route.
    bool Arrived() const { return arrived_; }
    // The road driven (lane offset and goal included; empty after Clear).
    const AutopilotRoute& Route() const { return route_; }
    // The goal of the latest SetRoute, world space.
    engine::Vec3 Goal() const { return goal_; }

    // --- Read-outs of the latest step, for tests and a debug overlay.
    // The speed it aimed at, km/h (negative while backing up).
    float TargetKmh() const { return targetKmh_; }
    // Metres from the bus's nose to the nearest obstacle in its lane; negative for none seen.
    float ObstacleDistance() const { return obstacleDistance_; }
    // Where the bus is on its road (its origin's projection).
    AutopilotRoute::Projection Progress() const { return progress_; }

    // This step's throttle, brake and steering (and the lever, through the bus asking).
    DriverInput Drive(const DriveStep& step) override;

private:
    void Locate(const DriveStep& step);
    float PlanSpeed(float speedMps) const;
    float SteeringFor(const DriveStep& step, float speedMps) const;
    DriverInput PedalsFor(float targetMps, float speedMps, float seconds);
    float LookForObstacle(const DriveStep& step, float speedMps) const;
    // Metres from `from` towards `to` (at most maxDistance) to the first obstacle; negative for none.
    float CastLane(engine::PhysicsWorld& physics, const engine::GameObject& bus, engine::Vec3 from, engine::Vec3 to,
                   float maxDistance) const;
    // Moves the bus's D/N/R lever (it applies to the step being asked for).
    void SelectGear(const DriveStep& step, GearSelector selector) const;
    // Metres short of the road's end where the bus aims to stand.
    float StopShort() const;

    Settings settings_;
    std::function<bool(const engine::Collider&)> ignoreObstacle_;
    AutopilotRoute route_;
    engine::Vec3 goal_{};
    float stopRadius_ = 1.0f;
    bool hasRoute_ = false;
    bool located_ = false;  // progress_ holds the bus's place on the current route
    bool arrived_ = false;
    bool holdBrake_ = false;
    bool backing_ = false;  // stood past the goal, backing up to it

    AutopilotRoute::Projection progress_;
    engine::Vec3 lastPosition_{};
    const void* lastCar_ = nullptr;  // compared only, never read through
    float integral_ = 0.0f;          // speed controller's integral term, throttle share
    float targetKmh_ = 0.0f;
    float obstacleDistance_ = -1.0f;
};

}  // namespace vehicle
