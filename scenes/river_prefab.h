#pragma once
// The rivers of a level as scene objects: the water surface along each river, the fail volumes
// of the water (tagged "Water", as ponds are) and a bridge wherever a road crosses, with a deck
// the bus drives on, railings that keep it on the deck and piers down to the river bed.
#include "game/level/level_definition.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace scenes {

// Builds them under `parent`. Cost: a mesh per river, a trigger per 10 m of water, a few pieces
// per bridge.
void BuildRivers(engine::World& world, engine::GameObject& parent, const game::LevelDefinition& level);

}  // namespace scenes
