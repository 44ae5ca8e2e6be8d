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

namespace engine {

class Collider;
class RigidBody;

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

    // The nearest collider along the ray within maxDistance (metres); triggers only if asked.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, bool includeTriggers = false);

    // Bullet's world, for packages that add their own actions (the raycast vehicle).
    btDiscreteDynamicsWorld& Bullet();
    // Applies pending changes of colliders and bodies now (done before each step anyway).
    void Refresh();

    void PhysicsStep(World& world, float seconds) override;

    size_t OverlapCount() const { return overlaps_.size(); }

private:
    friend class Collider;
    friend class RigidBody;
    friend class LayerFilter;
    struct Bullets;
    struct Volume;  // a collider with its own collision object (static or trigger)
    using Pair = std::pair<uint64_t, uint64_t>;  // collider serials, smaller first

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(RigidBody& b);
    void Unregister(RigidBody& b);
    void MarkDirty() { dirty_ = true; }

    void Rebuild();
    void SyncIn();
    void SyncOut();
    void ReportOverlaps();
    void EndOverlapsOf(uint64_t serial);
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    void Deliver(Collider& receiver, Collider& other, int kind);

    World& world_;
    std::unique_ptr<Bullets> bullet_;
    std::vector<Collider*> colliders_;  // registration order
    std::vector<RigidBody*> bodies_;
    std::vector<std::unique_ptr<Volume>> volumes_;
    std::set<Pair> overlaps_;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> pendingExits_;  // (receiver, other)
    std::array<uint32_t, 32> layerMasks_;
    uint64_t nextSerial_ = 1;
    bool dirty_ = false;
};

}  // namespace engine
