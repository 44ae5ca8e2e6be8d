#pragma once
// Physics layers of the driving level. Boarding passengers walk through the bus's chassis box
// and past one another, so those pairs never meet; the bus still meets every trigger volume.
namespace scenes {

inline constexpr int kDefaultLayer = 0;
inline constexpr int kBusLayer = 8;
inline constexpr int kPassengerLayer = 9;

}  // namespace scenes
