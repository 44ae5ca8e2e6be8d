#pragma once
// What moves on a bus as it drives, drawn from its car controller once a frame: the wheels roll
// with the road under them (Bullet's wheel angle), ride on their springs and the front pair
// turns with the steering; the brake lamps light while the brakes act and the reversing lamps
// in R. A bus with no driving model (hidden, on the garage's stand) stands with its wheels
// straight and its lamps dark. Only transforms and a lamp group's shown state change, so a
// headless run pays a few multiplications per bus and frame.
#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace scenes {

class BusRunningGear : public engine::Component {
public:
    static constexpr int kWheelCount = 4;  // front left, front right, rear left, rear right

    // Set by the bus prefab: per wheel the steered pivot at the hub and, below it, the part that
    // rolls about the axle (local x).
    std::array<engine::Ref<engine::GameObject>, kWheelCount> pivots;
    std::array<engine::Ref<engine::GameObject>, kWheelCount> rollers;
    engine::Ref<engine::GameObject> brakeLights;
    engine::Ref<engine::GameObject> reverseLights;
    float restHubHeight = 0.0f;  // the hubs' height above the bus's origin standing on the road

protected:
    void OnUpdate() override;
    void OnDisabled() override;

private:
    void Rest();
};

}  // namespace scenes
