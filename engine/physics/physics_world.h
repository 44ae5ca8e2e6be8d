#pragma once
// The physics of a world, on Bullet. One fixed step per engine physics step (scaled time, so
// none at time scale 0). In each step:
//   1. bodies and volumes whose objects were moved or turned by code are put there (teleport);
//      kinematic bodies follow their transforms;
//   2. Bullet steps;
//   3. moving bodies write their pose back to their objects;
//   4. trigger overlaps are compared with the previous step's and reported: exits first, then
//      enters, then stays, each pair in the order its colliders were registered.
// Hidden objects take part in nothing. When a collider is hidden or disabled during an overlap,
// the other side gets an exit at the next step; the hidden side gets nothing. A volume shown
// around a body already inside it reports an enter at the next step.
// Contact callbacks run with the world locked: hiding and showing wait until they are done.
//
// Registration changes one object at a time:
//   - a collider or body that leaves (hidden, disabled, destroyed) leaves Bullet's world at
//     once; one that joins, or whose role, offset or shape changed, is added at the next Refresh
//     (before every step and raycast) in serial order, so that the same sequence of changes
//     gives Bullet the same object order, and the same motion, every run;
//   - a collider of a body is a child of that body's compound: only that child is removed or
//     added, and only that body's bounds and inertia are recomputed (the body wakes);
//   - each collider keeps its Bullet shape while hidden and builds a new one only after a shape
//     parameter or its world scale changed;
//   - no other body is moved, re-added or woken, except: bodies touching a solid object that
//     leaves (a support taken away), and sleeping bodies that a newly shown solid object touches;
//   - a change of the layer matrix, or of an object's layer (seen at the next step), drops the
//     pairs that no longer meet (waking bodies that lose a contact) and adds the overlapping
//     pairs that now do.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

class btCollisionObject;
class btCollisionShape;
class btDiscreteDynamicsWorld;
struct btBroadphaseProxy;

namespace engine {

class Collider;
class RigidBody;
struct PhysicsVolume;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{};
    Vec3 normal{};
    float distance = 0.0f;
};

class PhysicsWorld : public System {
public:
    // Adds itself to `world` as a system and as its PhysicsWorld service. Create it with
    // world.CreateSystem<PhysicsWorld>() so that it outlives every object of the world.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void SetGravity(Vec3 metresPerSecondSquared);
    // Which layers meet; all pairs do by default. Symmetric.
    void SetLayersCollide(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    // Whether a query first brings Bullet up to date with the scene (pending changes applied,
    // objects moved by code placed where their transforms say: a pass over every body), or uses
    // the world as the last step or the last SyncForQueries left it (for many rays in a row).
    enum class QuerySync { Fresh, AsLastSynced };
    // The nearest collider along the ray within maxDistance (metres); triggers only if asked.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, bool includeTriggers = false,
                 QuerySync sync = QuerySync::Fresh);
    // The nearest solid collider a ball of `radius` meets moving from `origin` along `direction`
    // within maxDistance (metres); hit->distance is how far its centre got, hit->point where it
    // touched. Triggers never stop it, nor do the colliders of `passThrough` and the objects
    // below it (a camera's own vehicle). A ball that starts touching something may report it at
    // distance 0 or pass it: start it in the clear.
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                    const GameObject* passThrough = nullptr, QuerySync sync = QuerySync::Fresh);
    // Brings Bullet up to date with the scene for the queries that follow, as a fresh Raycast does.
    void SyncForQueries();

    // Bullet's world, for packages that add their own actions (the raycast vehicle).
    btDiscreteDynamicsWorld& Bullet();
    // Applies pending changes of colliders and bodies now (done before each step anyway). Costs
    // a scale check per collider plus the work of the changes themselves.
    void Refresh();

    void PhysicsStep(World& world, float seconds) override;

    size_t OverlapCount() const { return overlaps_.size(); }

private:
    friend class Collider;
    friend class RigidBody;
    friend class LayerFilter;
    struct Bullets;
    using Volume = PhysicsVolume;
    using Pair = std::pair<uint64_t, uint64_t>;  // collider serials, smaller first

    // Called by colliders and bodies as they join, leave or change.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);
    void ShapeChanged(Collider& c);      // a new shape is needed
    void PlacementChanged(Collider& c);  // same shape, new role or offset
    void BodyRoleChanged(RigidBody& b);  // kinematic or not: re-added
    void BodyFrameChanged(RigidBody& b); // centre of mass moved: its parts are placed afresh

    template <class T>
    static bool SerialBefore(const T* x, const T* y) { return x->serial_ < y->serial_; }
    void Queue(Collider& c);
    void Queue(RigidBody& b);
    RigidBody* BodyFor(const Collider& c) const;
    void Place(Collider& c);
    void Detach(Collider& c);
    void CommitBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    void WakeTouching(const btCollisionObject& object);
    void WakeTouchedByNew(btCollisionObject& object);
    void DropPairsThatNoLongerMeet(const btBroadphaseProxy* only);
    void AddPairsThatNowMeet(btCollisionObject& object);
    void RefilterLayers(int layerA, int layerB, bool collide);

    void SyncIn();
    void SyncOut();
    void ReportOverlaps();
    void EndOverlapsOf(uint64_t serial);
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    void Deliver(Collider& receiver, Collider& other, int kind);

    World& world_;
    std::unique_ptr<Bullets> bullet_;
    std::vector<Collider*> colliders_;  // registered, by serial
    std::vector<RigidBody*> bodies_;    // registered, by serial
    std::vector<Collider*> pendingColliders_;
    std::vector<RigidBody*> pendingBodies_;
    std::vector<std::unique_ptr<Volume>> volumes_;  // own collision objects, in the order added
    std::set<Pair> overlaps_;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> pendingExits_;  // (receiver, other)
    std::array<uint32_t, 32> layerMasks_;
    uint64_t nextSerial_ = 1;
    bool bodiesChanged_ = false;  // colliders may belong to another body now
};

}  // namespace engine
