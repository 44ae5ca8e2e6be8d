/*
 * Runs a world's rigid bodies and triggers on Bullet, and answers ray and swept-ball queries.
 * Additions and changes are queued; Refresh then gives triggers and colliders without a body an
 * object of their own, adds a body's movable solid colliders to its compound, and commits bodies
 * after their parts. A step goes through Refresh, SyncIn, Bullet, SyncOut and ReportOverlaps,
 * while a query that asks for fresh state runs the first two. The PhysicsVolume set as user
 * pointer on Bullet's objects leads the pair filter, the overlap report and the queries back to
 * our colliders. Detaching acts at once, so Bullet keeps no pointer to a shape that is about to
 * go.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_entry.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/trigger_listener.h"

namespace engine {

// A collision object of ours: a collider with a volume of its own, or a body's compound.
struct PhysicsVolume {
    Collider* collider = nullptr;  // own volume
    RigidBody* body = nullptr;     // the body it moves with (own trigger) or is (compound)
    // Entry i must belong to child shape i of the compound: ColliderOf turns Bullet's child index
    // straight into an index here, and Detach does the reverse.
    std::vector<Collider*> parts;  // a compound's colliders, in child order
    std::unique_ptr<btCollisionObject> object;  // own volume only: a body is its own object
    bool trigger = false;
    // The layer the pairs were last filtered with. The filter reads this copy, and SyncIn compares
    // it with the object's layer to notice a change.
    int layer = 0;
    // Pose at the last sync, for an own volume only; a body keeps its own in lastPosition_ and
    // lastRotation_.
    Vec3 lastPosition{};
    Quat lastRotation{};
    // A compound's state between refreshes.
    bool inWorld = false;
    bool partsChanged = false;  // bounds and inertia to recompute
    bool readd = false;         // kinematic or not: out of Bullet's world and in again
    bool frameChanged = false;  // centre of mass moved: put the body where its object is
    bool placedOnce = false;    // later additions keep Bullet's pose
};

// Decides which pairs the broadphase hands on: the layer matrix and the trigger rules.
class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const PhysicsWorld& physics) : physics_(physics) {}
    // Replaces Bullet's group and mask test for pairs. It reads only the volumes and the layer
    // matrix, so both must be up to date before pairs are added or filtered again.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const PhysicsVolume*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<const PhysicsVolume*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        // An object without a volume is none of ours to judge, so it meets everything.
        if (!a || !b) return true;
        if (!physics_.LayersCollide(a->layer, b->layer)) return false;
        // A trigger carried by a body would otherwise overlap that body's compound all the time.
        if (a->body && a->body == b->body) return false;  // a body and its own volumes
        // The static world: solid colliders of no body, and static bodies' compounds.
        const bool aStatic = a->collider ? !a->trigger : a->body && a->body->IsStatic();
        // A solid own volume has no body, so it counts as static even when its collider sits below
        // a moving body but cannot move with it.
        const bool bStatic = b->collider ? !b->trigger : b->body && b->body->IsStatic();
        if (aStatic && bStatic) return false;
        // Two volumes, or a volume and the static world, meet only if one moves with a body.
        const bool aMoves = a->body && !a->body->IsStatic(), bMoves = b->body && !b->body->IsStatic();
        // A trigger on a moving body meets a wall (aMoves is true), while a free trigger does not
        // (both are false). Against a static b, bMoves is false, so only a's own body counts.
        if (a->trigger && (b->trigger || bStatic)) return aMoves || bMoves;
        if (b->trigger && aStatic) return bMoves;
        return true;
    }

private:
    const PhysicsWorld& physics_;
};

// Keeps Bullet's types in this source file. The world holds pointers to the configuration,
// dispatcher, broadphase and solver, so these are declared before it and destroyed after it.
struct PhysicsWorld::Bullets {
    explicit Bullets(const PhysicsWorld& physics)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration), filter(physics) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    LayerFilter filter;
    // Owns the bodies' volumes, while volumes_ owns those of single colliders. Each is a separate
    // allocation, so the user pointers stay valid when the vector grows.
    std::vector<std::unique_ptr<Volume>> bodyVolumes;
    // Overlaps are remembered as serial numbers and looked up here, so a collider that has gone is
    // simply not found instead of leaving a dangling pointer.
    std::unordered_map<uint64_t, Collider*> bySerial;
};

namespace {

// Compares exactly, with no tolerance. That works because SyncOut stores the pose as read back
// from the object, so a body moved by the simulation alone compares equal at the next SyncIn.
bool SamePose(Vec3 p, Quat q, Vec3 lp, Quat lq) {
    return p == lp && q.w == lq.w && q.x == lq.x && q.y == lq.y && q.z == lq.z;
}

// Where a collider's shape sits in the world (terrain shapes are centred by Bullet).
btTransform ColliderFrame(const Collider& c) {
    const GameObject& o = c.Object();
    const Vec3 scale = o.LossyScale();
    // Bullet's transform carries no scale, so the offset is scaled here and the shape itself is
    // built at that scale. With scale (2, 1, 1), a centre of (1, 0, 0) lies 2 units along the
    // object's own x axis.
    Vec3 offset = Scale(scale, c.Center());
    if (auto* terrain = dynamic_cast<const TerrainCollider*>(&c)) offset += Scale(scale, terrain->ShapeOffset());
    return ToBullet(o.Position() + o.Rotation().Rotate(offset), o.Rotation());
}

// Bullet puts a body's origin at its centre of mass. An unrotated, unscaled object at (0, 5, 0)
// with centre of mass (0, -0.5, 0) gets its frame at (0, 4.5, 0); SyncOut undoes this.
btTransform BodyFrame(const RigidBody& b) {
    const GameObject& o = b.Object();
    return ToBullet(o.Position() + o.Rotation().Rotate(Scale(o.LossyScale(), b.CenterOfMass())), o.Rotation());
}

bool Solid(const btCollisionObject& o) { return o.hasContactResponse(); }

// Wakes the movable bodies of a pair's manifolds that have contact points.
void WakeContactsOf(btBroadphasePair& pair) {
    // The narrow phase creates the algorithm, so a pair it has not handled yet has no contacts to
    // wake.
    if (!pair.m_algorithm) return;
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) {
        btPersistentManifold* m = manifolds[i];
        // A manifold without points means that only the bounds overlap, and triggers hold nothing
        // up, so neither is a reason to wake a body.
        if (m->getNumContacts() == 0 || !Solid(*m->getBody0()) || !Solid(*m->getBody1())) continue;
        const_cast<btCollisionObject*>(m->getBody0())->activate();  // no effect on static and kinematic
        const_cast<btCollisionObject*>(m->getBody1())->activate();
    }
}

// Drops the pairs (of one proxy, or all) that the filter no longer lets meet.
struct DropPairs : btOverlapCallback {
    DropPairs(const btOverlapFilterCallback& f, const btBroadphaseProxy* p) : filter(f), only(p) {}
    // Returning true makes the pair cache remove the pair. Its manifolds go with it, so the bodies
    // must be woken before that.
    bool processOverlap(btBroadphasePair& pair) override {
        if (only && pair.m_pProxy0 != only && pair.m_pProxy1 != only) return false;
        if (filter.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1)) return false;
        WakeContactsOf(pair);
        return true;
    }
    const btOverlapFilterCallback& filter;
    const btBroadphaseProxy* only;
};

// Adds a pair for every proxy overlapping `own` that the filter lets meet and that has none yet.
struct AddPairs : btBroadphaseAabbCallback {
    AddPairs(btOverlappingPairCache& c, btBroadphaseProxy& p) : cache(c), own(p) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* other = const_cast<btBroadphaseProxy*>(proxy);
        // A pair that already exists is left alone, so bodies that go on meeting are not woken for
        // nothing.
        if (other == &own || cache.findPair(&own, other)) return true;
        // The cache asks the filter itself and returns null for a pair that is refused.
        if (cache.addOverlappingPair(&own, other)) {
            auto* a = static_cast<btCollisionObject*>(own.m_clientObject);
            auto* b = static_cast<btCollisionObject*>(other->m_clientObject);
            if (Solid(*a) && Solid(*b)) {
                a->activate();
                b->activate();
            }
        }
        return true;
    }
    btOverlappingPairCache& cache;
    btBroadphaseProxy& own;
};

// Wakes the sleeping movable bodies that a newly added solid object touches.
struct WakeSleepers : btCollisionWorld::ContactResultCallback {
    WakeSleepers(const btCollisionObject& o, const btOverlapFilterCallback& f) : added(o), filter(f) {}
    // Leaves only sleeping dynamic solids to test. Asking the layer filter needs the added
    // object's broadphase handle, so the object must be in the world before the contact test runs.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == &added || other->isStaticOrKinematicObject() || other->isActive() || !Solid(*other)) return false;
        return filter.needBroadphaseCollision(const_cast<btBroadphaseProxy*>(added.getBroadphaseHandle()), proxy);
    }
    // Called for a contact point found between the added object and a sleeper; either of the two
    // may come first, so both are looked at.
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        for (const btCollisionObjectWrapper* w : {a, b})
            if (w->getCollisionObject() != &added) const_cast<btCollisionObject*>(w->getCollisionObject())->activate();
        return 0;
    }
    const btCollisionObject& added;
    const btOverlapFilterCallback& filter;
};

}  // namespace

// The filter only stores the reference to this world and reads the matrix later, so it can be made
// before the masks are filled. All bits set means that every layer meets every other until
// SetLayersCollide says otherwise.
PhysicsWorld::PhysicsWorld(World& world) : world_(world), bullet_(std::make_unique<Bullets>(*this)) {
    layerMasks_.fill(0xffffffffu);
    world_.AddSystem(*this);
    world_.ProvideService<PhysicsWorld>(this);
}

PhysicsWorld::~PhysicsWorld() {
    auto& bw = bullet_->world;
    // Colliders and bodies can outlive this world, so their links back into it are cleared first.
    for (auto* c : colliders_) {
        c->physics_ = nullptr;
        c->placedIn_ = nullptr;
        c->placedWith_ = nullptr;
        c->pending_ = false;
    }
    for (auto* b : bodies_) {
        // Taken out before the volume link is cleared, since inWorld is what tells whether Bullet
        // has the body.
        if (b->volume_ && b->volume_->inWorld) bw.removeRigidBody(b->body_.get());
        while (b->shape_->getNumChildShapes() > 0) b->shape_->removeChildShapeByIndex(b->shape_->getNumChildShapes() - 1);
        // The volume dies with bullet_, but the Bullet body belongs to the RigidBody and may live
        // on.
        b->body_->setUserPointer(nullptr);
        b->volume_ = nullptr;
        b->pending_ = false;
        b->physics_ = nullptr;
    }
    for (auto& v : volumes_) bw.removeCollisionObject(v->object.get());
    world_.RemoveSystem(*this);
    // Another physics world may have taken over the service since; then it is left in place.
    if (world_.Service<PhysicsWorld>() == this) world_.ProvideService<PhysicsWorld>(nullptr);
}

void PhysicsWorld::SetGravity(Vec3 g) { bullet_->world.setGravity(ToBullet(g)); }

// The matrix is kept symmetric: SetLayersCollide(2, 5, false) clears bit 5 of mask 2 and bit 2 of
// mask 5. The masks change before pairs are filtered again, as the filter reads them.
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log("physics: layer out of 0..31 in SetLayersCollide(" + std::to_string(a) + ", " + std::to_string(b) + ")");
        return;
    }
    // Nothing changes, so the walk over existing pairs is saved.
    if (LayersCollide(a, b) == collide) return;
    auto set = [&](int x, int y) {
        if (collide)
            layerMasks_[x] |= 1u << y;
        else
            layerMasks_[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    RefilterLayers(a, b, collide);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // An object whose layer is outside 0..31 therefore meets nothing, and the shifts below stay
    // within 32 bits.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMasks_[a] >> b) & 1u;
}

btDiscreteDynamicsWorld& PhysicsWorld::Bullet() { return bullet_->world; }

// ---- layers ----------------------------------------------------------------------------------

void PhysicsWorld::DropPairsThatNoLongerMeet(const btBroadphaseProxy* only) {
    DropPairs drop(bullet_->filter, only);
    bullet_->world.getPairCache()->processAllOverlappingPairs(&drop, &bullet_->dispatcher);
}

// Searches the broadphase with the object's present bounds; AddPairs then skips known pairs and
// asks the filter about the rest.
void PhysicsWorld::AddPairsThatNowMeet(btCollisionObject& object) {
    btBroadphaseProxy* own = object.getBroadphaseHandle();
    // Without a handle the object is not in the world; its pairs are made when it is added.
    if (!own) return;
    AddPairs add(*bullet_->world.getPairCache(), *own);
    bullet_->broadphase.aabbTest(own->m_aabbMin, own->m_aabbMax, add);
}

// Pairs already in the broadphase are filtered afresh; the broadphase itself only looks for
// new pairs when objects move, so pairs that meet again are added here.
void PhysicsWorld::RefilterLayers(int a, int b, bool collide) {
    // Turning a pair of layers off can only remove pairs, and turning one on can only add them, so
    // one pass is enough either way.
    if (!collide) {
        DropPairsThatNoLongerMeet(nullptr);
        return;
    }
    for (auto& v : volumes_)
        if (v->layer == a || v->layer == b) AddPairsThatNowMeet(*v->object);
    for (auto* body : bodies_)
        if (body->volume_ && body->volume_->inWorld && (body->volume_->layer == a || body->volume_->layer == b))
            AddPairsThatNowMeet(*body->body_);
}

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    // Zero means not numbered yet. A collider that comes back keeps its number and so its place in
    // the order. Bodies draw from the same counter.
    if (c.serial_ == 0) c.serial_ = nextSerial_++;
    c.physics_ = this;
    colliders_.insert(std::upper_bound(colliders_.begin(), colliders_.end(), &c, SerialBefore<Collider>), &c);
    bullet_->bySerial[c.serial_] = &c;
    Queue(c);
}

void PhysicsWorld::Unregister(Collider& c) {
    // Must come before the entry in bySerial is erased, because the exits are built from that
    // lookup.
    EndOverlapsOf(c.serial_);
    Detach(c);
    std::erase(colliders_, &c);
    // The queue holds raw pointers, so a collider that leaves must not stay in it.
    if (c.pending_) std::erase(pendingColliders_, &c);
    c.pending_ = false;
    bullet_->bySerial.erase(c.serial_);
    c.physics_ = nullptr;
}

// Detaches before dropping the shape, because Bullet's object or the body's compound points to it.
// Place builds a new one at the next Refresh.
void PhysicsWorld::ShapeChanged(Collider& c) {
    Detach(c);
    c.shape_.reset();
    Queue(c);
}

// Keeps the shape and only has the collider placed again, perhaps with another body or as a
// trigger.
void PhysicsWorld::PlacementChanged(Collider& c) {
    Detach(c);
    Queue(c);
}

void PhysicsWorld::Register(RigidBody& b) {
    if (b.serial_ == 0) b.serial_ = nextSerial_++;
    b.physics_ = this;
    bodies_.insert(std::upper_bound(bodies_.begin(), bodies_.end(), &b, SerialBefore<RigidBody>), &b);
    // The volume exists from registration on, but the body enters Bullet's world only in
    // CommitBody, once its parts are in the compound.
    auto v = std::make_unique<Volume>();
    v->body = &b;
    b.volume_ = v.get();
    b.body_->setUserPointer(v.get());
    bullet_->bodyVolumes.push_back(std::move(v));
    // A new body may take over colliders that are already placed, so the next Refresh compares
    // each collider's body with the one it was placed with.
    bodiesChanged_ = true;
    Queue(b);
}

void PhysicsWorld::Unregister(RigidBody& b) {
    if (Volume* v = b.volume_) {
        // Out of the world first, which also wakes what rests on it, before the compound is
        // emptied.
        RemoveBody(b);
        // Its parts and the volumes it carried are placed afresh: static, or with another body.
        while (!v->parts.empty()) {
            Collider* c = v->parts.back();
            // Taking the last child and the last part together keeps both lists matched without
            // any swapping.
            b.shape_->removeChildShapeByIndex(b.shape_->getNumChildShapes() - 1);
            v->parts.pop_back();
            c->placedIn_ = nullptr;
            c->placedWith_ = nullptr;
            Queue(*c);
        }
        // Gathered before any is moved, because PlacementChanged erases from volumes_. Besides
        // triggers, this finds solid colliders that stayed static although they have this body.
        std::vector<Collider*> carried;
        for (auto& own : volumes_)
            if (own->collider->placedWith_ == &b) carried.push_back(own->collider);
        for (Collider* c : carried) PlacementChanged(*c);
        b.body_->setUserPointer(nullptr);
        std::erase_if(bullet_->bodyVolumes, [v](const auto& p) { return p.get() == v; });
        b.volume_ = nullptr;
    }
    std::erase(bodies_, &b);
    if (b.pending_) std::erase(pendingBodies_, &b);
    b.pending_ = false;
    // From here on BodyFor no longer returns this body, so the colliders queued above are placed
    // without it.
    b.physics_ = nullptr;
    bodiesChanged_ = true;
}

void PhysicsWorld::BodyRoleChanged(RigidBody& b) {
    if (!b.volume_) return;
    b.volume_->readd = true;
    Queue(b);
}

void PhysicsWorld::BodyFrameChanged(RigidBody& b) {
    if (!b.volume_) return;
    // A copy, because Detach removes entries from the volume's own list. All parts are placed
    // again, since their local transforms are measured from the centre of mass.
    const std::vector<Collider*> parts = b.volume_->parts;
    for (Collider* c : parts) PlacementChanged(*c);
    b.volume_->frameChanged = true;
    Queue(b);
}

void PhysicsWorld::Queue(Collider& c) {
    // The flag keeps an entry from being queued twice, however many changes happen between two
    // refreshes.
    if (c.pending_) return;
    c.pending_ = true;
    pendingColliders_.push_back(&c);
}

void PhysicsWorld::Queue(RigidBody& b) {
    if (b.pending_) return;
    b.pending_ = true;
    pendingBodies_.push_back(&b);
}

RigidBody* PhysicsWorld::BodyFor(const Collider& c) const {
    RigidBody* body = c.AttachedBody();
    // A body that is not registered here counts as no body, so its colliders are placed as static
    // or as free triggers.
    return body && body->physics_ == this ? body : nullptr;
}

// Queues an exit for the partner of each overlap with this collider; the leaving one gets none.
// The pairs are erased, so the next comparison in ReportOverlaps does not find them a second time.
void PhysicsWorld::EndOverlapsOf(uint64_t serial) {
    for (auto it = overlaps_.begin(); it != overlaps_.end();) {
        if (it->first != serial && it->second != serial) {
            ++it;
            continue;
        }
        const uint64_t otherSerial = it->first == serial ? it->second : it->first;
        auto gone = bullet_->bySerial.find(serial), other = bullet_->bySerial.find(otherSerial);
        if (gone != bullet_->bySerial.end() && other != bullet_->bySerial.end())
            pendingExits_.emplace_back(RefTo(other->second), RefTo(gone->second));
        it = overlaps_.erase(it);
    }
}

// ---- adding and removing Bullet's objects ----------------------------------------------------

void PhysicsWorld::Refresh() {
    // A new world scale needs a new shape (and, for a body's part, the body's frame may move).
    for (Collider* c : colliders_) {
        // A collider still waiting for its first shape is skipped, as Place will read the scale
        // anyway. One that had no usable shape has its scale recorded, so it is tried again only
        // when something about it changes.
        if ((!c->shape_ && c->pending_) || c->Object().LossyScale() == c->shapeScale_) continue;
        // Only for a part of a compound: a scale change can move the body's centre of mass, and
        // then the other parts need new local transforms too.
        if (c->placedIn_ && c->placedIn_->collider != c) BodyFrameChanged(*c->placedIn_->body);
        ShapeChanged(*c);
    }
    if (bodiesChanged_) {
        // Compared with placedWith_, the body found at the last placement, so colliders whose body
        // is still the same stay where they are.
        bodiesChanged_ = false;
        for (Collider* c : colliders_)
            if (!c->pending_ && BodyFor(*c) != c->placedWith_) PlacementChanged(*c);
    }
    // In serial order, so that the same changes give Bullet the same object order every run.
    if (!pendingColliders_.empty()) {
        // Swapped out so that anything queued during the loop goes into a fresh list and does not
        // disturb this one.
        std::vector<Collider*> pending;
        pending.swap(pendingColliders_);
        std::sort(pending.begin(), pending.end(), SerialBefore<Collider>);
        for (Collider* c : pending) {
            c->pending_ = false;
            Place(*c);
        }
    }
    // Bodies come after colliders, because Place queues the body of each part it adds; that body
    // is then committed in this same Refresh, with all its new parts.
    if (!pendingBodies_.empty()) {
        std::vector<RigidBody*> pending;
        pending.swap(pendingBodies_);
        std::sort(pending.begin(), pending.end(), SerialBefore<RigidBody>);
        for (RigidBody* b : pending) {
            b->pending_ = false;
            CommitBody(*b);
        }
    }
}

// Expects a collider that is not placed, which is why callers detach before they queue. It ends in
// one of two ways: as a child of its body's compound or with an object of its own.
void PhysicsWorld::Place(Collider& c) {
    RigidBody* body = BodyFor(c);
    if (!c.shape_) {
        c.shapeScale_ = c.Object().LossyScale();
        c.shape_ = c.CreateShape(c.shapeScale_);
    }
    if (!c.shape_) {
        Log("physics: " + c.TypeName() + " on '" + c.Object().Name() + "' has no usable shape; skipped");
        return;
    }
    if (body && !c.IsTrigger() && c.CanMove()) {
        Volume* v = body->volume_;
        // Gives the collider's place relative to the centre of mass. With the body frame at (0, 5,
        // 0) and the collider at (1, 5, 0), both unrotated, the child sits at (1, 0, 0).
        const btTransform local = BodyFrame(*body).inverse() * ColliderFrame(c);
        body->shape_->addChildShape(local, c.shape_.get());
        // Appended just as addChildShape appends, so the index of part and child agree.
        v->parts.push_back(&c);
        v->partsChanged = true;
        c.placedIn_ = v;
        c.placedWith_ = body;
        Queue(*body);
        return;
    }
    if (body && !c.IsTrigger())
        Log("physics: " + c.TypeName() + " on '" + c.Object().Name() + "' cannot move with a body; it stays static");
    auto v = std::make_unique<Volume>();
    v->collider = &c;
    v->trigger = c.IsTrigger();
    // Only a trigger remembers the body here; a solid collider left behind by its body must look
    // static to the filter.
    v->body = v->trigger ? body : nullptr;
    v->layer = c.Object().Layer();
    v->object = std::make_unique<btCollisionObject>();
    v->object->setCollisionShape(c.shape_.get());
    if (v->trigger) {
        // Kinematic and awake, so that the dispatcher tests it against sleeping bodies too.
        v->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
        v->object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        v->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    v->object->setWorldTransform(ColliderFrame(c));
    v->lastPosition = c.Object().Position();
    v->lastRotation = c.Object().Rotation();
    v->object->setUserPointer(v.get());
    c.placedIn_ = v.get();
    // Records the body even for a collider that stays static, so that Refresh does not see a
    // difference and place it anew.
    c.placedWith_ = body;
    // Taken before the move below, which leaves v empty; the object itself stays at its address.
    btCollisionObject& object = *v->object;
    volumes_.push_back(std::move(v));
    // Group and mask let everything through: pairs are decided by LayerFilter, and queries use
    // Bullet's default filter on top of their own tests.
    bullet_->world.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (Solid(object)) {
        // Bullet would let a sleeping body sleep on when something solid appears inside it or
        // against it.
        WakeSleepers wake(object, bullet_->filter);
        bullet_->world.contactTest(&object, wake);
    }
}

void PhysicsWorld::Detach(Collider& c) {
    Volume* v = c.placedIn_;
    if (!v) return;
    c.placedIn_ = nullptr;
    c.placedWith_ = nullptr;
    if (v->collider == &c) {
        // Must come before the removal, which destroys the manifolds that tell who is touching.
        if (Solid(*v->object)) WakeTouching(*v->object);
        bullet_->world.removeCollisionObject(v->object.get());
        std::erase_if(volumes_, [v](const auto& p) { return p.get() == v; });
        return;
    }
    auto it = std::find(v->parts.begin(), v->parts.end(), &c);
    if (it == v->parts.end()) {
        Log("physics: " + c.TypeName() + " on '" + c.Object().Name() + "' is not among its body's parts");
        return;
    }
    RigidBody& body = *v->body;
    if (v->inWorld) WakeTouching(*body.body_);
    // With parts A, B, C, removing A leaves Bullet with C, B; the next two lines bring the list to
    // the same order.
    body.shape_->removeChildShapeByIndex(static_cast<int>(it - v->parts.begin()));
    *it = v->parts.back();  // Bullet moved its last child into the gap too
    v->parts.pop_back();
    v->partsChanged = true;
    Queue(body);
}

// Brings one body up to date in Bullet: out if its role changed, then bounds, pose, mass and
// flags, and in again if needed. The volume's change marks are cleared only at the end, as the
// steps before read them.
void PhysicsWorld::CommitBody(RigidBody& b) {
    Volume* v = b.volume_;
    if (!v) return;
    auto& bw = bullet_->world;
    btRigidBody& rb = *b.body_;
    // Bullet sorts a body into its lists by the flags it has when it is added, so a change of role
    // needs a removal and a new addition.
    if (v->readd) RemoveBody(b);
    auto placeAtObject = [&] {
        const btTransform frame = BodyFrame(b);
        // World, interpolation and motion state transforms are set together; if one lagged behind,
        // Bullet could take the jump for movement and derive a velocity from it.
        rb.setWorldTransform(frame);
        rb.setInterpolationWorldTransform(frame);
        b.motion_->setWorldTransform(frame);
        b.lastPosition_ = b.Object().Position();
        b.lastRotation_ = b.Object().Rotation();
    };
    if (v->partsChanged || !v->inWorld) b.shape_->recalculateLocalAabb();
    if (!v->placedOnce || v->frameChanged) placeAtObject();
    // Comes before addRigidBody, which reads the static flag, and after the parts are known, as
    // mass depends on them.
    b.ApplyMassAndFlags();
    if (!v->inWorld) {
        v->layer = b.Object().Layer();
        bw.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.ApplyMassAndFlags();  // adding resets gravity and activation
        v->inWorld = true;
    } else {
        // A body already in the world may have grown or shrunk with its parts, so the broadphase
        // gets its new bounds.
        bw.updateSingleAabb(&rb);
    }
    v->placedOnce = true;
    v->partsChanged = v->readd = v->frameChanged = false;
}

// Does nothing for a body that is not in the world. The neighbours are woken first, while the
// contacts still exist.
void PhysicsWorld::RemoveBody(RigidBody& b) {
    Volume* v = b.volume_;
    if (!v || !v->inWorld) return;
    WakeTouching(*b.body_);
    bullet_->world.removeRigidBody(b.body_.get());
    v->inWorld = false;
}

// Bullet keeps a body asleep when what it rests on goes; the bodies touching a leaving solid
// object are woken here, and no others.
void PhysicsWorld::WakeTouching(const btCollisionObject& object) {
    btDispatcher& dispatcher = bullet_->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* other = m->getBody0() == &object ? m->getBody1() : m->getBody1() == &object ? m->getBody0() : nullptr;
        if (other && Solid(*other)) const_cast<btCollisionObject*>(other)->activate();  // no effect on static and kinematic
    }
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::SyncIn() {
    for (auto* b : bodies_) {
        if (!b->volume_ || !b->volume_->inWorld) continue;
        const GameObject& o = b->Object();
        if (o.Layer() != b->volume_->layer) {
            // Stored before filtering, because the filter reads the volume's layer and not the
            // object's. Then the pairs that are no longer allowed go, and the newly allowed ones
            // come.
            b->volume_->layer = o.Layer();
            DropPairsThatNoLongerMeet(b->body_->getBroadphaseHandle());
            AddPairsThatNowMeet(*b->body_);
        }
        const Vec3 p = o.Position();
        const Quat q = o.Rotation();
        // Role decides the way in: a kinematic body is led through its motion state on each sync,
        // while others are put in place only when code has moved them since the last sync.
        if (b->kinematic_ && !b->static_) {
            b->motion_->setWorldTransform(BodyFrame(*b));  // Bullet derives its velocity from this
        } else if (!SamePose(p, q, b->lastPosition_, b->lastRotation_)) {
            const btTransform frame = BodyFrame(*b);
            b->body_->setWorldTransform(frame);
            b->body_->setInterpolationWorldTransform(frame);
            b->motion_->setWorldTransform(frame);
            // Forced awake, or a sleeping body moved into the air would hang there.
            if (!b->static_) b->body_->activate(true);
            bullet_->world.updateSingleAabb(b->body_.get());
        }
        b->lastPosition_ = p;
        b->lastRotation_ = q;
        if (b->constraints_ != RigidbodyConstraints::None) b->ApplyConstraints();
    }
    // Own volumes have no velocity to derive, so a changed pose is simply set and the bounds
    // updated.
    for (auto& v : volumes_) {
        const GameObject& o = v->collider->Object();
        if (o.Layer() != v->layer) {
            v->layer = o.Layer();
            DropPairsThatNoLongerMeet(v->object->getBroadphaseHandle());
            AddPairsThatNowMeet(*v->object);
        }
        const Vec3 p = o.Position();
        const Quat q = o.Rotation();
        if (SamePose(p, q, v->lastPosition, v->lastRotation)) continue;
        v->object->setWorldTransform(ColliderFrame(*v->collider));
        bullet_->world.updateSingleAabb(v->object.get());
        v->lastPosition = p;
        v->lastRotation = q;
    }
}

void PhysicsWorld::SyncOut() {
    for (auto* b : bodies_) {
        // Only awake dynamic bodies write back. Kinematic and static ones follow their objects,
        // and a sleeping body has not moved.
        if (b->kinematic_ || b->static_ || !b->body_->isInWorld() || !b->body_->isActive()) continue;
        const btTransform& t = b->body_->getWorldTransform();
        GameObject& o = b->Object();
        const Quat rotation = FromBullet(t.getRotation()).Normalized();
        // The reverse of BodyFrame: an origin of (0, 4.5, 0) and a centre of mass of (0, -0.5, 0),
        // unrotated and unscaled, give the object (0, 5, 0).
        const Vec3 position = FromBullet(t.getOrigin()) - rotation.Rotate(Scale(o.LossyScale(), b->centerOfMass_));
        o.SetPositionAndRotation(position, rotation);
        // Read back instead of storing the computed values, since the round trip through the
        // object's transform may change the last digits and SyncIn would take that for a move by
        // code.
        b->lastPosition_ = o.Position();
        b->lastRotation_ = o.Rotation();
    }
}

// The order matters: SyncIn passes over bodies that Refresh has not added yet, and overlaps are
// reported after SyncOut so that listeners see the new poses.
void PhysicsWorld::PhysicsStep(World&, float seconds) {
    Refresh();
    SyncIn();
    // Zero substeps makes Bullet advance once by exactly this time, without splitting it or
    // carrying a rest over; a steady step length is up to the caller.
    bullet_->world.stepSimulation(seconds, 0);
    SyncOut();
    ReportOverlaps();
}

// An own volume ignores the index, which for a mesh may be a triangle. For a compound, an index
// outside the parts falls back to the first part.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    auto* v = static_cast<const Volume*>(object->getUserPointer());
    if (!v) return nullptr;
    if (v->collider) return v->collider;
    if (v->parts.empty()) return nullptr;
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < v->parts.size()) return v->parts[static_cast<size_t>(childIndex)];
    return v->parts.front();
}

void PhysicsWorld::ReportOverlaps() {
    // Pairs of serials, smaller first, so that many contact points between two colliders, in
    // either order, count as one overlap.
    std::set<Pair> now;
    btDispatcher& dispatcher = bullet_->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        auto* v0 = static_cast<const Volume*>(m->getBody0()->getUserPointer());
        auto* v1 = static_cast<const Volume*>(m->getBody1()->getUserPointer());
        if (!v0 || !v1 || !(v0->trigger || v1->trigger)) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet also keeps points that are close but not touching yet; only a distance of
            // zero or less counts as an overlap.
            if (pt.getDistance() > 0.0f) continue;
            Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            now.insert(std::minmax(a->serial_, b->serial_));
        }
    }

    std::vector<Pair> exits, enters;
    // Both sets are sorted, as set_difference requires. From {(1,2), (1,3)} to {(1,3), (2,4)},
    // pair (1,2) exits and (2,4) enters; (1,3) and (2,4) both get a stay, so an enter is followed
    // by a stay in the same step.
    std::set_difference(overlaps_.begin(), overlaps_.end(), now.begin(), now.end(), std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), overlaps_.begin(), overlaps_.end(), std::back_inserter(enters));
    // Stored before any callback runs: a listener that removes a collider makes EndOverlapsOf work
    // on the current pairs, while the loops below go through their own copies.
    overlaps_ = now;

    // Moved out first, so exits queued by the callbacks wait for the next report.
    auto pending = std::move(pendingExits_);
    pendingExits_.clear();
    for (auto& [receiver, other] : pending)
        if (receiver && other) Deliver(*receiver, *other, 2);
    auto both = [this](const Pair& p, int kind) {
        auto a = bullet_->bySerial.find(p.first), b = bullet_->bySerial.find(p.second);
        if (a == bullet_->bySerial.end() || b == bullet_->bySerial.end()) return;
        Ref<Collider> ra = RefTo(a->second), rb = RefTo(b->second);  // a callback may destroy either
        if (ra && rb) Deliver(*ra, *rb, kind);
        // Tested again, because the first delivery may have destroyed one of them.
        if (ra && rb) Deliver(*rb, *ra, kind);
    };
    for (const auto& p : exits) both(p, 2);
    for (const auto& p : enters) both(p, 0);
    for (const auto& p : now) both(p, 1);
}

// Kind is 0 for enter, 1 for stay and 2 for exit. Listeners on the collider's object hear it
// first, then those on its body's object.
void PhysicsWorld::Deliver(Collider& receiver, Collider& other, int kind) {
    GameObject* targets[2] = {&receiver.Object(), nullptr};
    // When the body sits on the collider's own object the second target stays null, so no listener
    // is told twice.
    if (RigidBody* body = receiver.AttachedBody(); body && &body->Object() != targets[0]) targets[1] = &body->Object();
    for (GameObject* target : targets) {
        if (!target) continue;
        auto components = target->Components();
        for (auto& c : components) {
            if (!c->IsActiveAndEnabled()) continue;
            auto* listener = dynamic_cast<TriggerListener*>(c.get());
            if (!listener) continue;
            if (kind == 0)
                listener->OnTriggerEnter(other);
            else if (kind == 1)
                listener->OnTriggerStay(other);
            else
                listener->OnTriggerExit(other);
        }
    }
}

// ---- queries ---------------------------------------------------------------------------------

namespace {
struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
    ClosestHit(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), includeTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!includeTriggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound Bullet reports the child's index in this field. Results arrive only if
        // they are nearer than the last, so the index kept at the end belongs to the closest hit.
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    bool includeTriggers;
    int childIndex = -1;
};
// The nearest solid hit of a swept ball, passing through triggers and one object's colliders.
// Boxes of their own (most of the static world) are met exactly here; the rest by Bullet.
struct ClosestSolidSweep : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSolidSweep(const btVector3& from, const btVector3& to, btScalar r, const GameObject* skip)
        : ClosestConvexResultCallback(from, to), radius(r), passThrough(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        if (passThrough && Belongs(*object)) return false;
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        // A body's shape is a compound, even with a single box in it, so this branch meets only
        // boxes that have an object of their own.
        if (object->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        BoxEntryHit hit;
        if (BoxEntry(m_convexFromWorld, m_convexToWorld, radius, *static_cast<const btBoxShape*>(object->getCollisionShape()),
                     object->getWorldTransform(), hit) &&
            hit.fraction < boxFraction) {
            // Kept apart from Bullet's closest fraction and starting at 1, so a box counts only if
            // it is reached before the very end of the sweep.
            boxFraction = hit.fraction;
            boxObject = object;
            boxNormal = hit.normal;
        }
        // The box has been dealt with here, so Bullet must not sweep against it again. This is
        // also why the box fields are mutable: the method is const.
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    // Whether the collision object is a collider of passThrough or below it, or its body's compound.
    bool Belongs(const btCollisionObject& object) const {
        const auto* v = static_cast<const PhysicsVolume*>(object.getUserPointer());
        if (!v) return false;
        // A compound is judged by its body's object alone: naming an object below the body does
        // not let the ball pass through the body.
        const GameObject* owner = v->collider ? &v->collider->Object() : (v->body ? &v->body->Object() : nullptr);
        return owner && (owner == passThrough || owner->IsChildOf(*passThrough));
    }
    btScalar radius;
    const GameObject* passThrough;
    int childIndex = -1;
    mutable const btCollisionObject* boxObject = nullptr;
    mutable btScalar boxFraction = 1;
    mutable btVector3 boxNormal{0, 1, 0};
};
}  // namespace

void PhysicsWorld::SyncForQueries() {
    // Refresh comes first, so that colliders added since the last step are found as well.
    Refresh();
    SyncIn();  // objects moved by code since the last step are where their transforms say
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, bool includeTriggers,
                           QuerySync sync) {
    if (sync == QuerySync::Fresh) SyncForQueries();
    const Vec3 dir = Normalized(direction);
    // Written as a negated comparison so that a NaN distance is refused too. On a false return the
    // caller's hit is left untouched.
    if (Length(dir) == 0.0f || !(maxDistance > 0.0f)) return false;
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * maxDistance);
    ClosestHit result(from, to, includeTriggers);
    bullet_->world.rayTest(from, to, result);
    if (!result.hasHit()) return false;
    if (hit) {
        hit->collider = ColliderOf(result.m_collisionObject, result.childIndex);
        hit->point = FromBullet(result.m_hitPointWorld);
        hit->normal = FromBullet(result.m_hitNormalWorld);
        // The fraction runs over the whole ray: 0.25 of a maxDistance of 20 is a distance of 5.
        hit->distance = result.m_closestHitFraction * maxDistance;
    }
    return true;
}

// Sweeps a ball from origin and reports the nearest solid hit, taken from the exact box tests or
// from Bullet's sweep. The distance is how far the centre travels, not how far away the surface
// is.
bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit* hit,
                              const GameObject* passThrough, QuerySync sync) {
    if (sync == QuerySync::Fresh) SyncForQueries();
    const Vec3 dir = Normalized(direction);
    if (Length(dir) == 0.0f || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * maxDistance);
    btSphereShape ball(radius);
    btTransform start, end;
    start.setIdentity();
    end.setIdentity();
    start.setOrigin(from);
    end.setOrigin(to);
    ClosestSolidSweep result(from, to, radius, passThrough);
    bullet_->world.convexSweepTest(&ball, start, end, result);
    // The nearer of the two results wins, and a tie goes to the box.
    const bool box = result.boxObject && (!result.hasHit() || result.boxFraction <= result.m_closestHitFraction);
    if (!box && !result.hasHit()) return false;
    if (hit) {
        const btScalar fraction = box ? result.boxFraction : result.m_closestHitFraction;
        // The box object is never a compound, so it needs no child index.
        hit->collider = box ? ColliderOf(result.boxObject, -1) : ColliderOf(result.m_hitCollisionObject, result.childIndex);
        hit->normal = box ? FromBullet(result.boxNormal) : FromBullet(result.m_hitNormalWorld);
        hit->distance = fraction * maxDistance;
        // Steps from the ball's centre back to the surface. With radius 0.5 moving along +x to a
        // wall at x = 5, the centre stops at 4.5 and the normal is (-1, 0, 0), which gives x = 4.5
        // + 0.5 = 5.
        hit->point = box ? origin + dir * hit->distance - hit->normal * radius : FromBullet(result.m_hitPointWorld);
    }
    return true;
}

}  // namespace engine
