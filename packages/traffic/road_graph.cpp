/*
 * Build works in a fixed order: nodes first, then the lanes that pass LaneProblem, then a turn
 * path from each lane into every lane leaving its end node. A skipped lane moves later ones down,
 * so graph indices can differ from those in the data. Entry k of a lane's `turns` belongs to entry
 * k of its end node's `outgoing`; Turn relies on this, so neither list may be reordered alone.
 */
#include "packages/traffic/road_graph.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace traffic {
namespace {
constexpr float kShortestLane = 0.01f;   // metres
constexpr float kTurnGap = 0.01f;        // metres between lane ends that need a turn path
constexpr int kTurnSegments = 8;

bool IsFinite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

engine::Vec3 Bezier(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t) {
    float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

// A smooth path from the end of `in` to the start of `out`, leaving and arriving along them.
LanePath TurnPath(const LanePath& in, const LanePath& out) {
    // Both paths need at least two points here; Build has already turned away lanes without
    // length.
    engine::Vec3 p0 = in.Points().back(), p3 = out.Points().front();
    float chord = engine::Distance(p0, p3);
    // Lanes that practically meet get an empty path, which still fills its place in `turns`.
    if (chord < kTurnGap) return {};
    engine::Vec3 t0 = in.EndDirection(), t3 = out.StartDirection();
    // About a circle's control length for quarter turns, longer as the turn nears a U-turn.
    float handle = chord * (0.39f + 0.28f * std::max(0.0f, -engine::Dot(t0, t3)));
    // For a 10 m chord the handle is 3.9 m on a quarter turn, where the dot product is 0, and 6.7
    // m on a full U-turn, where it is -1.
    engine::Vec3 p1 = p0 + t0 * handle, p2 = p3 - t3 * handle;
    std::vector<engine::Vec3> points;
    // The nine points include t = 0 and t = 1, so the path begins and ends exactly on the lane
    // ends.
    for (int i = 0; i <= kTurnSegments; ++i)
        points.push_back(Bezier(p0, p1, p2, p3, static_cast<float>(i) / kTurnSegments));
    return LanePath(points);
}

// Why `lane` cannot be used, or an empty string.
std::string LaneProblem(const RoadLaneData& lane, const RoadNetworkData& data, const LanePath& path) {
    int n = static_cast<int>(data.nodes.size());
    if (lane.from < 0 || lane.from >= n) return "from node " + std::to_string(lane.from) + " does not exist";
    if (lane.to < 0 || lane.to >= n) return "to node " + std::to_string(lane.to) + " does not exist";
    // Tests the raw points, because an empty list is allowed and has been replaced by the two node
    // positions in `path`.
    if (lane.points.size() == 1) return "a centre line needs two points or none";
    // Must come before the length test: a NaN length compares false with kShortestLane and would
    // slip through. LanePath does not drop such points, since its duplicate test also compares
    // false for them.
    for (const auto& p : path.Points())
        if (!IsFinite(p)) return "a point is not a number";
    if (path.Length() < kShortestLane) return "zero length";
    // Written as a negated comparison so that NaN is refused as well; isfinite then catches
    // infinity.
    if (!(lane.speedLimit > 0.0f) || !std::isfinite(lane.speedLimit))
        return "speed limit " + std::to_string(lane.speedLimit) + " m/s is not positive";
    return {};
}
}  // namespace

RoadGraph RoadGraph::Build(const RoadNetworkData& data) {
    RoadGraph graph;
    for (const auto& node : data.nodes) graph.nodes_.push_back({node.position, {}, {}});
    int n = static_cast<int>(data.nodes.size());
    for (size_t i = 0; i < data.lanes.size(); ++i) {
        const RoadLaneData& in = data.lanes[i];
        std::vector<engine::Vec3> points = in.points;
        // Checked here as well as in LaneProblem, because the node positions are read before that
        // runs.
        bool nodesExist = in.from >= 0 && in.from < n && in.to >= 0 && in.to < n;
        if (points.empty() && nodesExist) points = {data.nodes[in.from].position, data.nodes[in.to].position};
        LanePath path(points);
        std::string problem = LaneProblem(in, data, path);
        if (!problem.empty()) {
            engine::Log("road graph: lane " + std::to_string(i) + " skipped: " + problem);
            continue;
        }
        // Taken before the push, so it is the position the new lane will get.
        int index = graph.LaneCount();
        graph.lanes_.push_back({in.from, in.to, in.speedLimit, std::move(path), {}});
        graph.nodes_[in.from].outgoing.push_back(index);
        graph.nodes_[in.to].incoming.push_back(index);
    }
    // A second pass, because a lane can only be joined to its followers once all lanes are stored
    // and the `outgoing` lists are complete. U-turns get a path too.
    for (auto& lane : graph.lanes_)
        for (int next : graph.nodes_[lane.to].outgoing) lane.turns.push_back(TurnPath(lane.path, graph.lanes_[next].path));
    for (int i = 0; i < graph.NodeCount(); ++i) {
        const RoadNode& node = graph.nodes_[i];
        // Nodes that no lane touches are not reported, as no car can get stuck there.
        if (node.outgoing.empty() && !node.incoming.empty())
            engine::Log("road graph: node " + std::to_string(i) + " is a dead end; cars stop at the end of its lanes");
    }
    return graph;
}

const RoadNode* RoadGraph::Node(int index) const {
    if (index < 0 || index >= NodeCount()) {
        engine::Log("road graph: no node " + std::to_string(index) + " (there are " + std::to_string(NodeCount()) + ")");
        return nullptr;
    }
    return &nodes_[index];
}

const RoadLane* RoadGraph::Lane(int index) const {
    if (index < 0 || index >= LaneCount()) {
        engine::Log("road graph: no lane " + std::to_string(index) + " (there are " + std::to_string(LaneCount()) + ")");
        return nullptr;
    }
    return &lanes_[index];
}

// The result points into the graph's own storage. An unknown `fromLane` is logged by Lane, while a
// `toLane` that does not follow gives nullptr silently.
const LanePath* RoadGraph::Turn(int fromLane, int toLane) const {
    const RoadLane* from = Lane(fromLane);
    if (!from) return nullptr;
    const auto& outgoing = nodes_[from->to].outgoing;
    auto it = std::find(outgoing.begin(), outgoing.end(), toLane);
    if (it == outgoing.end()) return nullptr;
    return &from->turns[static_cast<size_t>(it - outgoing.begin())];
}

bool RoadGraph::IsUTurn(int fromLane, int toLane) const {
    if (fromLane < 0 || fromLane >= LaneCount() || toLane < 0 || toLane >= LaneCount()) return false;
    // Compares nodes, not geometry, so any lane back to the starting node counts, even on a
    // different street. Unknown lanes give false.
    return lanes_[toLane].to == lanes_[fromLane].from;
}

// Turn paths across junctions are not counted.
float RoadGraph::TotalLaneLength() const {
    float total = 0.0f;
    for (const auto& lane : lanes_) total += lane.path.Length();
    return total;
}

}  // namespace traffic
