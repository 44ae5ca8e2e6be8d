#pragma once
// The ground of a level as the scene builds it, and the water that lies in it: roads flatten the
// land, ponds and rivers cut their hollows into it, and the heightfield samples the result on its
// grid. The scene builder draws and collides with exactly these heights; the level checks use
// them to prove that every water surface shows above the ground and every fail volume of the
// water lies under a surface that shows.
//
// A pond (`LevelDefinition::water`, a box) is its own fail volume: the box's bottom face is the
// pond's bed, its top face the water line. The ground under the box goes down to the bed; beyond
// the box a shallow shore of one ground cell stays just under the water line, then the bank rises
// to the land within kPondBankM. The drawn surface covers the box, the shore and part of the bank,
// whose rise hides its edges; so the land around a pond must stand above its water line.
#include <cstdint>
#include <vector>

#include "game/level/level_definition.h"

namespace game {

// Metres over which a pond's bank rises from its shore to the land.
inline constexpr float kPondBankM = 5.0f;
// The shore's depth under a pond's water line, metres.
inline constexpr float kPondShoreDepthM = 0.3f;
// Metres inside a pond's box over which the ground falls from the shore to the bed.
inline constexpr float kPondShelfM = 4.0f;
// A pond's box is at least this deep and at most kMaxWaterDepthM, metres.
inline constexpr float kMinPondDepthM = 0.5f;
inline constexpr float kMaxWaterDepthM = 10.0f;
// A pond's water line lies at most this far under the lowest land around it, metres.
inline constexpr float kMaxPondSinkM = 2.0f;
// How far beyond a river's water line its drawn strip reaches, under the banks, metres.
inline constexpr float kRiverSurfaceOverlapM = 2.0f;
// The ground under water stays this far below the water line at least, so the surface shows.
inline constexpr float kWaterShowsM = 0.05f;

// The world's edge: the ground goes on past the level's square (`ground.size_m`) by
// kWorldEdgeRimM on every side: a verge of kWorldEdgeFootM that a bus can still drive onto, then
// a bank kWorldEdgeBankM from its foot to its crest, 15 to 33 m high (scenes/world_edge.h dresses
// it). Metres the ground reaches past the square on each side; a whole number of 4 m cells.
inline constexpr float kWorldEdgeRimM = 80.0f;
// Metres of verge from the square's edge to the bank's foot, rising to 0.7 m at 8 degrees.
inline constexpr float kWorldEdgeFootM = 10.0f;
// Metres from the bank's foot to its crest.
inline constexpr float kWorldEdgeBankM = 30.0f;

// How far (x, z) lies outside the level's square, metres: 0 inside, rounded about the corners.
float OutsideLevelSquare(const LevelGround& ground, float x, float z);

// The bank's height above the land at (x, z), metres: 0 inside the square.
float WorldEdgeRise(const LevelGround& ground, float x, float z);

// The heightfield's grid: `samples` a side every `cellM`, centred on the origin, `half` from the
// middle to a side; it covers the level's square and the world's edge around it.
struct GroundGrid {
    int samples = 0;
    float cellM = 1.0f;
    float half = 0.0f;
};
GroundGrid GroundGridOf(const LevelGround& ground);

// The nearest road's edge on the ground plane from (x, z) (negative on the road) and that road's
// height there; far out on the world's edge, where no road bears on the ground, none (an edge
// distance of float max). Cost: one term per road segment.
struct RoadNearby {
    float edgeDistance = 0.0f;
    float height = 0.0f;
};
RoadNearby NearestRoadEdge(const LevelDefinition& level, float x, float z);

// The roads' segments filed by square of the ground plane, for NearestRoadEdge at very many
// points (every sample of the ground): the same answer wherever a road's edge lies within
// kReachM past the level's road margin, which is as far as a road bears on the ground; farther
// out, some edge distance beyond that reach. Holds a reference to the level.
class RoadIndex {
public:
    // Metres past the road margin over which a road's level blends into the natural ground.
    static constexpr float kReachM = 10.0f;
    explicit RoadIndex(const LevelDefinition& level);
    RoadNearby NearestRoadEdge(float x, float z) const;
    const LevelDefinition& Level() const { return level_; }

private:
    struct Segment {
        engine::Vec3 a, b;
        float halfWidth;
    };
    const LevelDefinition& level_;
    std::vector<Segment> segments_;             // in the order the brute-force search meets them
    std::vector<std::vector<uint32_t>> cells_;  // each square's segments, ascending
    float originX_ = 0.0f, originZ_ = 0.0f, cellM_ = 16.0f;
    int columns_ = 0, rows_ = 0;
};

// The land at (x, z) with `road` the nearest road there, before water cuts it: flat at the
// road's level on it and within its margin, easing into the natural ground beyond, rising on
// the world's edge past the level's square. O(hills).
float RoadFlattenedHeight(const LevelDefinition& level, const RoadNearby& road, float x, float z);

// Signed distance on the ground plane from (x, z) to the box's footprint (negative inside). O(1).
float BoxFootprintDistance(const LevelVolume& box, float x, float z);

// How far beyond its box a pond's drawn surface reaches, metres: the shore and half the bank.
float PondSurfaceMarginM(const LevelGround& ground);

// `height` cut down by the ponds' hollows and then the rivers' channels (RiverCutHeight).
// Cost: one term per pond and per river segment.
float WaterCutHeight(const LevelDefinition& level, float x, float z, float height);

// The ground's height at (x, z) as the heightfield's samples take it: flattened by the roads and
// cut by the water. Cost: one term per road segment, hill, pond and river segment.
float LevelGroundHeight(const LevelDefinition& level, float x, float z);

// The heightfield the scene builds, read at any point as its triangles draw it: the samples sit
// every `cell_m` from the ground's corner (-size/2, -size/2) and each cell is split along the
// diagonal from its low corner to its high one. Samples are worked out when first asked for.
// Heights outside the ground are those of its nearest edge.
// LevelGroundHeight with the level's roads filed: the same heights, for many points.
float LevelGroundHeight(const RoadIndex& roads, float x, float z);

class LevelTerrain {
public:
    explicit LevelTerrain(const LevelDefinition& level);
    int Samples() const { return samples_; }  // a side
    float Sample(int ix, int iz);
    float HeightAt(float x, float z);

private:
    RoadIndex roads_;  // holds the level
    int samples_ = 0;
    float cell_ = 1.0f, half_ = 0.0f;
    std::vector<float> heights_;  // NaN until worked out
};

// The first place the water contradicts the ground, as "field: problem"; empty when every fail
// volume of the water (ponds and rivers) lies over ground at least kWaterShowsM below its water
// line, every pond is kMinPondDepthM..kMaxWaterDepthM deep, and the land at the edge of every
// drawn surface (a pond's sheet, a river's strip) stands at or above its water line, so the
// water neither floats over the grass nor, for a pond, sits more than kMaxPondSinkM down a pit.
// Cost: the footprints and edges sampled every half metre on the terrain.
std::string CheckWaterAgainstGround(const LevelDefinition& level);

}  // namespace game
