/*
 * Carries a requested level into the game state and opens the play scene, and turns mode names
 * into modes. PlaySelection acts in its first update only: it stores the mode flags, the level and
 * the bus, and loads the scene last, so that the selection is complete by then.
 */
#include "game/level/play_request.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/state/game_manager.h"

namespace game {

// The match is exact, and on failure the caller's mode keeps its value.
bool ParseLevelMode(const std::string& text, LevelMode& mode) {
    for (const LevelMode m : {LevelMode::Green, LevelMode::Snow, LevelMode::City}) {
        if (text == LevelModeName(m)) {
            mode = m;
            return true;
        }
    }
    return false;
}

void PlaySelection::OnUpdate() {
    if (done_) return;
    // Set before the checks, so that a missing request or game state is logged once and not every
    // frame.
    done_ = true;
    const PlayRequest* request = GetWorld().Service<PlayRequest>();
    GameManager* game = GameManager::Instance();
    if (!request || !game) {
        engine::Log("play: no level was asked for, or there is no game state; staying here");
        return;
    }
    game->IsGreenMode = request->mode == LevelMode::Green;
    game->IsSnowMode = request->mode == LevelMode::Snow;
    game->IsCityMode = request->mode == LevelMode::City;
    // Requests count levels from 1 and the game state from 0: level 15 becomes index 14.
    const int32_t index = request->level - 1;
    if (request->mode == LevelMode::Green) game->SelectGreenLevel(index);
    if (request->mode == LevelMode::Snow) game->SelectSnowLevel(index);
    if (request->mode == LevelMode::City) game->SelectCityLevel(index);
    if (request->bus) {
        game->UpdateSelectedBusIndex(*request->bus - 1);  // stored, as the garage does
        game->SelectBus(*request->bus - 1);
    } else {
        game->SelectBus(game->SelectedBusIndexInRange());
    }
    engine::Log(std::string("play: ") + LevelModeName(request->mode) + " level " + std::to_string(request->level) +
                " with bus " + std::to_string(game->SelectedBusIndexInRange() + 1));
    GetWorld().LoadScene(nextScene);
}

}  // namespace game
