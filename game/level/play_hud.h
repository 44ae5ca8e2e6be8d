#pragma once
// The driving HUD of the play screen: the bus's speed in km/h, the level's next goal and the
// passengers aboard. The HUD, with the level clock, shows while the bus is driven and also
// while passengers board at a stop (the driving controls are hidden then, the clock is not);
// it hides behind the loading cover and behind every modal panel.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
}

namespace game {

// Where the running level stands, as the HUD tells it.
struct LevelProgress {
    enum class Goal { Checkpoint, Stop, Boarding, DropPoint };
    Goal goal = Goal::Checkpoint;
    int32_t number = 0;      // of the checkpoint or stop, from 1
    int32_t count = 0;       // checkpoints or stops of the level
    int32_t seated = 0;      // boarding: passengers of this stop seated so far
    int32_t boarding = 0;    // boarding: passengers of this stop
    int32_t aboard = 0;      // passengers on the bus
    int32_t passengers = 0;  // passengers of the whole level
};

// "Next: checkpoint 1 of 2", "Next: stop 2 of 3", "Stop 2 of 3: boarding 1/4", "Next: drop point".
std::string GoalLine(const LevelProgress& progress);
// "Aboard 3/9".
std::string PassengersLine(const LevelProgress& progress);
// What the speedometer reads for a signed speed along the bus: whole km/h, never negative.
int32_t SpeedometerKmh(float speedKmh);

class PlayHud : public engine::Component {
public:
    engine::Ref<engine::GameObject> HudPanel;      // shown and hidden by this component
    engine::Ref<engine::GameObject> DrivingPanel;  // the driving controls (PlayPanel)
    std::vector<engine::Ref<engine::GameObject>> Covers;  // the loading cover and the modal panels
    engine::Ref<engine::Text> SpeedText;
    engine::Ref<engine::Text> GoalText;
    engine::Ref<engine::Text> PassengersText;

    // The running level's progress, read from the level manager's checkpoint sequence and the
    // bus's stops and passengers. O(checkpoints + stops).
    LevelProgress Progress() const;
    // The bus's speed along its heading, km/h (negative backing up); 0 without a bus.
    static float BusSpeedKmh();

protected:
    void OnUpdate() override;

private:
    int32_t CountLevelPassengers() const;
    int32_t levelPassengers_ = -1;  // counted once, before any of them boards
};

}  // namespace game
