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
// A car about to cross a junction gives way to the bus when the ground the bus covers within
// this many seconds, grown by the margin, lies across its way over the junction. A bus that
// stands may drive off (or turn) any moment: the road just ahead of it counts as well, until it
// has stood long enough to be parked; then only the ground it covers holds the traffic up.
constexpr float kGiveWaySeconds = 3.0f;
constexpr float kGiveWayMargin = 0.5f;    // metres
constexpr float kTurnSpread = 2.0f;       // metres to either side a bus may turn within its reach
constexpr float kStartingReach = 8.0f;    // metres ahead of a bus that may drive off
constexpr float kParkedSeconds = 20.0f;
constexpr float kJunctionReach = 8.0f;    // metres from a junction's node within which it is crossed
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
    // The list runs from the lane's start to its end, so the next slot is the car directly ahead.
    if (laneSlot_ + 1 < mine.size()) {
        leader = mine[laneSlot_ + 1];
        leaderAt = leader->arcLength_;
    }
    for (int i = 1; !leader && i < route_.LaneCount() && route_.LaneStart(i) <= range; ++i) {
        const auto& cars = manager.laneCars_[static_cast<size_t>(route_.LaneAt(i))];
        // A route can loop back to the car's own lane, and it must not follow itself.
        if (cars.empty() || cars.front() == this) continue;
        leader = cars.front();
        leaderAt = route_.LaneStart(i) + leader->arcLength_;
    }
    if (!leader) return;
    // Centres 12 m apart leave 8 m between two 4 m cars; overlapping cars give a negative gap.
    sight.leaderGap = leaderAt - arcLength_ - halfLength - leader->settings_.length * 0.5f;
    sight.leaderSpeed = leader->speed_;
}

