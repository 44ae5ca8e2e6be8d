#pragma once
// A bus of the driving level, built from its tuning (packages/vehicle). The object is hidden,
// as the level expects; showing it puts it into the physics world. Its origin is the middle of
// the chassis box's bottom face, +z forward, the doors on the right (+x) side. Children the
// level logic finds by name:
//   "Doors"           an animator whose flag "DoorOpen" slides the doors' leaves apart along
//                     the outside of the body, off the dark doorways (a coach has only the
//                     front door)
//   "Headlights"      the headlamps' glow, their light on the road and the tail lamps' glow
//                     (hidden: lights off; the LIGHTS button shows it)
//   "BrakeLights"     the lit brake lamps (hidden: unlit); BusRunningGear shows them
//   "ReverseLights"   the lit reversing lamps (hidden: unlit); likewise
//   "Wheels/WheelFL" ... "WheelRR"  the steered pivot at each hub, its rolling part "Roll" below
//   "ParkingCamera"   a fixed view of the front door from outside (hidden)
//   "DriverCamera"    the cabin view (hidden)
//   "CpPickEffect"    sparkles over the roof when a checkpoint is passed (hidden)
//   "CoinsPickEffect" a burst of gold when coins are touched (hidden, not playing)
//   "Exhaust"         the exhaust pipe's smoke emitter
//   "WayPoints1" ... "WayPoints5"  one path per passenger figure, from outside the front door
//                     to a seat; the last way point of each is the seat (facing forward)
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/color.h"
#include "packages/vehicle/vehicle_tuning.h"

namespace scenes {

// How high the chassis bottom (the bus's origin) rides above the road on its springs, metres,
// for every bus of assets/vehicles. A stop puts the bus at its pose, so it sits this high.
inline constexpr float kRideHeight = 0.45f;

// What kind of bus the body is drawn as; the size comes from the tuning's chassis box.
enum class BusStyle {
    CityBus,       // low floor, a front and a middle door, one window band, a roof pod
    MidiBus,       // the city bus shortened: the same doors, a small roof pod, a white roof
    Coach,         // one door at the front, luggage bays under high tinted windows
    DoubleDecker,  // two window bands with a deck line between, a front and a middle door
};

// The style of each of the game's four buses, by catalogue index 0..3 (out of range: CityBus).
BusStyle StyleOfBus(int index);

struct BusDefinition {
    std::string name = "Bus1";
    vehicle::VehicleTuning tuning;             // from the bus's file in assets/vehicles
    engine::Color paint{0.96f, 0.70f, 0.12f, 1.0f};
    engine::Color stripe{0.82f, 0.20f, 0.14f, 1.0f};
    int physicsLayer = 0;                      // the level's bus layer
    float cameraFarMetres = 250.0f;            // far drawing distance of its cameras
    BusStyle style = BusStyle::CityBus;
};

// Builds the bus, hidden. Cost: about 230 objects (a double-decker about 300) and 3,800 to
// 4,800 triangles on show; the body's small static detail (trim, beads, lenses, the grille, the
// destination display's lamps) is merged into one mesh per look. The body is a hollow shell
// behind tinted glass, so the seats and the seated passengers show from outside. It carries a
// BusRunningGear, which rolls and steers the wheels and lights the rear lamps as it drives.
engine::GameObject& BuildBus(engine::World& world, const BusDefinition& def);

// The route the bus's destination display spells in lamps, e.g. "12 CENTRE": one per style.
std::string RouteSign(BusStyle style);

// The top of the body above the bus's origin, metres (the roof; a roof pod stands higher).
float BusRoofHeight(const vehicle::VehicleTuning& tuning);

// Where the front door opens, on the road, in the bus's own space: the first way point of every
// path stands there.
engine::Vec3 FrontDoorOutside(const vehicle::VehicleTuning& tuning);

}  // namespace scenes
