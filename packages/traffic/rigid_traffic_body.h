#pragma once
// The traffic car's view of its engine RigidBody on the same object: frozen when every axis is
// held (far from the bus), otherwise driven by velocity.
#include "engine/core/component.h"
#include "packages/traffic/traffic_body.h"

namespace engine {
class RigidBody;
}

namespace traffic {

class RigidTrafficBody : public engine::Component, public TrafficBody {
public:
    bool IsFrozen() const override;
    engine::Vec3 Velocity() const override;
    void SetVelocity(engine::Vec3 metresPerSecond) override;
    void SetYawRate(float radiansPerSecond) override;

private:
    engine::RigidBody* Body() const;
};

}  // namespace traffic
