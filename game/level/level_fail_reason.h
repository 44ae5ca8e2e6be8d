#pragma once
// Why a level failed, and the line the fail panel shows for it.
#include <string_view>

namespace game {

enum class LevelFailReason {
    Water,         // the bus stayed in a water volume
    PassengerHit,  // the bus touched a waiting passenger
    LeftRoad,      // the bus left the level's ground: past its edge or below it
    TippedOver,    // the bus lay on its side or roof
};

// The fail panel's message for `reason`; never empty.
std::string_view LevelFailText(LevelFailReason reason);

}  // namespace game
