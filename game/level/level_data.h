#pragma once
// The record a level object carries: where the bus starts, the checkpoint sequence, the stops
// with their passengers, the drop point, the time and the reward, and the destinations the
// minimap and the arrow show in turn.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "game/level/level_definition.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class LevelData : public engine::Component {
public:
    engine::Ref<engine::GameObject> LevelStartPosition;  // the bus's start pose
    std::vector<engine::Ref<engine::GameObject>> CheckPoints;  // driving order; one slot per stop
    std::vector<engine::Ref<engine::GameObject>> PickPoints;   // stops, tagged "PickPoint"
    std::vector<engine::Ref<engine::GameObject>> PassengerObjects;  // one group per stop
    engine::Ref<engine::GameObject> DropPoint;  // tagged "DropPoint", hidden until the last stop is served
    int32_t NumberOfPassengerPickPoints = 0;    // = PickPoints.size()
    int32_t LevelTime = 0;                      // seconds
    int32_t LevelReward = 0;                    // coins
    std::vector<engine::Ref<engine::GameObject>> MapDestinations;  // the stops, then the drop point
    // The level's data as read from its file (its roads guide the autopilot); may be empty.
    std::shared_ptr<const LevelDefinition> Definition;

    // Moves the arrow (with the arrow setting on) and the minimap (with the minimap setting on)
    // on to the next destination. Past the last destination: one log line, nothing moves. O(1).
    void UpdateMiniMap();
    // Index of the destination shown now; starts at 0 and only grows.
    int32_t CurrentDestinaionCount() const { return currentDestinaionCount_; }

private:
    int32_t currentDestinaionCount_ = 0;
};

}  // namespace game
