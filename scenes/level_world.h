#pragma once
// Turns one level's data (game/level/level_definition.h) into scene objects under a level root:
// the ground (a height field, drawn and solid, flattened under the roads), the road strips, the
// checkpoint, stop and drop-point volumes with what marks them, the passengers waiting at each
// stop, coins, gates and water. The level logic then finds them through the returned handles.
//
// Tags, as the bus's contacts read them: checkpoints "CP", stops "PickPoint", the drop point
// "DropPoint", coins "Coins", gates "Gate", water "Water", and a waiting passenger's own volume
// "Passenger" (on its child "Personal", which walking hides so a boarding passenger never counts
// as run into). Volumes are trigger boxes; the stops' and drop point's are hidden but the first
// stop's, as the level expects; every checkpoint starts hidden (the level shows them in turn).
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "game/level/level_definition.h"

namespace scenes {

// The materials the roads share, so that dressing them for a mode re-dresses every road.
struct RoadLook {
    std::shared_ptr<engine::Material> surface;  // the asphalt, its texture along the road
    std::shared_ptr<engine::Material> sides;    // the kerbs and verges along both edges
};

// What the level logic wires into its records; every pointer is an object under `root`.
struct LevelObjects {
    engine::GameObject* root = nullptr;               // hidden until the level is chosen
    engine::GameObject* start = nullptr;              // the bus's start pose
    std::vector<engine::GameObject*> checkPoints;     // driving order, one slot per stop
    std::vector<engine::GameObject*> pickPoints;      // the stops' volumes
    std::vector<engine::GameObject*> passengerGroups; // one per stop, its children the passengers
    engine::GameObject* dropPoint = nullptr;
    std::vector<engine::GameObject*> mapDestinations; // the stops, then the drop point
    engine::GameObject* ground = nullptr;             // carries the TerrainRenderer
};

// Builds `level` under a new hidden root named `rootName`. Cost: a few hundred objects and one
// height field of (sizeM / cellM + 1)² samples.
LevelObjects BuildLevelWorld(engine::World& world, const game::LevelDefinition& level, const RoadLook& roads,
                             const char* rootName, int passengerLayer);

// The ground's height at (x, z) with the roads flattened into it and the water's hollows cut, metres
// (game::LevelGroundHeight).
float FlattenedGroundHeight(const game::LevelDefinition& level, float x, float z);

}  // namespace scenes
