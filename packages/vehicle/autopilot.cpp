#include "packages/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "packages/vehicle/car_controller.h"

namespace vehicle {
namespace {

constexpr float kMpsPerKmh = 1.0f / 3.6f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
// The goal joins the road as its last point unless the road ends this close to it, metres.
constexpr float kGoalJoinDistance = 0.5f;
// Below this the bus counts as standing, m/s.
constexpr float kStandingMps = 0.1f;
// Slowest target short of the goal: a crawl the controller holds steadily, m/s.
constexpr float kCreepMps = 0.8f;
// Backing up to the goal ends this share of the stop radius from it.
constexpr float kBackUpTo = 0.5f;
// A step that moves the bus farther than this (plus its own travel) is a placement by code, m.
constexpr float kJumpDistance = 3.0f;
// Farther than this from the road searched near the last place, the whole road is searched, m.
constexpr float kLostDistance = 12.0f;
// Pure pursuit lookahead: this much plus kLookaheadSeconds of travel, within the bounds, m.
constexpr float kLookaheadBase = 5.0f;
constexpr float kLookaheadSeconds = 0.8f;
constexpr float kLookaheadMin = 6.0f;
constexpr float kLookaheadMax = 20.0f;
// Bends are looked for from this far behind the bus's middle (its rear half is still in them), m.
constexpr float kBendLookBehind = 4.0f;
// The speed controller lags the plan by about this much, so bends and obstacles are planned as if
// this much travel nearer, seconds.
constexpr float kLeadSeconds = 0.8f;
// Speed controller: throttle per m/s of error, integral throttle per m/s per second, its cap,
// brake per unit of negative output, and the output band that coasts.
constexpr float kProportional = 0.5f;
constexpr float kIntegralRate = 0.15f;
constexpr float kIntegralCap = 0.5f;
constexpr float kBrakeGain = 1.2f;
constexpr float kCoastBand = 0.05f;
// Obstacle rays: height above the bus's origin (the chassis bottom, about half a metre over the
// road), length of one ray along the road, and how many hits on things that are no obstacle one
// ray may pass through.
constexpr float kRayHeight = 0.3f;
constexpr float kRaySegment = 6.0f;
constexpr int kRaySkips = 4;
// Road points ahead within this cosine of a ray's direction extend that ray rather than start one.
constexpr float kRayStraight = 0.9995f;
// Road points looked at per ray, at most (kRaySegment apart).
constexpr int kRayPieces = 32;
// A surface whose normal points up more than this is road, not an obstacle.
constexpr float kGroundNormalY = 0.7f;

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0.0f, v.z}; }
engine::Vec3 RightOf(engine::Vec3 direction) { return engine::Normalized(engine::Vec3{direction.z, 0.0f, -direction.x}); }

// `points` moved `offset` metres to the right of travel, each by the mean of its segments' sides.
std::vector<engine::Vec3> OffsetRight(std::vector<engine::Vec3> points, float offset) {
    if (offset == 0.0f || points.size() < 2) return points;
    const std::vector<engine::Vec3> centre = points;
    for (size_t i = 0; i < centre.size(); ++i) {
        const engine::Vec3 in = i > 0 ? Flat(centre[i] - centre[i - 1]) : engine::Vec3{};
        const engine::Vec3 out = i + 1 < centre.size() ? Flat(centre[i + 1] - centre[i]) : engine::Vec3{};
        const engine::Vec3 side = RightOf(engine::Normalized(in) + engine::Normalized(out));
        points[i] = centre[i] + side * offset;
    }
    return points;
}

bool BelongsTo(const engine::GameObject& object, const engine::GameObject& bus) {
    for (const engine::GameObject* o = &object; o; o = o->Parent())
        if (o == &bus) return true;
    return false;
}

}  // namespace

void Autopilot::SetSettings(const Settings& settings) {
    const Settings defaults;
    const auto pick = [](float wanted, float fallback) { return std::isfinite(wanted) ? wanted : fallback; };
    settings_.cruiseKmh = pick(settings.cruiseKmh, defaults.cruiseKmh);
    settings_.approachKmh = pick(settings.approachKmh, defaults.approachKmh);
    settings_.approachDistance = pick(settings.approachDistance, defaults.approachDistance);
    settings_.lateralAcceleration = pick(settings.lateralAcceleration, defaults.lateralAcceleration);
    settings_.deceleration = pick(settings.deceleration, defaults.deceleration);
    settings_.obstacleDeceleration = pick(settings.obstacleDeceleration, defaults.obstacleDeceleration);
    settings_.obstacleGap = pick(settings.obstacleGap, defaults.obstacleGap);
    settings_.obstacleMargin = pick(settings.obstacleMargin, defaults.obstacleMargin);
    settings_.laneOffset = pick(settings.laneOffset, defaults.laneOffset);
}

