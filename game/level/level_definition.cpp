/*
 * Answers questions about a level's plain data: names, ground height, flat distances, and the way
 * between two places over its roads. RouteBetween does the main work: it builds a RoadGraph from
 * the road strips, projects both ends onto their nearest segments, adds them as nodes and runs
 * Dijkstra between them. Nothing is kept between calls, so each route search builds its graph
 * afresh.
 */
#include "game/level/level_definition.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace game {

// The reader matches a file's mode text against these names and LevelFilePath uses them as
// folders, so a changed name affects both. The final return covers a value outside the
// enumerators.
const char* LevelModeName(LevelMode mode) {
    switch (mode) {
        case LevelMode::Green: return "green";
        case LevelMode::Snow: return "snow";
        case LevelMode::City: return "city";
    }
    return "green";
}

float RoadGrip(LevelMode mode) { return mode == LevelMode::Snow ? 0.7f : 1.0f; }

std::vector<engine::Vec3> MapDestinations(const LevelDefinition& level) {
    std::vector<engine::Vec3> destinations;
    destinations.reserve(level.stops.size() + 1);
    for (const LevelStop& stop : level.stops) destinations.push_back(stop.volume.pose.position);
    destinations.push_back(level.dropPoint.pose.position);
    return destinations;
}

// Hills add up where they overlap. A hill 10 m high with a radius of 20 m adds 10 * exp(-1), about
// 3.7 m, at 20 m from its centre.
float GroundHeight(const LevelGround& ground, float x, float z) {
    float height = ground.baseHeightM;
    for (const LevelHill& hill : ground.hills) {
        // A radius of 0 would divide by zero below.
        if (hill.radiusM <= 0.0f) continue;
        const float dx = x - hill.x, dz = z - hill.z;
        height += hill.heightM * std::exp(-(dx * dx + dz * dz) / (hill.radiusM * hill.radiusM));
    }
    return height;
}

// The clamp keeps the nearest point between the ends. With a at x 0, b at x 10 and p at x 13, z 4,
// t is 1.3 and becomes 1, so the distance is measured to b: 5. A segment of no length gives t 0
// and the distance to a.
float GroundDistanceToSegment(engine::Vec3 p, engine::Vec3 a, engine::Vec3 b, float* along) {
    const float dx = b.x - a.x, dz = b.z - a.z, length2 = dx * dx + dz * dz;
    const float t = length2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / length2, 0.0f, 1.0f) : 0.0f;
    if (along) *along = t;
    const float px = a.x + dx * t - p.x, pz = a.z + dz * t - p.z;
    return std::sqrt(px * px + pz * pz);
}

engine::Vec3 YawForward(float yawDeg) {
    const float yaw = yawDeg * engine::Quat::kDegToRad;
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

namespace {

float FlatDistance(engine::Vec3 a, engine::Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The road network as a graph: one node per distinct road point, one edge per road segment.
struct RoadGraph {
    std::vector<engine::Vec3> nodes;
    // Runs parallel to nodes: both grow together, and an edge is stored at both of its ends.
    std::vector<std::vector<std::pair<std::size_t, float>>> edges;  // neighbour, length

    // The first node within kRoadJoinM wins and keeps its own coordinates, which is how two roads
    // become connected at a shared point.
    std::size_t NodeAt(engine::Vec3 p) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (Distance(nodes[i], p) <= kRoadJoinM) return i;
        nodes.push_back(p);
        edges.emplace_back();
        return nodes.size() - 1;
    }
    // Adds without merging, so a route's end stays exactly where it was projected instead of
    // snapping to a junction up to kRoadJoinM away.
    std::size_t AddNode(engine::Vec3 p) {
        nodes.push_back(p);
        edges.emplace_back();
        return nodes.size() - 1;
    }
    void Join(std::size_t a, std::size_t b) {
        if (a == b) return;
        const float length = Distance(nodes[a], nodes[b]);
        edges[a].push_back({b, length});
        edges[b].push_back({a, length});
    }
};

// The point of the network nearest `p` on the ground plane: the segment's end nodes and where on it.
struct Projection {
    std::size_t a = 0, b = 0;
    engine::Vec3 point;
    bool found = false;
};

// Nearness is measured on the ground plane, but the point returned takes its height from the
// segment. On a tie the segment listed first wins.
Projection Project(const RoadGraph& graph, const std::vector<std::pair<std::size_t, std::size_t>>& segments,
                   engine::Vec3 p) {
    Projection best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& [a, b] : segments) {
        const engine::Vec3 pa = graph.nodes[a], pb = graph.nodes[b];
        const float dx = pb.x - pa.x, dz = pb.z - pa.z;
        const float lengthSquared = dx * dx + dz * dz;
        float t = lengthSquared > 0.0f ? ((p.x - pa.x) * dx + (p.z - pa.z) * dz) / lengthSquared : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const engine::Vec3 on = pa + (pb - pa) * t;
        const float distance = FlatDistance(on, p);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = {a, b, on, true};
        }
    }
    return best;
}

}  // namespace

