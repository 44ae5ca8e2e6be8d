#pragma once
// The city's road network: junctions and way points (nodes) joined by directed lanes.
#include <vector>

#include "engine/core/math.h"
#include "packages/traffic/lane_path.h"

namespace traffic {

// 50 km/h, the default speed limit of a city lane, m/s.
inline constexpr float kCitySpeedLimit = 13.89f;

// A node as scene code or a level file describes it.
struct RoadNodeData {
    engine::Vec3 position;  // metres, world space
};

// A lane as scene code or a level file describes it.
struct RoadLaneData {
    int from = -1;                      // index of the node the lane leaves
    int to = -1;                        // index of the node the lane reaches
    std::vector<engine::Vec3> points;   // centre line, metres; empty: straight from node to node
    float speedLimit = kCitySpeedLimit; // m/s
};

// A whole network as plain data.
struct RoadNetworkData {
    std::vector<RoadNodeData> nodes;  // referred to by index
    std::vector<RoadLaneData> lanes;  // referred to by index after building (bad ones removed)
};

struct RoadNode {
    engine::Vec3 position;      // metres, world space
    std::vector<int> outgoing;  // lanes leaving this node
    std::vector<int> incoming;  // lanes reaching this node
};

struct RoadLane {
    int from = -1;              // node index
    int to = -1;                // node index
    float speedLimit = 0.0f;    // m/s
    LanePath path;              // centre line, metres
    std::vector<LanePath> turns;  // path across node `to` into each of its outgoing lanes, same order
};

class RoadGraph {
public:
    // Builds a network from data. Lanes naming a missing node, shorter than a centimetre or with
    // a speed limit that is not positive are skipped; each problem and each dead end (a node that
    // lanes reach but none leave: cars stop at the end of the lane) is logged on one line.
    static RoadGraph Build(const RoadNetworkData& data);
    // A city grid of columns × rows junctions `blockLength` metres apart, two-way streets with
    // right-hand traffic, each lane `lanesOffset` metres right of the street's centre line, limited
    // to `speedLimit` m/s.
    // Lanes stop short of the junctions by three lane offsets, where the turns take over.
    static RoadGraph Grid(int columns, int rows, float blockLength, float lanesOffset,
                          float speedLimit = kCitySpeedLimit);

    // Number of nodes and of lanes.
    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    int LaneCount() const { return static_cast<int>(lanes_.size()); }
    // Every node and every lane, by index.
    const std::vector<RoadNode>& Nodes() const { return nodes_; }
    const std::vector<RoadLane>& Lanes() const { return lanes_; }
    // One node or lane; logs one line and gives nullptr for an index out of range.
    const RoadNode* Node(int index) const;
    const RoadLane* Lane(int index) const;
    // The path across the junction from the end of `fromLane` to the start of `toLane` (empty
    // when they meet); nullptr when `toLane` does not leave the node `fromLane` reaches.
    const LanePath* Turn(int fromLane, int toLane) const;
    // True when `toLane` leads back to the node `fromLane` came from.
    bool IsUTurn(int fromLane, int toLane) const;
    // Sum of every lane's length, metres.
    float TotalLaneLength() const;

private:
    std::vector<RoadNode> nodes_;
    std::vector<RoadLane> lanes_;
};

}  // namespace traffic