void Autopilot::SetCruiseKmh(float kmh) {
    Settings settings = settings_;
    settings.cruiseKmh = kmh;
    SetSettings(settings);
}

void Autopilot::SetRoute(std::vector<engine::Vec3> polyline, engine::Vec3 goal, float stopRadius) {
    if (!std::isfinite(goal.x) || !std::isfinite(goal.y) || !std::isfinite(goal.z)) {
        engine::Log("autopilot: a goal that is not a place; standing still on '" + Object().Name() + "'");
        Clear();
        return;
    }
    polyline = OffsetRight(std::move(polyline), settings_.laneOffset);
    if (polyline.empty() || engine::Distance(Flat(polyline.back()), Flat(goal)) > kGoalJoinDistance) polyline.push_back(goal);
    route_ = AutopilotRoute(polyline);
    goal_ = goal;
    stopRadius_ = std::isfinite(stopRadius) ? std::max(stopRadius, 0.1f) : 1.0f;
    hasRoute_ = true;
    located_ = false;
    arrived_ = false;
    holdBrake_ = false;
    backing_ = false;
    integral_ = 0.0f;
}

void Autopilot::Clear() {
    route_ = AutopilotRoute();
    hasRoute_ = false;
    located_ = false;
    arrived_ = false;
    backing_ = false;
    integral_ = 0.0f;
}

DriverInput Autopilot::Drive(const DriveStep& step) {
    const float speed = step.speedKmh * kMpsPerKmh;
    obstacleDistance_ = -1.0f;
    if (!hasRoute_ || holdBrake_ || arrived_) {
        integral_ = 0.0f;
        targetKmh_ = 0.0f;
        return DriverInput{0.0f, 1.0f, 0.0f, false};
    }
    if (route_.Empty()) {
        // A road without two points: the straight line from where the bus stands to the goal.
        route_ = AutopilotRoute({step.position, goal_});
        located_ = false;
    }
    Locate(step);
    const float toGoal = engine::Distance(Flat(step.position), Flat(goal_));
    if (toGoal <= stopRadius_ && std::abs(speed) < kStandingMps) {
        arrived_ = true;
        integral_ = 0.0f;
        targetKmh_ = 0.0f;
        return DriverInput{0.0f, 1.0f, 0.0f, false};
    }

    // Stood past the goal and outside its radius: back up, straight, at a crawl, until well inside
    // (or a stop radius back along the road, should the goal lie off it).
    const float aim = route_.Length() - StopShort();
    if (!backing_ && progress_.arc >= aim && toGoal > stopRadius_ && std::abs(speed) < kStandingMps) backing_ = true;
    if (backing_) {
        if (toGoal > kBackUpTo * stopRadius_ && progress_.arc > aim - stopRadius_) {
            targetKmh_ = -kCreepMps / kMpsPerKmh;
            DriverInput input = PedalsFor(kCreepMps, -speed, step.seconds);
            if (input.throttle > 0.0f) SelectGear(step, GearSelector::Reverse);
            return input;
        }
        backing_ = false;
        integral_ = 0.0f;
        targetKmh_ = 0.0f;
        return DriverInput{0.0f, 1.0f, 0.0f, false};
    }

    float target = PlanSpeed(speed);
    const float obstacle = LookForObstacle(step, speed);
    obstacleDistance_ = obstacle;
    if (obstacle >= 0.0f) {
        const float room = obstacle - settings_.obstacleGap - kLeadSeconds * std::max(speed, 0.0f);
        target = std::min(target, room > 0.0f ? std::sqrt(2.0f * settings_.obstacleDeceleration * room) : 0.0f);
    }
    targetKmh_ = target / kMpsPerKmh;
    DriverInput input = PedalsFor(target, speed, step.seconds);
    input.steering = SteeringFor(step, speed);
    if (input.throttle > 0.0f) SelectGear(step, GearSelector::Drive);
    return input;
}

