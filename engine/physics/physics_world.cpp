#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/trigger_listener.h"

namespace engine {

// A collision object of ours: a collider with a volume of its own, or a body's compound.
struct PhysicsWorld::Volume {
    Collider* collider = nullptr;  // own volume
    RigidBody* body = nullptr;     // the body it moves with (own trigger) or is (compound)
    std::vector<Collider*> parts;  // a compound's colliders, in child order
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCollisionObject> object;
    bool trigger = false;
    int layer = 0;
    Vec3 lastPosition{};
    Quat lastRotation{};
    bool placed = false;
};

// Decides which pairs the broadphase hands on: the layer matrix and the trigger rules.
class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const PhysicsWorld& physics) : physics_(physics) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const PhysicsWorld::Volume*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<const PhysicsWorld::Volume*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b) return true;
        if (!physics_.LayersCollide(a->layer, b->layer)) return false;
        if (a->body && a->body == b->body) return false;  // a body and its own volumes
        const bool aStatic = a->collider && !a->trigger, bStatic = b->collider && !b->trigger;
        if (aStatic && bStatic) return false;
        // Two volumes, or a volume and the static world, meet only if one moves with a body.
        if (a->trigger && (b->trigger || bStatic)) return a->body || b->body;
        if (b->trigger && aStatic) return b->body != nullptr;
        return true;
    }

private:
    const PhysicsWorld& physics_;
};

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
    std::vector<std::unique_ptr<Volume>> bodyVolumes;
    std::unordered_map<uint64_t, Collider*> bySerial;
};

namespace {

bool SamePose(Vec3 p, Quat q, Vec3 lp, Quat lq) {
    return p == lp && q.w == lq.w && q.x == lq.x && q.y == lq.y && q.z == lq.z;
}

// Where a collider's shape sits in the world (terrain shapes are centred by Bullet).
btTransform ColliderFrame(const Collider& c) {
    const GameObject& o = c.Object();
    const Vec3 scale = o.LossyScale();
    Vec3 offset = Scale(scale, c.Center());
    if (auto* terrain = dynamic_cast<const TerrainCollider*>(&c)) offset += Scale(scale, terrain->ShapeOffset());
    return ToBullet(o.Position() + o.Rotation().Rotate(offset), o.Rotation());
}

btTransform BodyFrame(const RigidBody& b) {
    const GameObject& o = b.Object();
    return ToBullet(o.Position() + o.Rotation().Rotate(Scale(o.LossyScale(), b.CenterOfMass())), o.Rotation());
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world), bullet_(std::make_unique<Bullets>(*this)) {
    layerMasks_.fill(0xffffffffu);
    world_.AddSystem(*this);
    world_.ProvideService<PhysicsWorld>(this);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto* c : colliders_) c->physics_ = nullptr;
    for (auto* b : bodies_) {
        if (b->body_ && b->body_->isInWorld()) bullet_->world.removeRigidBody(b->body_.get());
        b->physics_ = nullptr;
    }
    for (auto& v : volumes_) bullet_->world.removeCollisionObject(v->object.get());
    world_.RemoveSystem(*this);
    if (world_.Service<PhysicsWorld>() == this) world_.ProvideService<PhysicsWorld>(nullptr);
}

void PhysicsWorld::SetGravity(Vec3 g) { bullet_->world.setGravity(ToBullet(g)); }

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log("physics: layer out of 0..31 in SetLayersCollide(" + std::to_string(a) + ", " + std::to_string(b) + ")");
        return;
    }
    auto set = [&](int x, int y) {
        if (collide)
            layerMasks_[x] |= 1u << y;
        else
            layerMasks_[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    MarkDirty();  // pairs already in the broadphase are filtered afresh
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMasks_[a] >> b) & 1u;
}

btDiscreteDynamicsWorld& PhysicsWorld::Bullet() { return bullet_->world; }

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    if (c.serial_ == 0) c.serial_ = nextSerial_++;
    c.physics_ = this;
    colliders_.push_back(&c);
    std::stable_sort(colliders_.begin(), colliders_.end(), [](auto* x, auto* y) { return x->serial_ < y->serial_; });
    bullet_->bySerial[c.serial_] = &c;
    MarkDirty();
}

