#pragma once
// What completing a level writes: the next level of the mode is unlocked and the completed one
// marked, in the store and in the game manager's records.
#include <cstdint>
#include <vector>

#include "game/state/catalogue_items.h"

namespace game {

class GameManager;

// `completedId` is the 1-based Id of the level just completed in `levels` (one mode's list of
// the game manager). Keys are written only when they do not already hold their new value; the
// store is saved. The last level of a mode, having no next level, records its own completion.
// An Id outside the list logs one line and changes nothing.
void RecordLevelCompleted(GameManager& game, std::vector<LevelItem>& levels, int32_t completedId);

}  // namespace game
