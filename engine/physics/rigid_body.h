#pragma once
// A body moved by the physics simulation (or, when kinematic, by its transform). Its shape is
// the compound of the non-trigger colliders on its object and below it.
// A static body never moves: it gathers the solid colliders below it (a town's buildings, a
// wood's trunks) into one collision object of the static world instead of one each, so that
// Bullet keeps one bounding box for them and finds the pieces near a car in the compound's own
// tree. It meets what the static world meets (bodies), not the unowned trigger volumes.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btRigidBody;
class btCompoundShape;
struct btDefaultMotionState;

namespace engine {

class PhysicsWorld;
struct PhysicsVolume;

// Freeze flags, as bits.
namespace RigidbodyConstraints {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t FreezePositionX = 2;
inline constexpr uint32_t FreezePositionY = 4;
inline constexpr uint32_t FreezePositionZ = 8;
inline constexpr uint32_t FreezeRotationX = 16;
inline constexpr uint32_t FreezeRotationY = 32;
inline constexpr uint32_t FreezeRotationZ = 64;
inline constexpr uint32_t FreezePosition = 14;
inline constexpr uint32_t FreezeRotation = 112;
inline constexpr uint32_t FreezeAll = 126;
}  // namespace RigidbodyConstraints

class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float Mass() const { return mass_; }
    void SetMass(float kilograms);
    bool IsKinematic() const { return kinematic_; }
    // A kinematic body follows its transform and pushes others without being pushed.
    void SetKinematic(bool kinematic);
    bool IsStatic() const { return static_; }
    // Static: mass, velocities and forces are ignored; moved by code, it is put there (no push).
    void SetStatic(bool isStatic);
    uint32_t Constraints() const { return constraints_; }
    // Frozen axes get no motion from physics; their velocity is cleared.
    void SetConstraints(uint32_t flags);
    // Centre of mass in the object's local space (metres).
    Vec3 CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(Vec3 local);
    void SetDamping(float linear, float angular);

    Vec3 Velocity() const;  // m/s, world space
    void SetVelocity(Vec3 metresPerSecond);
    Vec3 AngularVelocity() const;  // rad/s, world space
    void SetAngularVelocity(Vec3 radiansPerSecond);
    void AddForce(Vec3 newtons);
    void AddForceAtPosition(Vec3 newtons, Vec3 worldPoint);
    void AddTorque(Vec3 newtonMetres);
    // Keeps the body awake (vehicles, traffic): a sleeping body takes no forces until woken.
    void SetNeverSleep(bool neverSleep);

    // The Bullet body while this component is enabled; for packages that drive it directly.
    btRigidBody* Bullet() const { return body_.get(); }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld;
    void ApplyMassAndFlags();
    void ApplyConstraints();

    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<btDefaultMotionState> motion_;
    std::unique_ptr<btCompoundShape> shape_;
    std::unique_ptr<btRigidBody> body_;
    float mass_ = 1.0f;
    float linearDamping_ = 0.0f, angularDamping_ = 0.05f;
    bool kinematic_ = false;
    bool static_ = false;
    bool neverSleep_ = false;
    uint32_t constraints_ = RigidbodyConstraints::None;
    Vec3 centerOfMass_{};
    Vec3 lastPosition_{};   // the object's pose as this body last wrote or read it
    Quat lastRotation_{};
    uint64_t serial_ = 0;
    PhysicsVolume* volume_ = nullptr;  // its compound's record while registered
    bool pending_ = false;             // waits to be (re)added or updated at the next refresh
};

}  // namespace engine
