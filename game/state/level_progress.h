#pragma once
// What completing a level writes: the next level of the mode is unlocked and the completed one
// marked, in the store and in the game manager's records, and the level's reward is paid.
#include <cstdint>
#include <vector>

#include "game/state/catalogue_items.h"

namespace game {

class GameManager;

// `completedId` is the 1-based Id of the level just completed in `levels` (one mode's list of
// the game manager). The next level's lock key is written 0 unless it holds 0 already, and the
// completed level's completion key 1 unless it holds 1 already, so a stray stored value can
// never keep a level locked. The last level of a mode, having no next level, records its own
// completion. `reward` coins are added through the game manager; the progress keys and the
// coins go to disk in one store save, so neither can be lost without the other.
// An Id outside the list logs one line and changes nothing (no coins either). O(1) + one save.
void RecordLevelCompleted(GameManager& game, std::vector<LevelItem>& levels, int32_t completedId,
                          int32_t reward = 0);

}  // namespace game
