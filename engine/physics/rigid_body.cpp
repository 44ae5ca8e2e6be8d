/*
 * Wraps one Bullet rigid body around a compound shape that starts empty. Setters keep the wanted
 * values in the component, so they can be set before a body exists. Mass and sleep changes reach
 * Bullet through ApplyMassAndFlags while the body is registered; role and centre of mass changes
 * go through PhysicsWorld. Velocities and forces are not stored here, so calls made before the
 * first enable are lost.
 */
#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"

namespace engine {

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    // Bullet's world refers to the body by raw pointer, so it must leave before the members are
    // freed.
    if (physics_) physics_->Unregister(*this);
}

void RigidBody::OnEnabled() {
    auto* physics = GetWorld().Service<PhysicsWorld>();
    if (!physics) {
        Log("physics: rigid body on '" + Object().Name() + "' has no physics world to join");
        return;
    }
    // Built on the first enable and reused if still there. No inertia is passed, as the compound
    // has no children yet; ApplyMassAndFlags works it out later.
    if (!body_) {
        motion_ = std::make_unique<btDefaultMotionState>();
        shape_ = std::make_unique<btCompoundShape>();
        body_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass_, motion_.get(), shape_.get()));
    }
    physics->Register(*this);
}

void RigidBody::OnDisabled() {
    if (physics_) physics_->Unregister(*this);
}

void RigidBody::SetMass(float kilograms) {
    // Bullet reads mass 0 as immovable, so zero, negative and NaN values become 0.001.
    mass_ = kilograms > 0.0f ? kilograms : 0.001f;
    if (physics_) ApplyMassAndFlags();
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    if (physics_) physics_->BodyRoleChanged(*this);  // re-added with its new role before the next step
}

void RigidBody::SetStatic(bool isStatic) {
    if (static_ == isStatic) return;
    static_ = isStatic;
    if (physics_) physics_->BodyRoleChanged(*this);  // Bullet keeps static bodies apart: re-added
}

void RigidBody::SetConstraints(uint32_t flags) {
    // Drops unknown bits: 3 & 126 leaves 2, FreezePositionX.
    constraints_ = flags & RigidbodyConstraints::FreezeAll;
    if (body_) ApplyConstraints();
}

void RigidBody::SetCenterOfMass(Vec3 local) {
    centerOfMass_ = local;
    if (physics_) physics_->BodyFrameChanged(*this);
}

void RigidBody::SetDamping(float linear, float angular) {
    linearDamping_ = linear;
    angularDamping_ = angular;
    if (body_) body_->setDamping(linear, angular);
}

void RigidBody::SetNeverSleep(bool neverSleep) {
    neverSleep_ = neverSleep;
    if (physics_) ApplyMassAndFlags();
}

// Needs body_ and shape_. Static wins when kinematic is set too.
void RigidBody::ApplyMassAndFlags() {
    int flags = body_->getCollisionFlags();
    if (static_) {
        body_->setMassProps(0.0f, btVector3(0, 0, 0));
        body_->setCollisionFlags((flags | btCollisionObject::CF_STATIC_OBJECT) & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        // Forced, because plain setActivationState cannot leave DISABLE_DEACTIVATION, which a
        // kinematic or never-sleeping body had.
        body_->forceActivationState(ACTIVE_TAG);
    } else if (kinematic_) {
        body_->setMassProps(0.0f, btVector3(0, 0, 0));
        // setMassProps with mass 0 marks the body static, so the flags must be written after it.
        body_->setCollisionFlags((flags | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT);
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // An empty compound has no extent to derive inertia from; Bullet would take zero inertia
        // as unable to turn.
        btVector3 inertia(1, 1, 1);
        if (shape_->getNumChildShapes() > 0) shape_->calculateLocalInertia(mass_, inertia);
        body_->setMassProps(mass_, inertia);
        body_->setCollisionFlags(flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        body_->forceActivationState(neverSleep_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        body_->setDeactivationTime(0.0f);  // awake for a full sleep delay, not put back to sleep at once
        // Bullet stores gravity as mass times acceleration, so this follows setMassProps.
        if (physics_) body_->setGravity(physics_->Bullet().getGravity());
    }
    body_->setDamping(linearDamping_, angularDamping_);
    body_->updateInertiaTensor();
    ApplyConstraints();
}

void RigidBody::ApplyConstraints() {
    using namespace RigidbodyConstraints;
    const uint32_t f = constraints_;
    // A factor of 0 blocks an axis: flags 10 (X and Z) give (0, 1, 0).
    const btVector3 linear(f & FreezePositionX ? 0.f : 1.f, f & FreezePositionY ? 0.f : 1.f, f & FreezePositionZ ? 0.f : 1.f);
    const btVector3 angular(f & FreezeRotationX ? 0.f : 1.f, f & FreezeRotationY ? 0.f : 1.f, f & FreezeRotationZ ? 0.f : 1.f);
    body_->setLinearFactor(linear);
    body_->setAngularFactor(angular);
    // Bullet's factors stop new impulses only; a frozen axis must also stop moving.
    body_->setLinearVelocity(body_->getLinearVelocity() * linear);
    body_->setAngularVelocity(body_->getAngularVelocity() * angular);
}

Vec3 RigidBody::Velocity() const { return body_ ? FromBullet(body_->getLinearVelocity()) : Vec3{}; }

void RigidBody::SetVelocity(Vec3 v) {
    if (!body_ || kinematic_ || static_) return;
    // The factor keeps frozen axes at zero, since setLinearVelocity does not apply it.
    body_->setLinearVelocity(ToBullet(v) * body_->getLinearFactor());
    body_->activate(true);
}

Vec3 RigidBody::AngularVelocity() const { return body_ ? FromBullet(body_->getAngularVelocity()) : Vec3{}; }

void RigidBody::SetAngularVelocity(Vec3 w) {
    if (!body_ || kinematic_ || static_) return;
    body_->setAngularVelocity(ToBullet(w) * body_->getAngularFactor());
    body_->activate(true);
}

void RigidBody::AddForce(Vec3 f) {
    if (!body_ || kinematic_ || static_) return;
    // Bullet clears forces after stepping, so a lasting push must be added again for each step.
    body_->applyCentralForce(ToBullet(f));
    body_->activate(true);
}

void RigidBody::AddForceAtPosition(Vec3 f, Vec3 worldPoint) {
    if (!body_ || kinematic_ || static_) return;
    // Bullet wants the arm from the centre of mass in world axes: point (0, 0, 5) with centre (0,
    // 0, 3) gives (0, 0, 2), so 10 N up adds torque (-20, 0, 0).
    body_->applyForce(ToBullet(f), ToBullet(worldPoint) - body_->getCenterOfMassPosition());
    body_->activate(true);
}

void RigidBody::AddTorque(Vec3 t) {
    if (!body_ || kinematic_ || static_) return;
    body_->applyTorque(ToBullet(t));
    body_->activate(true);
}

}  // namespace engine
