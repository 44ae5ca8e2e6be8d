#include "packages/traffic/bus_approach.h"

#include <algorithm>
#include <cmath>

#include "packages/traffic/traffic_signal.h"

namespace traffic {
namespace {
constexpr float kBesideLane = 3.5f;      // metres from a lane's centre line the bus still counts as on it
constexpr float kAlongCosine = 0.7071f;  // cos 45°: the bus heads along a lane
constexpr int kLongestChain = 6;         // lanes followed back from a junction, at most

engine::Vec3 Flat(engine::Vec3 v) { return engine::Normalized(engine::Vec3{v.x, 0.0f, v.z}); }

// Metres from the bus's front to the end of `lane` when the bus is on it (any of its rear, middle
// and front lies beside the lane, heading along it, not past its end); negative: not on it. Three
// points, so that a bus partly in the turn between two lanes is still found on one of them.
float FrontToEnd(const LanePath& path, const Footprint& bus, engine::Vec3 forward) {
    if (path.Empty()) return -1.0f;
    float best = -1.0f;
    for (float behindFront : {2.0f * bus.halfLength, bus.halfLength, 0.0f}) {
        const engine::Vec3 point = bus.centre + forward * (bus.halfLength - behindFront);
        float besideSquared = 0.0f;
        const float at = path.Project(point, &besideSquared);
        if (besideSquared > kBesideLane * kBesideLane) continue;
        if (engine::Dot(forward, Flat(path.DirectionAt(at))) < kAlongCosine) continue;
        engine::Vec3 pastEnd = point - path.Points().back();
        pastEnd.y = 0.0f;
        if (engine::Dot(pastEnd, path.EndDirection()) >= 0.0f) continue;  // over the end already
        const float left = std::max(0.0f, path.Length() - at - behindFront);
        if (best < 0.0f || left < best) best = left;
    }
    return best;
}

// The lane that leads straight on (within 45°) into `lane` through a node without lights (a
// bend, a way point, a road merging alongside), -1 when there is none.
int LaneBefore(const RoadGraph& graph, int lane) {
    const RoadLane& into = graph.Lanes()[static_cast<size_t>(lane)];
    if (!SignalGroups(graph, into.from).empty()) return -1;
    const engine::Vec3 ahead = Flat(into.path.StartDirection());
    int best = -1;
    float bestCosine = kAlongCosine;
    for (int before : graph.Nodes()[static_cast<size_t>(into.from)].incoming) {
        if (graph.IsUTurn(before, lane)) continue;
        const float cosine = engine::Dot(Flat(graph.Lanes()[static_cast<size_t>(before)].path.EndDirection()), ahead);
        if (cosine >= bestCosine) {
            best = before;
            bestCosine = cosine;
        }
    }
    return best;
}
}  // namespace

int BusApproachLane(const RoadGraph& graph, int node, const Footprint& bus, float reachMetres) {
    const RoadNode* n = graph.Node(node);
    if (!n || !(reachMetres > 0.0f)) return -1;
    const engine::Vec3 forward = Flat(bus.forward);
    const float length = 2.0f * bus.halfLength;
    // A bus farther than its reach along the lanes is farther than that in a straight line too:
    // its front lies within the reach of an approach's end, which lies this close to the node.
    float endToNode = 0.0f;
    for (int approach : n->incoming) {
        const LanePath& path = graph.Lanes()[static_cast<size_t>(approach)].path;
        if (path.Points().empty()) continue;
        engine::Vec3 d = n->position - path.Points().back();
        d.y = 0.0f;
        endToNode = std::max(endToNode, engine::Length(d));
    }
    engine::Vec3 toNode = n->position - bus.centre;
    toNode.y = 0.0f;
    if (engine::Length(toNode) > reachMetres + length + kBesideLane + endToNode) return -1;
    int best = -1;
    float bestLeft = 0.0f;
    for (int approach : n->incoming) {
        // Along the approach, then back along the single street leading into it.
        int lane = approach;
        float beyond = 0.0f;  // metres from the end of `lane` to the approach's stop line
        for (int chain = 0; lane >= 0 && chain < kLongestChain && beyond <= reachMetres; ++chain) {
            const float toEnd = FrontToEnd(graph.Lanes()[static_cast<size_t>(lane)].path, bus, forward);
            if (toEnd >= 0.0f) {
                const float left = toEnd + beyond;
                if (left <= reachMetres && (best < 0 || left < bestLeft)) {
                    best = approach;
                    bestLeft = left;
                }
                break;
            }
            const int before = LaneBefore(graph, lane);
            if (before < 0) break;
            const LanePath* turn = graph.Turn(before, lane);
            beyond += graph.Lanes()[static_cast<size_t>(lane)].path.Length() + (turn ? turn->Length() : 0.0f);
            lane = before;
        }
    }
    return best;
}

}  // namespace traffic
