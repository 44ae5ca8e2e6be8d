#pragma once
// Physics layers of the driving level. Boarding passengers walk through the bus's chassis box
// and past one another, so those pairs never meet; the bus still meets every trigger volume.
// Solid scenery (houses, trees, buildings, lamps, stop shelters) stops the bus and the traffic
// but never a passenger: their walks are planned without it.
namespace scenes {

inline constexpr int kDefaultLayer = 0;
inline constexpr int kBusLayer = 8;
inline constexpr int kPassengerLayer = 9;
inline constexpr int kSceneryLayer = 10;

}  // namespace scenes
