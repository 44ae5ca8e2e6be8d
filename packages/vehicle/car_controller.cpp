/*
 * Fits a bus with its physics parts and, on each physics step, turns a driver's input into forces
 * on a vehicle model built on the bus's rigid body. The model is created lazily by the step
 * itself, so a bus that has not stepped yet has none. Since the body can vanish or be replaced
 * between calls, the step, the placing and the read-outs first check that the model still matches
 * it. Lever and engine state live in the controller, not the model, and so survive a rebuild.
 */
#include "packages/vehicle/car_controller.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/vehicle_model.h"

namespace vehicle {

CarController::CarController() = default;
CarController::~CarController() = default;

CarController& CarController::Equip(engine::GameObject& bus, const VehicleTuning& tuning) {
    const engine::Vec3 centreOfMass{0.0f, tuning.centreOfMassHeight, 0.0f};
    auto& body = bus.AddComponent<engine::RigidBody>();
    body.SetMass(tuning.massKg);
    body.SetCenterOfMass(centreOfMass);
    body.SetNeverSleep(true);
    auto& chassis = bus.AddComponent<engine::BoxCollider>();
    chassis.SetSize(tuning.chassisHalfExtents * 2.0f);
    // The tuning gives the box centre relative to the centre of mass, while the collider wants it
    // relative to the object's origin, hence the sum.
    chassis.SetCenter(centreOfMass + tuning.ChassisBoxCentre());
    auto& controller = bus.AddComponent<CarController>();
    controller.tuning = tuning;
    return controller;
}

bool CarController::HasUsableModel() const {
    if (!model_) return false;
    const engine::RigidBody* body = body_.Get();  // nullptr once destroyed, before it is freed
    // The order matters: chassis_ may point to a freed Bullet body, so it is only dereferenced
    // once it has proved equal to the live body's pointer.
    return body && body->IsActiveAndEnabled() && body->Bullet() == chassis_ && chassis_->isInWorld();
}

void CarController::DropModelIfUnusable() {
    if (model_ && !HasUsableModel()) {
        model_.reset();  // takes the wheels out of Bullet's world; never touches the old body
        body_.Reset();
        chassis_ = nullptr;
    }
}

// Returns true with a model ready to step. On false nothing has been built, and the next physics
// step tries again.
bool CarController::EnsureModel() {
    DropModelIfUnusable();
    if (model_) return true;
    auto* body = Object().GetComponent<engine::RigidBody>();
    auto* physics = GetWorld().Service<engine::PhysicsWorld>();
    if (!body || !body->IsActiveAndEnabled() || !physics || !body->Bullet()) return false;
    physics->Refresh();  // the chassis must be in Bullet's world before wheels are fitted
    if (!body->Bullet()->isInWorld()) return false;
    if (auto problems = tuning.Validate(); !problems.empty()) {
        engine::Log("car controller: '" + Object().Name() + "' has an unusable tuning: " + problems.front());
        return false;
    }
    model_ = std::make_unique<VehicleModel>(physics->Bullet(), *body->Bullet(), tuning);
    body_ = engine::RefTo(body);
    chassis_ = body->Bullet();
    return true;
}

// Call only while model_ exists, as the speed is read from it. Without an active driver the result
// is a default DriverInput.
DriverInput CarController::AskDriver() {
    Driver* d = driver.Get();
    if (!d || !d->IsActiveAndEnabled()) return {};
    const engine::GameObject& bus = Object();
    return d->Drive(DriveStep{*this, bus.Position(), bus.Rotation(), model_->SpeedKmh(),
                              GetWorld().GetTime().deltaSeconds});
}

void CarController::OnPhysicsStep() {
    if (!EnsureModel()) return;
    applied_ = AskDriver();
    DropModelIfUnusable();  // a driver may hide the bus or take its body away while it decides
    if (!model_) return;
    model_->SetEngineRunning(engineRunning_);
    // Read after the driver was asked, so a lever it moved during Drive already counts in this
    // step.
    model_->SetGearSelector(selector_);
    model_->SetThrottle(applied_.throttle);
    model_->SetBrake(applied_.brake);
    model_->SetSteering(applied_.steering);
    model_->SetHandbrake(applied_.handbrake);
    model_->Step(GetWorld().GetTime().deltaSeconds);
}

// Hidden or destroyed, the bus leaves Bullet's world: its wheels go with it.
void CarController::OnDisabled() {
    model_.reset();
    body_.Reset();
    chassis_ = nullptr;
}

void CarController::PlaceAt(engine::Vec3 position, engine::Quat rotation) {
    // Drop a stale model first, so that the suspension reset below cannot reach wheels built on a
    // lost body.
    DropModelIfUnusable();
    Object().SetPositionAndRotation(position, rotation);
    if (auto* body = Object().GetComponent<engine::RigidBody>()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    if (model_) model_->Bullet().resetSuspension();
}

// The read-outs are const, so they report 0 for an unusable model and leave dropping it to the
// next step or placing.
float CarController::SpeedKmh() const { return HasUsableModel() ? model_->SpeedKmh() : 0.0f; }
float CarController::Rpm() const { return HasUsableModel() ? model_->Rpm() : 0.0f; }
int CarController::CurrentGear() const { return HasUsableModel() ? model_->CurrentGear() : 0; }

}  // namespace vehicle
