#include "game/state/level_progress.h"

#include <string>

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"

namespace game {
namespace {

// Writes `value` unless the key already holds it; held in memory until the save.
void WriteUnlessHeld(engine::KeyValueStore& store, const std::string& key, int32_t value, int32_t fallback) {
    if (store.GetInt(key, fallback) != value) store.SetInt(key, value);
}

}  // namespace

void RecordLevelCompleted(GameManager& game, std::vector<LevelItem>& levels, int32_t completedId, int32_t reward) {
    if (completedId < 1 || static_cast<size_t>(completedId) > levels.size()) {
        engine::Log("level progress: level " + std::to_string(completedId) + " is not in a list of " +
                    std::to_string(levels.size()) + "; nothing recorded");
        return;
    }
    engine::KeyValueStore* store = game.Store();
    const size_t nextIndex = static_cast<size_t>(completedId);  // Ids count from 1
    LevelItem& current = levels[nextIndex - 1];
    if (store) {
        if (nextIndex < levels.size())
            WriteUnlessHeld(*store, levels[nextIndex].Name + GameUtils::TAG_IS_LOCKED, 0, GameUtils::DEFAULT_LOCK);
        WriteUnlessHeld(*store, current.Name + GameUtils::TAG_IS_COMPLETED, 1, 0);
    } else {
        engine::Log("level progress: no key/value store; progress is not kept");
    }
    if (nextIndex < levels.size()) levels[nextIndex].IsLocked = false;
    current.IsCompleted = true;
    // The coins' own save is the one save of both: progress and coins land together.
    if (reward != 0)
        game.UpdateCurrencyStatus(reward);
    else if (store)
        store->Save();
}

}  // namespace game
