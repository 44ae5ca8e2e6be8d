#pragma once
// Small parts of the menu scene's stage: the garage's turning stand, the name plate of the bus on
// it, and the opener that shows the menu once the game state has its catalogue.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Text;
class World;
}  // namespace engine

namespace game {

class MainMenu;

// Turns its object about the vertical axis, on scaled time.
class MenuTurntable : public engine::Component {
public:
    float degreesPerSecond = 12.0f;

protected:
    void OnUpdate() override;
};

// Writes the display name of the bus on the menu's stand into `label` whenever it changes.
class StandNameplate : public engine::Component {
public:
    engine::Ref<MainMenu> menu;
    engine::Ref<engine::Text> label;
    std::vector<std::string> names;  // by catalogue index

protected:
    void OnUpdate() override;

private:
    int shown_ = -1;
};

// The bus the stand shows from the menu's first frame, of `busCount`: the stored "SelectedTruck",
// which the menu's creation loads into the game state and the garage lays out a tenth of a
// second later (also for a menu opened straight from the command line, built before the state
// has started); the game state's selection without a store. 0 for an index that names no bus.
int StandBusIndex(const engine::World& world, int busCount);

// Shows `target` (the menu's hidden controller object) at the first update at which the game
// state has read its catalogue, then removes itself. A menu opened straight from the command
// line is built in the same scene as the game state, before the state has started; the menu's
// creation needs the catalogue and the stored statuses. Cost: O(1) a frame until then.
class MenuOpener : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;

    // True once the game state has a catalogue (the menu can be created at once).
    static bool GameStateReady();

protected:
    void OnUpdate() override;
};

}  // namespace game