// Asks whether the whole car fits behind the rearmost one on `lane`, so that it need not stop
// inside the junction. With a length of 4 m and a gap of 2 m, a rearmost car of 4 m must have its
// centre at 8 m or beyond.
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
        } else if (gate && first && toStopLine <= decideAt) {
            // A lane too short to hold the car joins this junction to the next one: the car
            // crosses both at once or waits for both, never stands between them in both.
            const bool joined = route_.LaneCount() > 2 && route_.LaneEnd(1) - route_.LaneStart(1) <
                                                               settings_.length + settings_.minGap;
            const int exit = joined ? 2 : 1;
            const int nextNode = graph.Lanes()[static_cast<size_t>(route_.LaneAt(1))].to;
            JunctionGate* nextGate = joined ? manager.MutableGate(nextNode) : nullptr;
            if (RoomOnLane(manager, route_.LaneAt(exit)) && (!joined || (nextGate && !HoldsJunction(nextNode))) &&
                !BusComesAcross(manager, route_.LaneEnd(exit), joined ? nextNode : -1)) {
                // On amber only a car that could no longer stop before the line goes on; one
                // creeping up to the line can always stop.
                const bool canStop = StoppingDistance(speed_, kAmberBraking) <= toStopLine + kAmberSlack;
                const uint64_t step = GetWorld().GetTime().physicsStep;
                granted = gate->Request(Lane(), step, manager.SignalSeconds(), canStop);
                if (granted && joined) {
                    if (nextGate->Request(route_.LaneAt(1), step, manager.SignalSeconds(), canStop)) {
                        holds_.push_back({nextNode, laneSerial_ + 2});
                    } else {
                        gate->Release();
                        granted = false;
                    }
                }
            }
        }
        if (granted) holds_.push_back({node, laneSerial_ + 1});
        else sight.stopDistance = std::min(sight.stopDistance, toStopLine);
    }
    // The next junction along the route is not asked for yet: be able to stop before it.
    if (HoldsJunction(node)) {
        // Held together with the junction after a short lane: be able to stop before the one after.
        const bool bothHeld = route_.LaneCount() > 2 &&
                              HoldsJunction(graph.Lanes()[static_cast<size_t>(route_.LaneAt(1))].to);
        float toNext = route_.LaneEnd(bothHeld ? 2 : 1) - front;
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
        // Half length plus half width is never less than the half diagonal of the bus, so this
        // circle covers it at any angle, with the car's half width on top.
        float busRadius = bus->halfLength + bus->halfWidth + halfWidth;
        route_.ForEachSegment(front, front + range, [&](engine::Vec3 a, engine::Vec3 b, float at) {
            if (entry >= 0.0f) return;
            // If the circles around segment and bus do not meet, the bumper cannot touch the bus
            // here, which spares three exact tests.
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
    // With entry at 30 m, the front at 12 m and a stop distance of 5 m, 13 m are left. A car
    // already closer gets 0, not a negative distance.
    sight.stopDistance = std::min(sight.stopDistance, std::max(0.0f, entry - front - settings_.busStopDistance));
}

bool TrafficCar::BusComesAcross(const TrafficManager& manager, float until, int alsoNode) const {
    std::optional<Footprint> bus = manager.BusFootprint();
    if (!bus) return false;
    float front = arcLength_ + settings_.length * 0.5f;
    engine::Vec3 frontPoint = route_.PointAt(front), ahead = route_.DirectionAt(front);
    // A bus behind the car comes up behind it: that bus waits for the car, and the car waiting
    // for the bus would hold them both.
    if (engine::Dot(bus->centre - frontPoint, ahead) <= 0.0f) return false;
    // A parked bus is only kept clear of (LookForBus): it holds no junction up for good.
    if (bus->standingSeconds >= kParkedSeconds) return false;
    engine::Vec3 busForward = engine::Normalized(engine::Vec3{bus->forward.x, 0.0f, bus->forward.z});
    float reach = std::max(engine::Dot(bus->velocity, busForward) * kGiveWaySeconds, kStartingReach);
    Footprint sweep = Sweep(*bus, reach, kGiveWayMargin);
    sweep.halfWidth += kTurnSpread;
    // A bus driving up to the junction may turn across any way over it.
    const RoadGraph& graph = manager.Graph();
    for (int node : {graph.Lanes()[static_cast<size_t>(Lane())].to, alsoNode}) {
        if (node < 0 || node >= graph.NodeCount()) continue;
        engine::Vec3 toNode = graph.Nodes()[static_cast<size_t>(node)].position - bus->centre;
        toNode.y = 0.0f;
        float nodeAhead = engine::Dot(toNode, busForward);
        float nodeAside = std::fabs(engine::Dot(toNode, engine::Vec3{busForward.z, 0.0f, -busForward.x}));
        if (nodeAhead > 0.0f && nodeAhead < bus->halfLength + reach + kJunctionReach && nodeAside < kJunctionReach)
            return true;
    }
    float halfWidth = settings_.width * 0.5f;
    float near = until - front + sweep.halfLength + sweep.halfWidth + halfWidth;
    if (engine::Distance(frontPoint, sweep.centre) > near) return false;
    bool across = false;
    route_.ForEachSegment(front, until, [&](engine::Vec3 a, engine::Vec3 b, float) {
        if (across) return;
        engine::Vec3 d = engine::Normalized(b - a);
        engine::Vec3 offset = engine::Vec3{d.z, 0.0f, -d.x} * halfWidth;
        across = EntryAlong(sweep, a, b, 0.0f) >= 0.0f || EntryAlong(sweep, a + offset, b + offset, 0.0f) >= 0.0f ||
                 EntryAlong(sweep, a - offset, b - offset, 0.0f) >= 0.0f;
    });
    return across;
}

void TrafficCar::LookAtBendsAndLimits(Sight& sight) const {
    float range = arcLength_ + BrakingRange();
    const RoadGraph* graph = manager_ ? &manager_->Graph() : nullptr;
    if (!graph) return;
    float braking = settings_.comfortBraking;
    // Each bend caps the present speed at what comfort braking can still bring down to the bend
    // speed in the distance left; the strictest cap wins.
    route_.ForEachCorner(arcLength_, range, [&](float at, float radius) {
        float bend = BendSpeed(settings_.lateralAcceleration, radius);
        sight.speedCap = std::min(sight.speedCap, ApproachSpeed(braking, at - arcLength_, bend));
    });
    // Be down to each lane's speed limit by the time it starts.
    for (int i = 0; i < route_.LaneCount(); ++i) {
        float start = route_.LaneStart(i);
        if (start > range) break;
        float limit = graph->Lanes()[static_cast<size_t>(route_.LaneAt(i))].speedLimit;
        // The lane the car is on starts behind it, so the distance is 0 and its limit holds at
        // once.
        float distance = std::max(0.0f, start - arcLength_);
        sight.speedCap = std::min(sight.speedCap, ApproachSpeed(braking, distance, limit));
    }
}

float TrafficCar::Acceleration(const Sight& sight, float seconds) const {
    float desired = cruiseSpeed_;
    float a = sight.leaderGap < kFar
                  ? FollowingAcceleration(settings_, speed_, desired, sight.leaderGap, sight.leaderSpeed)
                  : FreeAcceleration(settings_, speed_, desired);
    // The stop point acts as a speed limit of 0 at that distance.
    float cap = std::min(sight.speedCap, ApproachSpeed(settings_.comfortBraking, sight.stopDistance, 0.0f));
    // This is the acceleration that reaches the cap within one step: from 10 to 9.9 m/s in 0.02 s
    // takes -5 m/s². If the clamp below allows less braking, the room limit in OnPhysicsStep still
    // holds a frozen car back.
    a = std::min(a, (cap - speed_) / seconds);
    return std::clamp(a, -settings_.maxBraking, settings_.maxAcceleration);
}

}  // namespace traffic
