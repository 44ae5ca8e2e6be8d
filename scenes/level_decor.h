#pragma once
// What makes a level read as its world: farmland along the roads (strips of ploughed earth,
// crops and meadow with hedges and fences between them), farms of a house, a barn and a silo,
// trees and bushes in Green; snowy pines, snow-covered houses, rocks and marker poles along the
// roads in Snow; blocks of buildings and street lamps in City. It is kept off the roads, the
// stops, the drop point and the water, and the same every time for the same level (seeded from
// its mode and number). Houses, barns, silos, fences, hedges, buildings, trunks, lamp posts and
// rocks are solid: each piece carries a static box or capsule, and the pieces of one square of
// the ground share one static body (layer kSceneryLayer). Bushes, crowns, fields and marker
// poles are not solid. Fields, fences, hedges and poles of one square are merged into one mesh
// per material.
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "game/level/level_definition.h"

namespace scenes {

enum class DecorKind { Tree, Bush, House, Barn, Fence, Pine, SnowHouse, Rock, Building, StreetLamp, Field, Hedge, Silo, SnowPole };

// The crops a Field's variant picks, in order.
inline constexpr uint32_t kFieldLooks = 4;  // ploughed earth, young crop, ripe grain, meadow

// One piece of scenery: where it stands (its base on the ground), which way it faces, and its
// footprint, a rectangle of halfX across by halfZ along its yaw, metres.
struct DecorItem {
    DecorKind kind = DecorKind::Tree;
    engine::Vec3 position;
    float yawDeg = 0.0f;
    float halfX = 0.0f, halfZ = 0.0f;
    float height = 0.0f;    // metres to its top
    uint32_t variant = 0;  // picks among looks of its kind
};

// The least distance a kind's footprint keeps from a road's edge, metres: at least 1 m beyond
// the kerb for every kind, so that no solid piece stands where the bus or a car drives.
float RoadClearance(DecorKind kind);

// Least distances every footprint keeps from the rest of the route, metres.
inline constexpr float kStopClearanceM = 14.0f;      // from a stop's position (its shelter and people)
inline constexpr float kDropPointClearanceM = 12.0f;  // from the drop point's position
inline constexpr float kWaterClearanceM = 4.0f;       // from a water volume's outline
inline constexpr float kRouteMarkClearanceM = 5.0f;   // from checkpoints, gates and coins

// Most items a level gets; DecorateLevel makes at most a few objects for each.
inline constexpr size_t kMaxDecorItems = 520;

// Where the scenery of `level` goes. Deterministic. Cost: a few thousand candidate spots, each
// tested against the road segments; a few milliseconds for a level of the game.
std::vector<DecorItem> PlanDecor(const game::LevelDefinition& level);

// Builds PlanDecor's items as a child "Decor" of `levelRoot`, sharing a handful of meshes and
// materials among them, and returns it. Cost: a few objects per item (well under 1000 objects).
engine::GameObject& DecorateLevel(engine::World& world, engine::GameObject& levelRoot, const game::LevelDefinition& level);

}  // namespace scenes
