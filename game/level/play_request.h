#pragma once
// Opening a level directly (the tester's door, `busline --play MODE LEVEL [--bus N]`): the app
// provides a PlayRequest as a world service and opens the scene "DirectPlay", which holds the
// run's services and a PlaySelection. Once the game state has started, PlaySelection stores the
// request in it as the menus would (mode flag, selected level, selected bus) and loads the play
// scene. It opens a locked level too and changes no lock.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "game/level/level_definition.h"

namespace game {

struct PlayRequest {
    LevelMode mode = LevelMode::Green;
    int32_t level = 1;            // 1..15
    std::optional<int32_t> bus;   // 1..4; empty: the stored selection
    bool autoplay = false;        // the autopilot drives and the run ends with the outcome
};

// "green", "snow", "city" → the mode; false for anything else.
bool ParseLevelMode(const std::string& text, LevelMode& mode);

// At its first update: applies the world's PlayRequest to the game state and loads `nextScene`.
class PlaySelection : public engine::Component {
public:
    std::string nextScene = "GamePlay";

protected:
    void OnUpdate() override;

private:
    bool done_ = false;
};

}  // namespace game
