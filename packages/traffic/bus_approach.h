#pragma once
// Which approach of a junction the bus is driving up to: the lane reaching the junction that the
// bus is on, heading along it, not yet past its stop line (the lane's end) and near enough to it.
#include "packages/traffic/bus_footprint.h"
#include "packages/traffic/road_graph.h"

namespace traffic {

// The incoming lane of `node` the bus drives up on, with its front at most `reachMetres` from
// that lane's end, along the lane or along the way leading straight into it (through bends, way
// points and merges, not through another junction with lights); -1 when none (or no such node, logged). The bus is
// on a lane while its rear, middle or front lies beside the lane's centre line (within a lane's
// width), short of its end, and it heads along the lane (within 45°); it has left the approach
// once its rear is past the stop line. Of two such approaches the nearer one counts.
int BusApproachLane(const RoadGraph& graph, int node, const Footprint& bus, float reachMetres);

}  // namespace traffic