std::vector<engine::Vec3> RouteBetween(const LevelDefinition& level, engine::Vec3 from, engine::Vec3 to) {
    RoadGraph graph;
    std::vector<std::pair<std::size_t, std::size_t>> segments;
    for (const LevelRoad& road : level.roads) {
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const std::size_t a = graph.NodeAt(road.points[i - 1]);
            const std::size_t b = graph.NodeAt(road.points[i]);
            // Points that merged into one node leave no segment to project onto.
            if (a == b) continue;
            graph.Join(a, b);
            segments.push_back({a, b});
        }
    }
    // Projecting onto an empty network would leave node indices that point at nothing.
    if (segments.empty()) return {};
    const Projection start = Project(graph, segments, from);
    const Projection goal = Project(graph, segments, to);
    const std::size_t source = graph.AddNode(start.point);
    // Linking the projection to both ends of its segment lets the route leave either way.
    graph.Join(source, start.a);
    graph.Join(source, start.b);
    const std::size_t target = graph.AddNode(goal.point);
    graph.Join(target, goal.a);
    graph.Join(target, goal.b);
    // With both ends on one segment the direct link is needed, or the route would run to a road
    // point and back. On a segment from 0 to 100, going from 20 to 60 is 40 m directly but 80 m by
    // way of 0. Two roads may hold the segment in opposite order, so both orders are compared.
    const bool sameSegment = (start.a == goal.a && start.b == goal.b) || (start.a == goal.b && start.b == goal.a);
    if (sameSegment) graph.Join(source, target);

    const float kUnreached = std::numeric_limits<float>::infinity();
    std::vector<float> distance(graph.nodes.size(), kUnreached);
    // The node count serves as "no predecessor" and ends the walk back from the target.
    std::vector<std::size_t> previous(graph.nodes.size(), graph.nodes.size());
    using Entry = std::pair<float, std::size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    distance[source] = 0.0f;
    open.push({0.0f, source});
    while (!open.empty()) {
        const auto [d, node] = open.top();
        open.pop();
        // A node is pushed again when its distance improves, so older entries are skipped here.
        if (d > distance[node]) continue;
        // The target's distance is final once it leaves the queue, as lengths are not negative.
        if (node == target) break;
        for (const auto& [next, length] : graph.edges[node]) {
            if (d + length < distance[next]) {
                distance[next] = d + length;
                previous[next] = node;
                open.push({distance[next], next});
            }
        }
    }
    if (distance[target] == kUnreached) return {};

    std::vector<engine::Vec3> reversed;
    for (std::size_t node = target; node != graph.nodes.size(); node = previous[node]) {
        // A projection that falls on a road point would repeat it.
        if (reversed.empty() || Distance(reversed.back(), graph.nodes[node]) > 0.01f)
            reversed.push_back(graph.nodes[node]);
    }
    // The walk ran from target to source. When both ends project onto the same place a single
    // point remains, so the result is still not empty.
    return {reversed.rbegin(), reversed.rend()};
}

}  // namespace game
