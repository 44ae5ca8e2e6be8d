#pragma once
// A trigger volume that travels with the bus: traffic cars inside it take part in physics,
// cars outside it are held frozen.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/trigger_listener.h"

namespace game {

class TrafficHandler : public engine::Component, public engine::TriggerListener {
public:
    engine::Ref<engine::GameObject> Player;  // the bus to follow; set when the handler starts

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void OnStarted() override;
    void OnUpdate() override;
};

}  // namespace game
