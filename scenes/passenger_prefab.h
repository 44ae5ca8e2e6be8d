#pragma once
// A waiting passenger: a simple articulated figure (hips, legs with knees, torso, arms, head)
// whose animator has the flags "Walk" (legs and arms swing) and "Sit" (the body lowers, thighs
// forward, shins down). The object is named after its figure ("Male1" ... "Female2"), which is
// how it finds its way into the bus; it carries a rigid body that walking drives by velocity
// (never tipping over) and an upright capsule. Its origin is between its feet.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace scenes {

// The five figures, in the order of the bus's way-point groups "WayPoints1" ... "WayPoints5".
inline constexpr const char* kPassengerFigures[] = {"Male1", "Male2", "Male3", "Female1", "Female2"};
inline constexpr int kPassengerFigureCount = 5;

struct PassengerDefinition {
    std::string figure = "Male1";  // one of kPassengerFigures
    engine::Vec3 position{};       // feet, world space (or parent space when a parent is given)
    float yawDegrees = 0.0f;       // facing, about +y
    int physicsLayer = 0;          // the level puts passengers on a layer that misses the bus
};

// Builds the passenger under `parent` (a root when nullptr), shown. Cost: 12 objects.
engine::GameObject& BuildPassenger(engine::World& world, engine::GameObject* parent, const PassengerDefinition& def);

}  // namespace scenes
