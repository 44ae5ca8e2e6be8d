#pragma once
// The direction arrow: hovers over the bus and points at the next destination.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace game {

class ArrowFollow : public engine::Component {
public:
    engine::Ref<engine::GameObject> PlayerTarget;  // the bus; taken from Gameplay when it starts
    engine::Ref<engine::GameObject> ArrowTarget;   // the destination pointed at
    bool ArrowLookAtTarget = false;                // working; set by the level manager
    float ArrowHeightFromPlayer = 2.25f;           // metres above the bus

    // The scene's arrow; nullptr when its scene is gone.
    static ArrowFollow* Instance() { return instance_.Get(); }

protected:
    void OnCreated() override;
    void OnStarted() override;
    void OnUpdate() override;

private:
    static inline engine::Ref<ArrowFollow> instance_;
};

// The rotation that makes +z of something at `from` point at `to` (all three axes). Returns
// false, leaving `out` alone, when the two points are closer than 0.00001 (no direction).
bool FacingRotation(engine::Vec3 from, engine::Vec3 to, engine::Quat& out);

}  // namespace game
