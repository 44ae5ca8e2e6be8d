#pragma once
// What a traffic car needs from its physical body. A component on the car's object that also
// implements this is found by the car; without one the car always places itself.
#include "engine/core/math.h"

namespace traffic {

class TrafficBody {
public:
    virtual ~TrafficBody() = default;
    // True while physics holds the body still (every position and rotation axis frozen): the car
    // then moves by setting its object's transform. False: the car drives the body by velocity.
    virtual bool IsFrozen() const = 0;
    // Linear velocity, m/s, world space.
    virtual engine::Vec3 Velocity() const = 0;
    // Sets the linear velocity, m/s, world space.
    virtual void SetVelocity(engine::Vec3 metresPerSecond) = 0;
    // Sets the turning rate about world up, rad/s; positive turns the nose from +z towards +x,
    // the direction of a growing yaw angle.
    virtual void SetYawRate(float radiansPerSecond) = 0;
};

}  // namespace traffic
