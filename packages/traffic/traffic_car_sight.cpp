// What a traffic car sees ahead of it each step, and the acceleration it picks from that.
#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "packages/traffic/traffic_car.h"
#include "packages/traffic/traffic_manager.h"

namespace traffic {
namespace {
constexpr float kDecisionMargin = 2.0f;  // metres before its braking point a car asks at a junction
constexpr float kAmberBraking = 4.0f;    // m/s² a car brakes at to stop for an amber light
constexpr float kAmberSlack = 1.0f;      // metres it may roll past the line doing so
}  // namespace

TrafficCar::Sight TrafficCar::Look(TrafficManager& manager) {
    Sight sight;
    LookForLeader(manager, sight);
    LookForBus(manager, sight);  // first: a car the bus holds up does not ask at the junction
    LookAtJunctions(manager, sight);
    LookAtBendsAndLimits(sight);
    return sight;
}

void TrafficCar::LookForLeader(const TrafficManager& manager, Sight& sight) const {
    float halfLength = settings_.length * 0.5f;
    float range = arcLength_ + Lookahead();
    const TrafficCar* leader = nullptr;
    float leaderAt = 0.0f;  // route distance of the leader's centre
    const auto& mine = manager.laneCars_[static_cast<size_t>(Lane())];
    if (laneSlot_ + 1 < mine.size()) {
        leader = mine[laneSlot_ + 1];
        leaderAt = leader->arcLength_;
    }
    for (int i = 1; !leader && i < route_.LaneCount() && route_.LaneStart(i) <= range; ++i) {
        const auto& cars = manager.laneCars_[static_cast<size_t>(route_.LaneAt(i))];
        if (cars.empty() || cars.front() == this) continue;
        leader = cars.front();
        leaderAt = route_.LaneStart(i) + leader->arcLength_;
    }
    if (!leader) return;
    sight.leaderGap = leaderAt - arcLength_ - halfLength - leader->settings_.length * 0.5f;
    sight.leaderSpeed = leader->speed_;
}

bool TrafficCar::RoomOnLane(const TrafficManager& manager, int lane) const {
    const auto& cars = manager.laneCars_[static_cast<size_t>(lane)];
    if (cars.empty() || cars.front() == this) return true;
    const TrafficCar& last = *cars.front();
    return last.arcLength_ - last.settings_.length * 0.5f >= settings_.length + settings_.minGap;
}

void TrafficCar::LookAtJunctions(TrafficManager& manager, Sight& sight) {
    float front = arcLength_ + settings_.length * 0.5f;
    const RoadGraph& graph = manager.Graph();
    if (route_.LaneCount() < 2) {  // a dead end: stop at the end of the lane
        sight.stopDistance = std::min(sight.stopDistance, route_.LaneEnd(0) - front);
        return;
    }
    int node = graph.Lanes()[static_cast<size_t>(Lane())].to;
    float toStopLine = route_.LaneEnd(0) - front;
    // The bus stands somewhere on the way across: wait for it at the line, out of the junction
    // and out of its queue, so that cars the bus waits for can take their turns.
    const bool busInTheWay = sight.stopDistance < route_.LaneEnd(1) - front;
    if (!HoldsJunction(node) && busInTheWay && toStopLine >= 0.0f) {
        sight.stopDistance = std::min(sight.stopDistance, toStopLine);
    } else if (!HoldsJunction(node)) {
        JunctionGate* gate = manager.MutableGate(node);
        const auto& mine = manager.laneCars_[static_cast<size_t>(Lane())];
        bool first = laneSlot_ + 1 >= mine.size() || mine[laneSlot_ + 1]->HoldsJunction(node);
        float decideAt = StoppingDistance(speed_, settings_.comfortBraking) + speed_ * 0.1f + kDecisionMargin;
        bool granted = false;
        if (gate && toStopLine < 0.0f) {
            gate->Force(Lane());  // already inside the junction
            granted = true;
        } else if (gate && first && toStopLine <= decideAt && RoomOnLane(manager, NextLane())) {
            // On amber only a car that could no longer stop before the line goes on; one creeping
            // up to the line can always stop.
            const bool canStop = StoppingDistance(speed_, kAmberBraking) <= toStopLine + kAmberSlack;
            granted = gate->Request(Lane(), GetWorld().GetTime().physicsStep, manager.SignalSeconds(), canStop);
        }
        if (granted) holds_.push_back({node, laneSerial_ + 1});
        else sight.stopDistance = std::min(sight.stopDistance, toStopLine);
    }
    // The next junction along the route is not asked for yet: be able to stop before it.
    if (HoldsJunction(node)) {
        float toNext = route_.LaneEnd(1) - front;
        sight.stopDistance = std::min(sight.stopDistance, toNext);
    }
}

void TrafficCar::LookForBus(const TrafficManager& manager, Sight& sight) const {
    std::optional<Footprint> bus = manager.BusFootprint();
    if (!bus) return;
    float halfWidth = settings_.width * 0.5f;
    float front = arcLength_ + settings_.length * 0.5f;
    float range = BrakingRange() + settings_.busStopDistance;
    engine::Vec3 frontPoint = route_.PointAt(front), ahead = route_.DirectionAt(front);
    float reach = range + bus->halfLength + bus->halfWidth + settings_.length;
    if (engine::Distance(frontPoint, bus->centre) > reach) return;
    // The front corners and the middle of the bumper sweep the road ahead.
    auto side = [halfWidth](engine::Vec3 direction) { return engine::Vec3{direction.z, 0.0f, -direction.x} * halfWidth; };
    float entry = -1.0f;
    engine::Vec3 corner = side(ahead);
    if (Touches(*bus, frontPoint, 0.0f) || Touches(*bus, frontPoint + corner, 0.0f) ||
        Touches(*bus, frontPoint - corner, 0.0f)) {
        // Only a bus in front stops the car; one beside or behind it is driven away from.
        if (engine::Dot(bus->centre - frontPoint, ahead) > 0.0f) entry = front;
    } else {
        float busRadius = bus->halfLength + bus->halfWidth + halfWidth;
        route_.ForEachSegment(front, front + range, [&](engine::Vec3 a, engine::Vec3 b, float at) {
            if (entry >= 0.0f) return;
            if (engine::Distance((a + b) * 0.5f, bus->centre) > engine::Distance(a, b) * 0.5f + busRadius) return;
            engine::Vec3 offset = side(engine::Normalized(b - a));
            float best = -1.0f;
            for (float along : {EntryAlong(*bus, a, b, 0.0f), EntryAlong(*bus, a + offset, b + offset, 0.0f),
                                EntryAlong(*bus, a - offset, b - offset, 0.0f)})
                if (along >= 0.0f && (best < 0.0f || along < best)) best = along;
            if (best >= 0.0f) entry = at + best;
        });
    }
    if (entry < 0.0f) return;
    sight.stopDistance = std::min(sight.stopDistance, std::max(0.0f, entry - front - settings_.busStopDistance));
}

void TrafficCar::LookAtBendsAndLimits(Sight& sight) const {
    float range = arcLength_ + BrakingRange();
    const RoadGraph* graph = manager_ ? &manager_->Graph() : nullptr;
    if (!graph) return;
    float braking = settings_.comfortBraking;
    route_.ForEachCorner(arcLength_, range, [&](float at, float radius) {
        float bend = BendSpeed(settings_.lateralAcceleration, radius);
        sight.speedCap = std::min(sight.speedCap, ApproachSpeed(braking, at - arcLength_, bend));
    });
    // Be down to each lane's speed limit by the time it starts.
    for (int i = 0; i < route_.LaneCount(); ++i) {
        float start = route_.LaneStart(i);
        if (start > range) break;
        float limit = graph->Lanes()[static_cast<size_t>(route_.LaneAt(i))].speedLimit;
        float distance = std::max(0.0f, start - arcLength_);
        sight.speedCap = std::min(sight.speedCap, ApproachSpeed(braking, distance, limit));
    }
}

float TrafficCar::Acceleration(const Sight& sight, float seconds) const {
    float desired = cruiseSpeed_;
    float a = sight.leaderGap < kFar
                  ? FollowingAcceleration(settings_, speed_, desired, sight.leaderGap, sight.leaderSpeed)
                  : FreeAcceleration(settings_, speed_, desired);
    float cap = std::min(sight.speedCap, ApproachSpeed(settings_.comfortBraking, sight.stopDistance, 0.0f));
    a = std::min(a, (cap - speed_) / seconds);
    return std::clamp(a, -settings_.maxBraking, settings_.maxAcceleration);
}

}  // namespace traffic
