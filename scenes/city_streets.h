#pragma once
// What makes a city's streets look lived in, drawn only: pavements along every road with a kerb
// of lighter stone at the road's edge, zebra crossings and stop lines on each arm of a junction,
// paving of more than one kind with grass plots between the blocks, tree pits, shop fronts on
// the buildings' ground floors (big windows, a striped awning, a sign in colour) and street
// furniture (benches, bins, planters, shelters well away from the real stops). None of it is
// solid, so the bus and the cars drive as they did before it; it is merged per square of the
// ground and per material into a few meshes, and those fade out at a distance. A world that
// draws nothing (engine::PosesUnseen) gets none of it.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/render_math.h"
#include "game/level/level_definition.h"
#include "scenes/level_decor.h"

namespace scenes {

// Across a road from its edge, metres: the verge strip the road is drawn with, the kerb, and
// the pavement out to where the buildings' clearance begins.
inline constexpr float kStreetVergeM = 0.7f;
inline constexpr float kStreetKerbM = 0.25f;
inline constexpr float kPavementOuterM = 6.1f;
inline constexpr float kPavementLiftM = 0.05f;  // the paving's top over the ground
inline constexpr float kKerbTopM = 0.14f;       // the kerb's top over the ground
inline constexpr float kFurnitureLineM = 1.8f;  // where lamps, benches and tree pits stand

// One zebra crossing: across a road of half width `halfWidth`, centred at `centre` (on the
// road's centre line), the road running along `along` (unit, from the junction outwards).
struct StreetCrossing {
    engine::Vec3 centre;
    engine::Vec3 along;
    float halfWidth = 0.0f;
};
inline constexpr float kZebraDepthM = 3.0f;      // along the road
inline constexpr float kZebraGapM = 1.5f;        // from the other road's edge

// The crossings of `level`: one on each arm of every junction where two roads meet at more than
// 45 degrees (a road crossing another, or ending on it). Deterministic. Cost O(segments²).
std::vector<StreetCrossing> PlanStreetCrossings(const game::LevelDefinition& level);

// The ground's layer weights inside a city level's square at (x, z), `edgeDistance` metres from
// the nearest road's edge: two kinds of paving in patches, and grass plots well off the roads
// (layer 2). O(1).
engine::Vec4 CityGroundWeights(const game::LevelDefinition& level, float x, float z, float edgeDistance);

// Builds the streets' dressing of a city level as a child "Streets" of `levelRoot`, the shop
// fronts on `items`' buildings, and returns it; nullptr (and nothing built) for other modes and
// in a world that draws nothing. Cost: a few thousand merged pieces, a few dozen objects.
engine::GameObject* BuildCityStreets(engine::World& world, engine::GameObject& levelRoot, const game::LevelDefinition& level,
                                     const std::vector<DecorItem>& items);

}  // namespace scenes
