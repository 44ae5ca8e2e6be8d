/*
 * Passes the traffic's velocity and turning commands to the RigidBody on the same object, looking
 * it up on each call. Without a body it reads as frozen and at rest, and commands do nothing.
 */
#include "packages/traffic/rigid_traffic_body.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"

namespace traffic {

engine::RigidBody* RigidTrafficBody::Body() const { return Object().GetComponent<engine::RigidBody>(); }

bool RigidTrafficBody::IsFrozen() const {
    const engine::RigidBody* body = Body();
    using engine::RigidbodyConstraints::FreezeAll;
    // Every FreezeAll bit must be set; a body held on some axes still counts as moving.
    return !body || (body->Constraints() & FreezeAll) == FreezeAll;
}

engine::Vec3 RigidTrafficBody::Velocity() const {
    const engine::RigidBody* body = Body();
    return body ? body->Velocity() : engine::Vec3{};
}

void RigidTrafficBody::SetVelocity(engine::Vec3 v) {
    if (auto* body = Body()) body->SetVelocity(v);
}

// A positive turn about +y carries the nose from +z towards +x, as the traffic expects.
void RigidTrafficBody::SetYawRate(float radiansPerSecond) {
    if (auto* body = Body()) {
        engine::Vec3 w = body->AngularVelocity();
        body->SetAngularVelocity({w.x, radiansPerSecond, w.z});
    }
}

}  // namespace traffic
