#pragma once
// The bus's car controller: the driving physics of VehicleModel on the bus's rigid body, fed by
// the player's controls (or by SetInputs for an autopilot), one step per physics step.
//
// The bus object carries a RigidBody, the chassis BoxCollider and this component; Equip adds
// all three with the values of a tuning. The object's origin is the middle of the chassis
// box's bottom face; the centre of mass sits above it.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "packages/vehicle/controls_driver_input.h"
#include "packages/vehicle/gearbox.h"
#include "packages/vehicle/vehicle_tuning.h"

namespace engine {
class GameObject;
}

namespace vehicle {

class MobileControls;
class VehicleModel;

class CarController : public engine::Component {
public:
    CarController();
    ~CarController() override;

    VehicleTuning tuning;                  // set before the bus is first shown
    engine::Ref<MobileControls> controls;  // the player's controls; empty: SetInputs drives

    // Adds body, chassis collider and controller for `tuning` to a hidden or new bus object.
    static CarController& Equip(engine::GameObject& bus, const VehicleTuning& tuning);

    bool EngineRunning() const { return engineRunning_; }
    void SetEngineRunning(bool running) { engineRunning_ = running; }
    // The throttle being applied now, 0..1.
    float Throttle() const { return applied_.throttle; }
    const DriverInput& AppliedInput() const { return applied_; }
    // The inputs used while no controls are set (autopilot, tests).
    void SetInputs(const DriverInput& input) { manual_ = input; }
    GearSelector Selector() const { return selector_; }
    void SetGearSelector(GearSelector selector) { selector_ = selector; }

    // Puts the bus at a pose, standing still, with its springs settled (a bus put in place).
    void PlaceAt(engine::Vec3 position, engine::Quat rotation);

    float SpeedKmh() const;  // along the bus's forward axis, negative backing up
    float Rpm() const;
    int CurrentGear() const;  // -1 reverse, 0 neutral, 1.. forward
    // The model once the bus has taken part in a physics step; nullptr before.
    VehicleModel* Model() const { return model_.get(); }

protected:
    void OnPhysicsStep() override;
    void OnDisabled() override;

private:
    bool EnsureModel();

    std::unique_ptr<VehicleModel> model_;
    DriverInput manual_;
    DriverInput applied_;
    GearSelector selector_ = GearSelector::Drive;
    bool engineRunning_ = true;
};

}  // namespace vehicle
