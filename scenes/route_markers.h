#pragma once
// What marks the route's volumes, so that a player tells them apart by shape as well as by colour:
// a checkpoint is an arch with chevrons on the road pointing the way; a stop is a round "H" sign
// on a pole beside an outlined bay (and, while it is next, the same round sign hovering over
// it); the drop point is a chequered finish banner on two posts with chequered flags and a
// chequered line across its bay. Visuals only: no colliders (the volumes' trigger boxes are the
// level world's business).
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/level/level_definition.h"

namespace scenes {

// Each adds its pieces as children of `marker`, an object standing at the volume's pose (its
// local +z the way the bus drives through); `ground` is the road's height in the marker's frame,
// metres. Cost: a few dozen objects each, sharing a handful of meshes and materials.
void DressCheckpoint(engine::World& world, engine::GameObject& marker, const game::LevelVolume& v, float ground);
void DressStopSlot(engine::World& world, engine::GameObject& marker, float ground);
void DressStopBay(engine::World& world, engine::GameObject& marker, const game::LevelVolume& v, float ground);
void DressDropPoint(engine::World& world, engine::GameObject& marker, const game::LevelVolume& v, float ground);

}  // namespace scenes
