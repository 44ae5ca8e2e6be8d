// The city grid generator of RoadGraph.
#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "packages/traffic/road_graph.h"

namespace traffic {
namespace {
constexpr float kSetbackInOffsets = 3.0f;      // lane ends stop this many lane offsets short of a junction
constexpr float kLongestSetbackShare = 0.4f;   // of the block length

// Right of a direction of travel on the ground (y up, z forward, x right).
engine::Vec3 RightOf(engine::Vec3 d) { return {d.z, 0.0f, -d.x}; }
}  // namespace

RoadGraph RoadGraph::Grid(int columns, int rows, float blockLength, float lanesOffset, float speedLimit) {
    if (columns < 1 || rows < 1 || !(blockLength > 0.0f) || !(lanesOffset > 0.0f)) {
        engine::Log("road graph: grid " + std::to_string(columns) + "x" + std::to_string(rows) + " with block " +
                    std::to_string(blockLength) + " m and lane offset " + std::to_string(lanesOffset) +
                    " m is empty: every value must be positive");
        return {};
    }
    RoadNetworkData data;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            data.nodes.push_back({{static_cast<float>(c) * blockLength, 0.0f, static_cast<float>(r) * blockLength}});

    float setback = std::min(kSetbackInOffsets * lanesOffset, kLongestSetbackShare * blockLength);
    auto addLane = [&](int from, int to) {
        engine::Vec3 a = data.nodes[from].position, b = data.nodes[to].position;
        engine::Vec3 d = engine::Normalized(b - a), side = RightOf(d) * lanesOffset;
        data.lanes.push_back({from, to, {a + d * setback + side, b - d * setback + side}, speedLimit});
    };
    const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};  // east, north, west, south
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (const auto& step : steps) {
                int nc = c + step[0], nr = r + step[1];
                if (nc < 0 || nc >= columns || nr < 0 || nr >= rows) continue;
                addLane(r * columns + c, nr * columns + nc);
            }
    return Build(data);
}

}  // namespace traffic