void Autopilot::Locate(const DriveStep& step) {
    const float speed = std::abs(step.speedKmh * kMpsPerKmh);
    const float travel = speed * std::max(step.seconds, 0.0f);
    const bool jumped = !located_ || lastCar_ != &step.car ||
                        engine::Distance(step.position, lastPosition_) > kJumpDistance + 3.0f * travel;
    if (!jumped) {
        progress_ = route_.ProjectNear(step.position, progress_.arc, kJumpDistance, kJumpDistance + 4.0f * travel);
    }
    if (jumped || std::abs(progress_.lateral) > kLostDistance) {
        progress_ = route_.Project(step.position, engine::Normalized(Flat(step.rotation.Rotate(engine::Vec3::Forward()))));
    }
    lastPosition_ = step.position;
    lastCar_ = &step.car;
    located_ = true;
}

float Autopilot::PlanSpeed(float speedMps) const {
    const float deceleration = std::max(settings_.deceleration, 0.1f);
    const float lateral = std::max(settings_.lateralAcceleration, 0.1f);
    float speed = std::max(settings_.cruiseKmh, 0.0f) * kMpsPerKmh;
    // Bends: slow enough at each bend ahead, braking towards it at the planned deceleration.
    const float lead = kLeadSeconds * std::max(speedMps, 0.0f);
    const float horizon = speed * speed / (2.0f * deceleration) + lead + 10.0f;
    for (float ahead = -kBendLookBehind; ahead <= horizon; ahead += 1.0f) {
        const float curvature = route_.CurvatureAt(progress_.arc + ahead);
        if (curvature < 1e-4f) continue;
        const float bend = std::sqrt(lateral / curvature);
        speed = std::min(speed, std::sqrt(bend * bend + 2.0f * deceleration * std::max(ahead - lead, 0.0f)));
    }
    // The goal: down to the approach speed over its last metres, then to a standstill.
    const float left = route_.Length() - progress_.arc - StopShort();
    if (left <= 0.0f) return 0.0f;
    const float approach = std::max(settings_.approachKmh * kMpsPerKmh, kCreepMps);
    const float toApproach = std::max(left - settings_.approachDistance, 0.0f);
    const float goal = std::min(std::sqrt(approach * approach + 2.0f * deceleration * toApproach),
                                std::sqrt(2.0f * deceleration * left));
    return std::min(speed, std::max(goal, kCreepMps));
}

float Autopilot::SteeringFor(const DriveStep& step, float speedMps) const {
    const VehicleTuning& tuning = step.car.tuning;
    const engine::Vec3 rear = step.position + step.rotation.Rotate(engine::Vec3{0.0f, 0.0f, tuning.rearAxleZ});
    const float rearArc = route_.ProjectNear(rear, progress_.arc + tuning.rearAxleZ, kJumpDistance, kJumpDistance).arc;
    const float lookahead = std::clamp(kLookaheadBase + kLookaheadSeconds * std::abs(speedMps), kLookaheadMin, kLookaheadMax);
    const engine::Vec3 local = step.rotation.Inverse().Rotate(route_.PointAt(rearArc + lookahead) - rear);
    if (local.z <= 0.0f) return local.x < 0.0f ? -1.0f : 1.0f;  // the road is behind: full lock towards it
    const float distanceSquared = local.x * local.x + local.z * local.z;
    const float curvature = 2.0f * local.x / distanceSquared;
    const float wheelbase = tuning.frontAxleZ - tuning.rearAxleZ;
    const float angleDeg = std::atan(wheelbase * curvature) * kRadToDeg;
    const float limit = tuning.SteerLimitDeg(step.speedKmh);
    return limit > 0.0f ? std::clamp(angleDeg / limit, -1.0f, 1.0f) : 0.0f;
}

DriverInput Autopilot::PedalsFor(float targetMps, float speedMps, float seconds) {
    DriverInput input;
    if (targetMps <= 0.0f) {
        // Stopping: firm enough to stand within a few metres, full once nearly still.
        integral_ = 0.0f;
        input.brake = speedMps < 1.0f ? 1.0f : std::clamp(0.4f + 0.2f * speedMps, 0.0f, 1.0f);
        return input;
    }
    const float error = targetMps - speedMps;
    // The integral only grows while the pedal is not already pressed to the floor (no wind-up).
    const float step = kIntegralRate * error * std::max(seconds, 0.0f);
    if (step < 0.0f || kProportional * error + integral_ < 1.0f) integral_ = std::clamp(integral_ + step, 0.0f, kIntegralCap);
    const float output = kProportional * error + integral_;
    if (output > 0.0f) {
        input.throttle = std::min(output, 1.0f);
    } else if (output < -kCoastBand) {
        input.brake = std::min(-output * kBrakeGain, 1.0f);
    }
    return input;
}

