#pragma once
// The bus's car controller: the driving physics of VehicleModel on the bus's rigid body, one step
// per physics step, fed by whichever Driver it is given (the player, a script, an autopilot).
//
// The bus object carries a RigidBody, the chassis BoxCollider and this component; Equip adds
// all three with the values of a tuning. The object's origin is the middle of the chassis
// box's bottom face; the centre of mass sits above it.
//
// Each physics step: the driver is asked for its input, the model sets the wheel forces, then
// the physics world steps. The model stands on the rigid body it was built on: when that body
// is destroyed or disabled the model is dropped at once (the read-outs give a bus standing in
// neutral), and a body that is enabled again (or a new one) gets a new model at the next step.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "packages/vehicle/controls_driver_input.h"
#include "packages/vehicle/driver.h"
#include "packages/vehicle/gearbox.h"
#include "packages/vehicle/vehicle_tuning.h"

class btRigidBody;

namespace engine {
class GameObject;
class RigidBody;
}  // namespace engine

namespace vehicle {

class VehicleModel;

class CarController : public engine::Component {
public:
    CarController();
    ~CarController() override;

    VehicleTuning tuning;          // set before the bus is first shown
    engine::Ref<Driver> driver;    // who drives; none, destroyed or disabled: neutral input

    // Adds body, chassis collider and controller for `tuning` to a hidden or new bus object.
    static CarController& Equip(engine::GameObject& bus, const VehicleTuning& tuning);

    bool EngineRunning() const { return engineRunning_; }
    void SetEngineRunning(bool running) { engineRunning_ = running; }
    // The throttle being applied now, 0..1.
    float Throttle() const { return applied_.throttle; }
    // The driver's input of the latest physics step.
    const DriverInput& AppliedInput() const { return applied_; }
    GearSelector Selector() const { return selector_; }
    void SetGearSelector(GearSelector selector) { selector_ = selector; }

    // Puts the bus at a pose, standing still, with its springs settled (a bus put in place).
    void PlaceAt(engine::Vec3 position, engine::Quat rotation);

    float SpeedKmh() const;  // along the bus's forward axis, negative backing up; 0 without a model
    float Rpm() const;       // 0 without a model
    int CurrentGear() const;  // -1 reverse, 0 neutral, 1.. forward
    // The model while the bus has a usable body and has taken part in a physics step since it
    // got it; nullptr otherwise. Keep it no longer than the current frame.
    VehicleModel* Model() const { return HasUsableModel() ? model_.get() : nullptr; }

protected:
    void OnPhysicsStep() override;
    void OnDisabled() override;

private:
    bool EnsureModel();
    // The model exists and its body is still the live, enabled body it was built on.
    bool HasUsableModel() const;
    void DropModelIfUnusable();
    DriverInput AskDriver();

    std::unique_ptr<VehicleModel> model_;
    engine::Ref<engine::RigidBody> body_;  // the body model_ was built on
    const btRigidBody* chassis_ = nullptr;  // its Bullet body then; compared, never read through
    DriverInput applied_;
    GearSelector selector_ = GearSelector::Drive;
    bool engineRunning_ = true;
};

}  // namespace vehicle
