#pragma once
// The controller on the bus being driven. For now it publishes itself for the level's other
// components (the traffic handler follows it); stops, pick-ups and outcomes join it with the
// driving level.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Gameplay : public engine::Component {
public:
    // The Gameplay of the bus being driven; nullptr when its scene is gone.
    static Gameplay* Instance() { return instance_.Get(); }

protected:
    void OnCreated() override;

private:
    static engine::Ref<Gameplay> instance_;
};

}  // namespace game
