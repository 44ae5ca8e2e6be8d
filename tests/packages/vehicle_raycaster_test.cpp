/*
 * Casts wheel rays into small Bullet worlds and checks what SkipTriggerRaycaster finds below a
 * vehicle. RaycastWorld supplies ground and chassis, a test adds obstacles or triggers, and Cast
 * sends a ray down from inside the chassis. The height of the hit tells which object stopped the
 * ray: 0 is the ground, 0.2 a kerb, 0.5 the plane. IntersectBox is also tested by itself, on a
 * turned box without a world.
 */
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <utility>
#include <vector>

#include "packages/vehicle/skip_trigger_raycaster.h"

namespace {

using vehicle::SkipTriggerRaycaster;

// A collision world with a chassis box around the ray's start, ground whose top is at y = 0,
// and whatever boxes a test adds between them.
class RaycastWorld {
public:
    explicit RaycastWorld(float groundHalfSize = 50.0f) : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
        Add(btVector3(groundHalfSize, 1, groundHalfSize), btVector3(0, -1, 0), 0);  // ground
        // Spans y 0.5 to 2.5, so a ray from y = 1 starts inside it. Its group, 2, is the bit that
        // the filter test's kerb masks accept or refuse.
        chassis_ = &Add(btVector3(1, 1, 1), btVector3(0, 1.5f, 0), 0, 2, btBroadphaseProxy::AllFilter);
    }

    btCollisionObject& Add(const btVector3& half, const btVector3& centre, int flags, int group = 1,
                           int mask = btBroadphaseProxy::AllFilter) {
        return Add(std::make_unique<btBoxShape>(half), centre, flags, group, mask);
    }
    btCollisionObject& Add(std::unique_ptr<btCollisionShape> shape, const btVector3& centre, int flags, int group = 1,
                           int mask = btBroadphaseProxy::AllFilter) {
        // Bullet keeps raw pointers to shape and object. Both live on the heap, so growing the
        // vectors moves neither them nor the references already handed out.
        shapes_.push_back(std::move(shape));
        objects_.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *objects_.back();
        o.setCollisionShape(shapes_.back().get());
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        // A new btCollisionObject is flagged static; OR-ing keeps that when the trigger flag is
        // added.
        o.setCollisionFlags(o.getCollisionFlags() | flags);
        // Adding computes the broadphase bounds from shape and transform, so both have to be set
        // before this call.
        world_.addCollisionObject(&o, group, mask);
        return o;
    }
    btCollisionObject* chassis() { return chassis_; }
    btCollisionWorld& world() { return world_; }

    // The ray a wheel casts: from inside the chassis straight down 3 m.
    void* Cast(btVehicleRaycaster::btVehicleRaycasterResult& result) {
        // The ray is 3 m long: a hit at height y has the fraction (1 − y) / 3.
        SkipTriggerRaycaster raycaster(world_, *chassis_);
        return raycaster.castRay(btVector3(0, 1.0f, 0), btVector3(0, -2.0f, 0), result);
    }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    btCollisionObject* chassis_ = nullptr;
};

TEST(VehicleRaycasterTest, LooksThroughTriggersAndTheChassisToTheGround) {
    RaycastWorld w;
    // This trigger fills y 0 to 0.4; stopping at it would give (1 − 0.4) / 3 = 0.2 instead of 1/3.
    w.Add(btVector3(5, 0.2f, 5), btVector3(0, 0.2f, 0), btCollisionObject::CF_NO_CONTACT_RESPONSE);
    btVehicleRaycaster::btVehicleRaycasterResult hit;
    void* object = w.Cast(hit);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object, w.chassis());
    EXPECT_NEAR(hit.m_hitPointInWorld.y(), 0.0f, 1e-3f);
    EXPECT_NEAR(hit.m_distFraction, 1.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(hit.m_hitNormalInWorld.y(), 1.0f, 1e-4f);
}

// The trigger sphere reaches up to y = 0.6, above the plane at 0.5, so the ray meets it first and
// must pass it in both cases. A solid plane then stops the ray; a trigger plane lets it on to the
// ground.
TEST(VehicleRaycasterTest, OtherShapesGoThroughBulletsRayTest) {
    struct Case {
        const char* name;
        bool trigger;
        float expectedY;
    };
    const Case cases[] = {{"solid plane", false, 0.5f}, {"trigger plane", true, 0.0f}};
    for (const Case& c : cases) {
        RaycastWorld w;
        w.Add(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.5f), btVector3(0, 0, 0),
              c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
        w.Add(std::make_unique<btSphereShape>(0.3f), btVector3(0, 0.3f, 0), btCollisionObject::CF_NO_CONTACT_RESPONSE);
        btVehicleRaycaster::btVehicleRaycasterResult hit;
        ASSERT_NE(w.Cast(hit), nullptr) << c.name;
        EXPECT_NEAR(hit.m_hitPointInWorld.y(), c.expectedY, 1e-3f) << c.name;
        EXPECT_NEAR(hit.m_hitNormalInWorld.y(), 1.0f, 1e-4f) << c.name;
    }
}

TEST(VehicleRaycasterTest, HugeGroundBoxesAreHitExactly) {
    for (float half : {10.0f, 500.0f, 2000.0f, 20000.0f}) {
        RaycastWorld w(half);
        btVehicleRaycaster::btVehicleRaycasterResult hit;
        ASSERT_NE(w.Cast(hit), nullptr) << half;
        EXPECT_NEAR(hit.m_hitPointInWorld.y(), 0.0f, 1e-3f) << half;
        EXPECT_NEAR(hit.m_hitNormalInWorld.y(), 1.0f, 1e-5f) << half;
    }
}

