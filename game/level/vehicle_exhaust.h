#pragma once
// The exhaust smoke of a bus: playing while its engine runs, denser under throttle.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"

namespace vehicle {
class CarController;
}

namespace game {

class VehicleExhaust : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> SmokeParticle;  // set in the scene
    int32_t MinimumParticles = 0;   // per emitter, at low throttle
    int32_t MaximumParticles = 0;   // per emitter, from a throttle of kHighThrottle

    static constexpr float kHighThrottle = 0.35f;

protected:
    void OnCreated() override;
    void OnAfterUpdate() override;

private:
    void Smoke();
    engine::Ref<vehicle::CarController> carController;
};

}  // namespace game
