#pragma once
// The wheels' suspension rays. Bullet's default raycaster stops at the nearest object even when
// it is a trigger volume (a stop's flat zone on the road), and then reports no ground at all, so
// the wheels drop. This one looks through trigger volumes and through the chassis itself, and
// only hits what the chassis could collide with under the world's collision filter.
// Box shapes are intersected exactly: Bullet's convex ray test loses precision on large boxes
// (centimetres at 500 m, no hit at all at 2 km), and roads are often one long box.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

class btBoxShape;

namespace vehicle {

class SkipTriggerRaycaster final : public btVehicleRaycaster {
public:
    // Both must outlive the raycaster.
    SkipTriggerRaycaster(btCollisionWorld& world, btCollisionObject& chassis);

    // Nearest solid hit from `from` to `to`: the collision object hit, or nullptr for none.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btCollisionWorld& world_;
    btCollisionObject& chassis_;
};

// Where the segment `from`→`to` enters `box` (placed at `pose`): the fraction along the segment
// and the outward surface normal in world space. False when it misses or starts inside.
bool IntersectBox(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& pose,
                  btScalar& fraction, btVector3& normal);

}  // namespace vehicle
