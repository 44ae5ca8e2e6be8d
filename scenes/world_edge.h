#pragma once
// The edge of a level's world. The ground goes on past the level's square (`ground.size_m`) by
// kWorldEdgeRimM on every side: a verge of kWorldEdgeFootM that a bus can still drive onto
// (gentle enough for its front overhang), then a steep bank, kWorldEdgeBankM from its foot to its
// crest and 15 to 33 m high, then a little higher to the end of the ground, where an unseen wall
// stands as the last stop. The bank carries the mode's edge of the world: a wall of
// broadleaf trees and pines in Green, of snowy pines in Snow; in City a grassy embankment with a
// row of trees and a noise barrier on its crest and the skyline of the city beyond.
//
// The level's square is where the bus may be: the bus's safety net (game/level/bus_safety_net.h)
// fails a level whose bus gets onto the bank, so nothing of the edge has to be solid but the
// ground and the last wall.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/level/level_definition.h"
#include "game/level/level_ground.h"

namespace scenes {

// The edge's shape is the ground's own (game/level/level_ground.h).
using game::kWorldEdgeBankM;
using game::kWorldEdgeFootM;
using game::kWorldEdgeRimM;
using game::OutsideLevelSquare;
using game::WorldEdgeRise;

// How much of the ground at (x, z) is the bank's own surface, 0 inside the square to 1 a few
// metres up the bank.
float WorldEdgeSurface(const game::LevelGround& ground, float x, float z);

// Builds the edge's scenery and the last wall as a child "WorldEdge" of `levelRoot`: a few
// merged meshes a side, so that a thousand trees cost a handful of draws.
engine::GameObject& BuildWorldEdge(engine::World& world, engine::GameObject& levelRoot, const game::LevelDefinition& level);

}  // namespace scenes
