#pragma once
// The city's traffic built from a level's roads: a road graph with one lane each way on every
// road (right-hand traffic), junctions where roads share a point, and the "CityTraffic" object
// whose manager drives simple cars over it. The object starts hidden; the level shows it when
// the "Traffic" setting is on.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "game/level/level_definition.h"
#include "packages/traffic/road_graph.h"

namespace scenes {

// Name of the traffic's root object, as the level looks it up.
inline constexpr const char* kCityTrafficName = "CityTraffic";
// A lane's centre lies this share of the road's width right of the road's centre (2.5 m on 10 m).
inline constexpr float kLaneOffsetShare = 0.25f;
// No car is put closer than this to the bus's start when the traffic is built, metres.
inline constexpr float kStartClearanceM = 30.0f;

// The network of a level's roads, and which road each lane follows.
struct CityRoadNetwork {
    traffic::RoadNetworkData data;
    std::vector<int> laneRoad;  // index into the level's roads, one per lane of `data`
};

// Nodes at road ends and wherever roads share a point (within game::kRoadJoinM); between two
// nodes of a road, a lane each way, offset right of travel. Lanes stop short of a node where
// the roads meeting there still overlap, so turns through the node take over; a road end is a
// dead end where cars turn back. A stretch between two junctions too close for that (a corner
// road joining next to a crossing) gets no lanes (logged): the traffic goes round it.
// Cost: O(road points²) to find the junctions.
CityRoadNetwork BuildCityRoadNetwork(const game::LevelDefinition& level);

// The road graph of BuildCityRoadNetwork.
traffic::RoadGraph CityRoadGraph(const game::LevelDefinition& level);

// The object "CityTraffic", hidden, with a TrafficManager on the level's graph and `carCount`
// cars (fewer, logged, if the lanes cannot hold them), none within kStartClearanceM of the start.
// Junctions where crossing roads meet get traffic lights (cars stop on red; the bus is the
// player's to stop), with a signal head per approach (scenes/traffic_signals.h).
// Each car is a frozen rigid body with a box collider, a boxy model and its engine's sound (heard
// near the bus the manager is given). Its model is four meshes shared by the cars of its paint
// ("Paintwork", "Glass", "Trim", "Lamps"), each on a child: five objects per car.
engine::GameObject& BuildCityTraffic(engine::World& world, const game::LevelDefinition& level, int carCount);

}  // namespace scenes
