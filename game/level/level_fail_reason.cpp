/*
 * Maps a fail reason to a string literal, so the view stays valid after the call; a value outside
 * the enumerators gets the general line.
 */
#include "game/level/level_fail_reason.h"

namespace game {

std::string_view LevelFailText(LevelFailReason reason) {
    switch (reason) {
        case LevelFailReason::Water: return "The bus drove into the water";
        case LevelFailReason::PassengerHit: return "The bus hit a passenger";
        case LevelFailReason::LeftRoad: return "The bus left the road";
        case LevelFailReason::TippedOver: return "The bus tipped over";
    }
    return "The level failed";
}

}  // namespace game
