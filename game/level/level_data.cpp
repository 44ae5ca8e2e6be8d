/*
 * Steps through a level's destinations, pointing the arrow and the minimap at each one in turn.
 */
#include "game/level/level_data.h"

#include <string>

#include "engine/core/log.h"
#include "game/level/arrow_follow.h"
#include "game/level/level_manager.h"
#include "game/state/game_manager.h"
#include "packages/minimap/minimap.h"

namespace game {

void LevelData::UpdateMiniMap() {
    const int32_t next = currentDestinaionCount_ + 1;
    // With 3 stops and the drop point there are 4 entries: index 3 is the last, and a step to 4 is
    // refused.
    if (next < 0 || static_cast<size_t>(next) >= MapDestinations.size()) {
        engine::Log("level data: no destination " + std::to_string(next) + " of " +
                    std::to_string(MapDestinations.size()) + "; minimap and arrow stay");
        return;
    }
    // The index advances before the settings are looked at, so it keeps pace even with arrow and
    // minimap off.
    currentDestinaionCount_ = next;
    const engine::Ref<engine::GameObject>& destination = MapDestinations[static_cast<size_t>(next)];
    const GameManager* gameManager = GameManager::Instance();
    if (!gameManager) return;
    if (gameManager->GetArrowStatus() == 1)
        if (ArrowFollow* arrow = ArrowFollow::Instance()) arrow->ArrowTarget = destination;
    if (gameManager->GetMiniMapStatus() == 1) {
        const LevelManager* levels = LevelManager::Instance();
        if (minimap::Minimap* map = levels ? levels->MiniMap.Get() : nullptr) {
            map->destination = destination;
            map->Reroute();
        }
    }
}

}  // namespace game
