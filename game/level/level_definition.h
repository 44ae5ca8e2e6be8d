#pragma once
// One level as plain data, read from assets/levels/<mode>/levelNN.json (level_file.h) and turned
// into scene objects by the scene builder. World space in metres, y up; a yaw is in degrees about
// y, 0 facing +z and 90 facing +x (engine::Quat::Euler({0, yaw, 0})).
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game {

enum class LevelMode { Green, Snow, City };

// "green", "snow", "city": the folder name of the mode's level files.
const char* LevelModeName(LevelMode mode);

// Tyre grip on the mode's roads against dry asphalt (1): packed snow holds the tyres less well.
// The bus's tuning takes it through vehicle::VehicleTuning::OnRoadGrip.
float RoadGrip(LevelMode mode);

// Where a bus or a volume stands and which way it faces.
struct LevelPose {
    engine::Vec3 position;
    float yawDeg = 0.0f;
};

// A box trigger volume: `size` is its full extent in its own frame (x across, y up, z along the
// yaw); the pose's position is the centre of its bottom face (for a stop, where the bus stands).
struct LevelVolume {
    LevelPose pose;
    engine::Vec3 size;
};

// One passenger waiting at a stop. `figure` is one of kPassengerFigures.
struct LevelPassenger {
    std::string figure;
    engine::Vec3 position;
    float walkSpeedMps = 0.0f;
};

// The five passenger figures, the names of their models.
inline constexpr const char* kPassengerFigures[] = {"Male1", "Male2", "Male3", "Female1", "Female2"};

// A stop: its volume on the road lane (the bus is put at its pose on arrival, so the yaw follows
// the road) and the group of passengers who board there.
struct LevelStop {
    LevelVolume volume;
    std::vector<LevelPassenger> passengers;
};

// One slot of the checkpoint sequence: a checkpoint volume, or the slot of stop `stop` (then
// `volume` is a copy of that stop's volume).
struct LevelCheckpoint {
    int stop = -1;  // -1: a checkpoint of its own
    LevelVolume volume;
};

// A barrier across the road that opens as the bus comes; `widthM` across the road.
struct LevelGate {
    LevelPose pose;
    float widthM = 0.0f;
};

// A road strip: the polyline of its centre points, flat across, `widthM` wide. Roads meet where
// two of them share a point (within kRoadJoinM).
struct LevelRoad {
    std::string name;
    float widthM = 0.0f;
    std::vector<engine::Vec3> points;
};

// Points of two roads closer than this are one junction, metres.
inline constexpr float kRoadJoinM = 0.5f;

// A round hill of the ground: height * exp(-(d / radius)^2) at distance d from its centre (x, z).
struct LevelHill {
    float x = 0.0f, z = 0.0f;
    float radiusM = 0.0f;
    float heightM = 0.0f;
};

// A river across the land: a channel of `widthM` at the water line cut `depthM` below its
// `surfaceY`, along the polyline of its centre (x and z; y is ignored). Where a road crosses it
// the road goes over a bridge; the water beside the bridges fails a bus that drives in.
struct LevelRiver {
    float widthM = 0.0f;
    float depthM = 0.0f;
    float surfaceY = 0.0f;
    std::vector<engine::Vec3> points;
};

// Where a road crosses a river: the crossing point at the road's height, the road's direction
// there (unit, on the ground plane), the road's width and the length of the bridge along the road
// (bank to bank, with the banks' slopes).
struct RiverCrossing {
    engine::Vec3 point;
    engine::Vec3 roadDirection;
    float roadWidthM = 0.0f;
    float bridgeLengthM = 0.0f;
    std::size_t river = 0;
};

// Metres beyond a river's water line over which its banks rise to the land.
inline constexpr float kRiverBankM = 6.0f;
// Metres of a river's water beside a road left without a fail volume, from the road's edge.
inline constexpr float kRiverRoadClearanceM = 1.5f;
// Metres of the shallows along each bank left without a fail volume: there the channel is barely
// under the water line, and the ground's cells may lift it to the surface.
inline constexpr float kRiverShallowsM = 1.0f;

// The ground: a square heightfield of `sizeM` centred on the origin with cells of `cellM`, at
// `baseHeightM` plus its hills; flattened to the road's height within `roadMarginM` of a road's
// edge, so roads lie flat on it.
struct LevelGround {
    float sizeM = 0.0f;
    float cellM = 0.0f;
    float baseHeightM = 0.0f;
    float roadMarginM = 0.0f;
    std::vector<LevelHill> hills;
};

struct LevelDefinition {
    LevelMode mode = LevelMode::Green;
    int level = 0;  // 1..15 within the mode
    LevelPose start;
    std::vector<LevelCheckpoint> checkpoints;  // driving order, one slot per stop
    std::vector<LevelStop> stops;              // driving order
    LevelVolume dropPoint;
    int levelTimeS = 0;
    int levelReward = 0;  // coins
    std::vector<LevelGate> gates;
    std::vector<engine::Vec3> coins;
    std::vector<LevelVolume> water;
    std::vector<LevelRoad> roads;
    std::vector<LevelRiver> rivers;
    LevelGround ground;
};

// The minimap's and arrow's destinations in turn: each stop's position, then the drop point's
// (stops + 1 entries). Cost: one pass over the stops.
std::vector<engine::Vec3> MapDestinations(const LevelDefinition& level);

// The ground's height at (x, z) before roads flatten it, metres. Cost: one term per hill.
float GroundHeight(const LevelGround& ground, float x, float z);

// Road centre points from the road point nearest `from` to the one nearest `to`, along the
// shortest way over the road network (both ends projected onto their nearest road segment);
// empty when no road joins them or there are no roads. Cost: O(road points²) to find the
// junctions, then Dijkstra over the points; well under a millisecond for a level's few hundred.
std::vector<engine::Vec3> RouteBetween(const LevelDefinition& level, engine::Vec3 from, engine::Vec3 to);

// Every crossing of a road segment with a river segment. Cost: roads' segments × rivers' segments.
std::vector<RiverCrossing> RiverCrossings(const LevelDefinition& level);

// The fail volumes of the rivers' water: boxes of about 10 m along each river from its bed up to
// its water line, leaving out the shallows along its banks (kRiverShallowsM) and the water within
// kRiverRoadClearanceM of a road's edge (under and beside its bridges). Cost: river pieces × road
// segments.
std::vector<LevelVolume> RiverWaterVolumes(const LevelDefinition& level);

// The ground's height at (x, z) cut down by the rivers' channels: `height` where no river is near,
// down to a river's bed at its centre. Cost: one term per river segment.
float RiverCutHeight(const LevelDefinition& level, float x, float z, float height);

// Distance on the ground plane (x, z) from `p` to the segment a-b; `along` (when given) gets the
// nearest point's place on the segment, 0 at a to 1 at b. O(1).
float GroundDistanceToSegment(engine::Vec3 p, engine::Vec3 a, engine::Vec3 b, float* along = nullptr);

// The unit direction a yaw faces, on the ground plane.
engine::Vec3 YawForward(float yawDeg);

}  // namespace game
