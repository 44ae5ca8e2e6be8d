#include "packages/vehicle/skip_trigger_raycaster.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/box_entry.h"

namespace vehicle {

namespace {

struct SolidGroundCallback : btCollisionWorld::ClosestRayResultCallback {
    SolidGroundCallback(const btVector3& from, const btVector3& to, btCollisionWorld& world, btCollisionObject& chassis)
        : ClosestRayResultCallback(from, to), world_(world), chassis_(chassis) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == &chassis_ || !object->hasContactResponse() || !CollidesWithChassis(proxy)) return false;
        // Only an object whose own shape is a box is handled below; a box inside a compound shape
        // still goes to Bullet's test.
        if (object->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        // Boxes are answered here, so Bullet's own test never sees them. Bullet only asks
        // through this const hook, hence the mutable fields for the nearest box.
        const auto& box = static_cast<const btBoxShape&>(*object->getCollisionShape());
        btScalar fraction;
        btVector3 normal;
        // IntersectBox writes its outputs only when it returns true, so it has to come before the
        // comparison.
        if (IntersectBox(m_rayFromWorld, m_rayToWorld, box, object->getWorldTransform(), fraction, normal) &&
            fraction < boxFraction) {
            boxFraction = fraction;
            boxObject = object;
            boxNormal = normal;
        }
        return false;
    }

    // The question the broadphase asks for the chassis: group and mask, or the world's own
    // filter callback when it has one.
    bool CollidesWithChassis(btBroadphaseProxy* proxy) const {
        btBroadphaseProxy* chassisProxy = chassis_.getBroadphaseHandle();
        // A chassis that is not in the world has no broadphase handle; the ray's own group and
        // mask decide then.
        if (!chassisProxy) return ClosestRayResultCallback::needsCollision(proxy);
        return world_.getPairCache()->needsBroadphaseCollision(chassisProxy, proxy);
    }

    btCollisionWorld& world_;
    btCollisionObject& chassis_;
    mutable const btCollisionObject* boxObject = nullptr;
    // Starting at 1 with a strict comparison means a box touched just at the segment's end does
    // not count.
    mutable btScalar boxFraction = 1;
    mutable btVector3 boxNormal{0, 1, 0};
};

}  // namespace

bool IntersectBox(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& pose,
                  btScalar& fraction, btVector3& normal) {
    engine::BoxEntryHit hit;
    if (!engine::BoxEntry(from, to, 0, box, pose, hit) || hit.startsInside) return false;
    fraction = hit.fraction;
    normal = hit.normal;
    return true;
}

SkipTriggerRaycaster::SkipTriggerRaycaster(btCollisionWorld& world, btCollisionObject& chassis)
    : world_(world), chassis_(chassis) {}

void* SkipTriggerRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    // A new callback for each cast, since the nearest box found is kept in its fields.
    SolidGroundCallback callback(from, to, world_, chassis_);
    world_.rayTest(from, to, callback);
    const btCollisionObject* hit = callback.m_collisionObject;
    // On a miss neither branch runs and the result is left as it was, so the returned pointer has
    // to be checked first.
    if (callback.boxObject && (!hit || callback.boxFraction < callback.m_closestHitFraction)) {
        hit = callback.boxObject;
        result.m_distFraction = callback.boxFraction;
        result.m_hitNormalInWorld = callback.boxNormal;
        result.m_hitPointInWorld.setInterpolate3(from, to, callback.boxFraction);
    } else if (hit) {
        result.m_distFraction = callback.m_closestHitFraction;
        result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
        result.m_hitPointInWorld = callback.m_hitPointWorld;
    }
    // Bullet only tests the pointer for null; the const is Bullet's API, not ours to keep.
    return const_cast<btCollisionObject*>(hit);
}

}  // namespace vehicle
