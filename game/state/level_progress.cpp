#include "game/state/level_progress.h"

#include <string>

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"

namespace game {

void RecordLevelCompleted(GameManager& game, std::vector<LevelItem>& levels, int32_t completedId) {
    if (completedId < 1 || static_cast<size_t>(completedId) > levels.size()) {
        engine::Log("level progress: level " + std::to_string(completedId) + " is not in a list of " +
                    std::to_string(levels.size()) + "; nothing recorded");
        return;
    }
    engine::KeyValueStore* store = game.Store();
    if (!store) {
        engine::Log("level progress: no key/value store; progress is not kept");
        return;
    }
    const size_t nextIndex = static_cast<size_t>(completedId);  // Ids count from 1
    LevelItem& current = levels[nextIndex - 1];
    const std::string completedKey = current.Name + GameUtils::TAG_IS_COMPLETED;
    if (nextIndex < levels.size()) {
        LevelItem& next = levels[nextIndex];
        const std::string lockKey = next.Name + GameUtils::TAG_IS_LOCKED;
        if (store->GetInt(lockKey, GameUtils::DEFAULT_LOCK) == 1) {
            store->SetInt(lockKey, 0);
            if (store->GetInt(completedKey, 0) == 0) store->SetInt(completedKey, 1);
        }
        next.IsLocked = false;
    } else if (store->GetInt(completedKey, 0) == 0) {
        store->SetInt(completedKey, 1);  // the last level of its mode: keep its completion
    }
    current.IsCompleted = true;
    store->Save();
}

}  // namespace game
