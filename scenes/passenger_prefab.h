#pragma once
// A waiting passenger: a simple articulated figure (hips, legs with knees, torso, arms, head)
// whose animator has the flags "Walk" (legs, knees and arms swing, the chest bobs; the figure
// stands upright however the object is turned to look at its way point) and "Sit" (the body
// lowers, thighs forward, shins down, hands on the lap; walking gives way to it). The five
// figures differ in height, build and clothes (a coat, a dress, a cap, long hair). The object
// is named after its figure ("Male1" ... "Female2"), which is how it finds its way into the bus;
// it carries a rigid body that walking drives by velocity (never tipping over) and an upright
// capsule, the same for every figure (unless built not solid). Its origin is between its feet.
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
    bool solid = true;             // false: no body and no collider (people only looked at)
};

// Builds the passenger under `parent` (a root when nullptr), shown. Cost: 29 to 31 objects;
// one set of materials per figure, shared by all passengers of that figure.
engine::GameObject& BuildPassenger(engine::World& world, engine::GameObject* parent, const PassengerDefinition& def);

}  // namespace scenes