void PhysicsWorld::Unregister(Collider& c) {
    EndOverlapsOf(c.serial_);
    std::erase(colliders_, &c);
    bullet_->bySerial.erase(c.serial_);
    c.physics_ = nullptr;
    MarkDirty();
}

void PhysicsWorld::Register(RigidBody& b) {
    if (b.serial_ == 0) b.serial_ = nextSerial_++;
    b.physics_ = this;
    bodies_.push_back(&b);
    MarkDirty();
}

void PhysicsWorld::Unregister(RigidBody& b) {
    if (b.body_ && b.body_->isInWorld()) bullet_->world.removeRigidBody(b.body_.get());
    std::erase(bodies_, &b);
    b.physics_ = nullptr;
    MarkDirty();
}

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

// ---- building Bullet's objects ---------------------------------------------------------------

void PhysicsWorld::Refresh() {
    if (dirty_) Rebuild();
}

void PhysicsWorld::Rebuild() {
    auto& bw = bullet_->world;
    for (auto& v : volumes_) bw.removeCollisionObject(v->object.get());
    volumes_.clear();
    for (auto* b : bodies_) {
        if (b->body_->isInWorld()) bw.removeRigidBody(b->body_.get());
        while (b->shape_->getNumChildShapes() > 0) b->shape_->removeChildShapeByIndex(b->shape_->getNumChildShapes() - 1);
    }
    bullet_->bodyVolumes.clear();

    std::unordered_map<RigidBody*, Volume*> compound;
    for (auto* b : bodies_) {
        auto v = std::make_unique<Volume>();
        v->body = b;
        v->layer = b->Object().Layer();
        compound[b] = v.get();
        b->body_->setUserPointer(v.get());
        bullet_->bodyVolumes.push_back(std::move(v));
    }

    for (auto* c : colliders_) {
        RigidBody* body = c->AttachedBody();
        if (body && body->physics_ != this) body = nullptr;
        std::unique_ptr<btCollisionShape> shape = c->CreateShape(c->Object().LossyScale());
        if (!shape) {
            Log("physics: " + c->TypeName() + " on '" + c->Object().Name() + "' has no usable shape; skipped");
            continue;
        }
        if (body && !c->IsTrigger() && c->CanMove()) {
            Volume* v = compound[body];
            const btTransform local = BodyFrame(*body).inverse() * ColliderFrame(*c);
            body->shape_->addChildShape(local, shape.get());
            v->parts.push_back(c);
            v->shapes.push_back(std::move(shape));
            continue;
        }
        if (body && !c->IsTrigger())
            Log("physics: " + c->TypeName() + " on '" + c->Object().Name() + "' cannot move with a body; it stays static");
        auto v = std::make_unique<Volume>();
        v->collider = c;
        v->trigger = c->IsTrigger();
        v->body = v->trigger ? body : nullptr;
        v->layer = c->Object().Layer();
        v->object = std::make_unique<btCollisionObject>();
        v->object->setCollisionShape(shape.get());
        v->shapes.push_back(std::move(shape));
        if (v->trigger) {
            // Kinematic and awake, so that the dispatcher tests it against sleeping bodies too.
            v->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
            v->object->setActivationState(DISABLE_DEACTIVATION);
        } else {
            v->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        }
        v->object->setWorldTransform(ColliderFrame(*c));
        v->lastPosition = c->Object().Position();
        v->lastRotation = c->Object().Rotation();
        v->placed = true;
        v->object->setUserPointer(v.get());
        bw.addCollisionObject(v->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        volumes_.push_back(std::move(v));
    }

    for (auto* b : bodies_) {
        b->shape_->recalculateLocalAabb();
        b->ApplyMassAndFlags();
        const btTransform frame = BodyFrame(*b);
        b->body_->setWorldTransform(frame);
        b->body_->setInterpolationWorldTransform(frame);
        b->motion_->setWorldTransform(frame);
        b->lastPosition_ = b->Object().Position();
        b->lastRotation_ = b->Object().Rotation();
        bw.addRigidBody(b->body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b->ApplyMassAndFlags();  // adding resets gravity and activation
    }
    dirty_ = false;
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::SyncIn() {
    for (auto* b : bodies_) {
        const GameObject& o = b->Object();
        const Vec3 p = o.Position();
        const Quat q = o.Rotation();
        if (b->kinematic_) {
            b->motion_->setWorldTransform(BodyFrame(*b));  // Bullet derives its velocity from this
        } else if (!SamePose(p, q, b->lastPosition_, b->lastRotation_)) {
            const btTransform frame = BodyFrame(*b);
            b->body_->setWorldTransform(frame);
            b->body_->setInterpolationWorldTransform(frame);
            b->motion_->setWorldTransform(frame);
            b->body_->activate(true);
            bullet_->world.updateSingleAabb(b->body_.get());
        }
        b->lastPosition_ = p;
        b->lastRotation_ = q;
        if (b->constraints_ != RigidbodyConstraints::None) b->ApplyConstraints();
    }
    for (auto& v : volumes_) {
        const GameObject& o = v->collider->Object();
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
        if (b->kinematic_ || !b->body_->isActive()) continue;
        const btTransform& t = b->body_->getWorldTransform();
        GameObject& o = b->Object();
        const Quat rotation = FromBullet(t.getRotation()).Normalized();
        const Vec3 position = FromBullet(t.getOrigin()) - rotation.Rotate(Scale(o.LossyScale(), b->centerOfMass_));
        o.SetPositionAndRotation(position, rotation);
        b->lastPosition_ = o.Position();
        b->lastRotation_ = o.Rotation();
    }
}

void PhysicsWorld::PhysicsStep(World&, float seconds) {
    Refresh();
    SyncIn();
    bullet_->world.stepSimulation(seconds, 0);
    SyncOut();
    ReportOverlaps();
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    auto* v = static_cast<const Volume*>(object->getUserPointer());
    if (!v) return nullptr;
    if (v->collider) return v->collider;
    if (v->parts.empty()) return nullptr;
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < v->parts.size()) return v->parts[static_cast<size_t>(childIndex)];
    return v->parts.front();
}

void PhysicsWorld::ReportOverlaps() {
    std::set<Pair> now;
    btDispatcher& dispatcher = bullet_->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        auto* v0 = static_cast<const Volume*>(m->getBody0()->getUserPointer());
        auto* v1 = static_cast<const Volume*>(m->getBody1()->getUserPointer());
        if (!v0 || !v1 || !(v0->trigger || v1->trigger)) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > 0.0f) continue;
            Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            now.insert(std::minmax(a->serial_, b->serial_));
        }
    }

    std::vector<Pair> exits, enters;
    std::set_difference(overlaps_.begin(), overlaps_.end(), now.begin(), now.end(), std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), overlaps_.begin(), overlaps_.end(), std::back_inserter(enters));
    overlaps_ = now;

    auto pending = std::move(pendingExits_);
    pendingExits_.clear();
    for (auto& [receiver, other] : pending)
        if (receiver && other) Deliver(*receiver, *other, 2);
    auto both = [this](const Pair& p, int kind) {
        auto a = bullet_->bySerial.find(p.first), b = bullet_->bySerial.find(p.second);
        if (a == bullet_->bySerial.end() || b == bullet_->bySerial.end()) return;
        Ref<Collider> ra = RefTo(a->second), rb = RefTo(b->second);  // a callback may destroy either
        if (ra && rb) Deliver(*ra, *rb, kind);
        if (ra && rb) Deliver(*rb, *ra, kind);
    };
    for (const auto& p : exits) both(p, 2);
    for (const auto& p : enters) both(p, 0);
    for (const auto& p : now) both(p, 1);
}

void PhysicsWorld::Deliver(Collider& receiver, Collider& other, int kind) {
    GameObject* targets[2] = {&receiver.Object(), nullptr};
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
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    bool includeTriggers;
    int childIndex = -1;
};
}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, bool includeTriggers) {
    Refresh();
    SyncIn();  // objects moved by code since the last step are where their transforms say
    const Vec3 dir = Normalized(direction);
    if (Length(dir) == 0.0f || !(maxDistance > 0.0f)) return false;
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * maxDistance);
    ClosestHit result(from, to, includeTriggers);
    bullet_->world.rayTest(from, to, result);
    if (!result.hasHit()) return false;
    if (hit) {
        hit->collider = ColliderOf(result.m_collisionObject, result.childIndex);
        hit->point = FromBullet(result.m_hitPointWorld);
        hit->normal = FromBullet(result.m_hitNormalWorld);
        hit->distance = result.m_closestHitFraction * maxDistance;
    }
    return true;
}

}  // namespace engine