float Autopilot::LookForObstacle(const DriveStep& step, float speedMps) const {
    auto* physics = GetWorld().Service<engine::PhysicsWorld>();
    if (!physics) return -1.0f;
    const VehicleTuning& tuning = step.car.tuning;
    const engine::GameObject& bus = step.car.Object();
    const float halfLength = tuning.chassisHalfExtents.z;
    const float halfWidth = std::max(tuning.chassisHalfExtents.x - 0.2f, 0.0f);
    const float stopping = speedMps * speedMps / (2.0f * std::max(settings_.obstacleDeceleration, 0.1f));
    const float noseArc = progress_.arc + halfLength;
    // Nothing past the goal is in the way.
    const float range = std::min(stopping + settings_.obstacleGap + settings_.obstacleMargin,
                                 std::max(route_.Length() - noseArc, 0.0f) + 1.0f);
    const float baseHeight = step.position.y + kRayHeight - route_.PointAt(progress_.arc).y;
    physics->SyncForQueries();  // once: every ray below sees the same moment

    float nearest = -1.0f;
    for (const float side : {0.0f, -halfWidth, halfWidth}) {
        // One ray per straight stretch of the lane: a new one starts where the road turns.
        const engine::Vec3 start = step.position + step.rotation.Rotate(engine::Vec3{side, kRayHeight, halfLength + 0.05f});
        engine::Vec3 from = start;
        engine::Vec3 end = start;
        float travelled = 0.0f;
        for (int piece = 1; piece <= kRayPieces; ++piece) {
            const float arc = noseArc + kRaySegment * static_cast<float>(piece);
            const engine::Vec3 road = route_.PointAt(arc);
            const engine::Vec3 next = road + RightOf(route_.DirectionAt(arc)) * side + engine::Vec3{0.0f, baseHeight, 0.0f};
            const bool last = travelled + engine::Distance(from, next) >= range;
            const bool turns = end != from && engine::Dot(engine::Normalized(end - from), engine::Normalized(next - from)) < kRayStraight;
            if (turns) {
                const float hit = CastLane(*physics, bus, from, end, range - travelled);
                if (hit >= 0.0f) {
                    nearest = nearest < 0.0f ? travelled + hit : std::min(nearest, travelled + hit);
                    break;
                }
                travelled += engine::Distance(from, end);
                from = end;
            }
            end = next;
            if (last || travelled >= range || piece == kRayPieces) {
                const float hit = CastLane(*physics, bus, from, end, range - travelled);
                if (hit >= 0.0f) nearest = nearest < 0.0f ? travelled + hit : std::min(nearest, travelled + hit);
                break;
            }
        }
    }
    return nearest;
}

float Autopilot::CastLane(engine::PhysicsWorld& physics, const engine::GameObject& bus, engine::Vec3 from, engine::Vec3 to,
                          float maxDistance) const {
    const float length = std::min(engine::Distance(from, to), maxDistance);
    if (!(length > 0.0f)) return -1.0f;
    const engine::Vec3 direction = engine::Normalized(to - from);
    float along = 0.0f;
    for (int skip = 0; skip <= kRaySkips && along < length; ++skip) {
        engine::RaycastHit hit;
        if (!physics.Raycast(from + direction * along, direction, length - along, &hit, false,
                             engine::PhysicsWorld::QuerySync::AsLastSynced))
            return -1.0f;
        const bool obstacle = hit.collider && !BelongsTo(hit.collider->Object(), bus) && hit.normal.y <= kGroundNormalY &&
                              !(ignoreObstacle_ && ignoreObstacle_(*hit.collider));
        if (obstacle) return along + hit.distance;
        along += hit.distance + 0.05f;  // look on behind what is no obstacle
    }
    return -1.0f;
}

void Autopilot::SelectGear(const DriveStep& step, GearSelector selector) const {
    if (step.car.Selector() == selector) return;
    // The lever is the bus's own control; the bus asking is the controller on its object.
    auto* car = step.car.Object().GetComponent<CarController>();
    if (car == &step.car) car->SetGearSelector(selector);
}

float Autopilot::StopShort() const { return std::clamp(0.25f * stopRadius_, 0.2f, 1.0f); }

}  // namespace vehicle