// In world axes the turned box covers x 7 to 13, y −1 to 1 and z −2 to 2. A fraction is the
// distance to the entry face over the ray's length: from y = 5 to −5 the top is met after 4 of 10
// m, 0.4; from x = 0 to 20 the side at 7 gives 0.35; from z = −10 to 10 the side at −2 gives 8 /
// 20 = 0.4.
TEST(VehicleRaycasterTest, IntersectBoxFindsTheEntryFace) {
    const btBoxShape box(btVector3(2, 1, 3));  // margin included in these half extents
    // Turned 90 degrees about y: local x runs along world −z, local z along world x.
    const btTransform pose(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(10, 0, 0));
    struct Case {
        btVector3 from, to;
        bool hit;
        float fraction;
        btVector3 normal;
    };
    const Case cases[] = {
        {{10, 5, 0}, {10, -5, 0}, true, 0.4f, {0, 1, 0}},     // down onto the top
        {{0, 0, 0}, {20, 0, 0}, true, 0.35f, {-1, 0, 0}},     // long side, 3 m half along world x
        {{10, 0, -10}, {10, 0, 10}, true, 0.4f, {0, 0, -1}},  // short side, 2 m half along world z
        {{10, 5, 0}, {10, 2, 0}, false, 0, {}},               // stops short
        {{14, 5, 0}, {14, -5, 0}, false, 0, {}},              // passes beside
        {{10, 0, 0}, {10, -5, 0}, false, 0, {}},              // starts inside
    };
    for (const Case& c : cases) {
        btScalar fraction = -1;
        btVector3 normal(0, 0, 0);
        ASSERT_EQ(vehicle::IntersectBox(c.from, c.to, box, pose, fraction, normal), c.hit) << c.from.x() << " " << c.to.x();
        if (!c.hit) continue;
        EXPECT_NEAR(fraction, c.fraction, 1e-5f);
        EXPECT_NEAR((normal - c.normal).length(), 0.0f, 1e-5f);
    }
}

TEST(VehicleRaycasterTest, SolidObjectsAboveTheGroundAreHit) {
    RaycastWorld w;
    btCollisionObject& kerb = w.Add(btVector3(5, 0.1f, 5), btVector3(0, 0.1f, 0), 0);
    btVehicleRaycaster::btVehicleRaycasterResult hit;
    EXPECT_EQ(w.Cast(hit), &kerb);
    EXPECT_NEAR(hit.m_hitPointInWorld.y(), 0.2f, 1e-3f);
}

TEST(VehicleRaycasterTest, RespectsTheChassisCollisionFilter) {
    struct Case {
        int group, mask;  // of a solid kerb on the ground; the chassis is group 2, mask all
        bool hit;
    };
    // Each side's group must be in the other's mask. The chassis accepts all groups, so the kerb's
    // mask decides: ~2 and 1 both lack bit 2, and the ray goes on to the ground at 0 instead of
    // returning null.
    const Case cases[] = {{1, btBroadphaseProxy::AllFilter, true},
                          {4, btBroadphaseProxy::AllFilter, true},
                          {4, ~2, false},  // the kerb does not collide with the chassis' group
                          {1, 1, false}};
    for (const Case& c : cases) {
        RaycastWorld w;
        w.Add(btVector3(5, 0.1f, 5), btVector3(0, 0.1f, 0), 0, c.group, c.mask);
        btVehicleRaycaster::btVehicleRaycasterResult hit;
        ASSERT_NE(w.Cast(hit), nullptr);
        EXPECT_NEAR(hit.m_hitPointInWorld.y(), c.hit ? 0.2f : 0.0f, 1e-3f) << c.group << " " << c.mask;
    }
}

TEST(VehicleRaycasterTest, AsksTheWorldsOverlapFilter) {
    struct SkipOne : btOverlapFilterCallback {
        const btCollisionObject* skipped = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            return a->m_clientObject != skipped && b->m_clientObject != skipped;
        }
    } filter;
    RaycastWorld w;
    // Bullet asks this callback in place of its group and mask check. The cache keeps only the
    // pointer; filter is declared before w and so outlives it even when an ASSERT returns early.
    w.world().getPairCache()->setOverlapFilterCallback(&filter);
    // skipped is null while Add runs, so nothing is refused yet. Group and mask alone would allow
    // a hit at 0.2.
    filter.skipped = &w.Add(btVector3(5, 0.1f, 5), btVector3(0, 0.1f, 0), 0);
    btVehicleRaycaster::btVehicleRaycasterResult hit;
    ASSERT_NE(w.Cast(hit), nullptr);
    EXPECT_NEAR(hit.m_hitPointInWorld.y(), 0.0f, 1e-3f);
    w.world().getPairCache()->setOverlapFilterCallback(nullptr);
}

TEST(VehicleRaycasterTest, NothingBelowIsNoHit) {
    RaycastWorld w;
    SkipTriggerRaycaster raycaster(w.world(), *w.chassis());
    btVehicleRaycaster::btVehicleRaycasterResult hit;
    // x = 100 lies beyond the ground's edge at 50; a miss comes back as null.
    EXPECT_EQ(raycaster.castRay(btVector3(100, 1, 0), btVector3(100, -2, 0), hit), nullptr);
}

}  // namespace
