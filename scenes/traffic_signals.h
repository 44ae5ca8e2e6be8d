#pragma once
// The traffic lights the city traffic obeys, as the player sees them: at each junction with
// lights, a pole on the kerb at the stop line of every approach, its head facing the cars that
// arrive there, with red, amber and green lamps. The lit lamp glows bright and the others stay
// dark; a lamp changes by showing or hiding its lit lens (no mesh or material work), and in a
// headless run (engine::PosesUnseen) nothing is looked at per frame at all.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace traffic {
class TrafficManager;
}

namespace scenes {

class TrafficSignalLamps : public engine::Component {
public:
    // One signal head: the junction and lane it serves and its three lit lenses.
    struct Head {
        int node = -1;
        int lane = -1;
        engine::Ref<engine::GameObject> lit[3];  // red, amber, green
        int shown = -1;                          // aspect shown now, -1 before the first frame
    };
    std::vector<Head> heads;
    engine::Ref<traffic::TrafficManager> manager;

protected:
    void OnUpdate() override;
};

// Builds the signal heads of every junction `manager` has lights at, as children of a new object
// "TrafficSignals" under `parent`. Cost: 9 objects per approach.
engine::GameObject& BuildTrafficSignals(engine::World& world, engine::GameObject& parent, traffic::TrafficManager& manager);

}  // namespace scenes
