#pragma once
// The bus as Bullet drives it: a raycast vehicle on the chassis body with four wheels, an engine
// with a torque curve, the gearbox, brakes and speed-dependent steering. Call Step once per
// fixed physics step, before the world steps; read the results after it.
//
// Wheels: 0 front left, 1 front right, 2 rear left, 3 rear right. Chassis frame: x right, y up,
// z forward, origin at the centre of mass.
#include <memory>

#include "packages/vehicle/gearbox.h"
#include "packages/vehicle/skip_trigger_raycaster.h"
#include "packages/vehicle/vehicle_tuning.h"

class btDiscreteDynamicsWorld;
class btRaycastVehicle;
class btRigidBody;

namespace vehicle {

class VehicleModel {
public:
    static constexpr int kWheelCount = 4;

    // Adds the vehicle to `world` as an action; `chassis` (already in the world, with the tuned
    // mass) is kept awake. Both must outlive the model.
    VehicleModel(btDiscreteDynamicsWorld& world, btRigidBody& chassis, const VehicleTuning& tuning);
    // Takes the vehicle out of the world.
    ~VehicleModel();
    VehicleModel(const VehicleModel&) = delete;
    VehicleModel& operator=(const VehicleModel&) = delete;

    // --- Driver inputs (clamped; NaN reads as 0)
    // Engine on or off (a new model's engine runs); off gives no drive and lets the rpm fall to 0.
    void SetEngineRunning(bool running);
    // Accelerator 0..1. Against the direction of travel (D rolling back, R rolling forward) it
    // brakes until the bus stops, then drives the chosen way.
    void SetThrottle(float throttle);
    // Brake pedal 0..1; any brake takes the drive away.
    void SetBrake(float brake);
    // −1 full left .. 1 full right; the wheels follow at the tuned steering rate.
    void SetSteering(float steering);
    // Rear-wheel parking brake; it takes the drive away too.
    void SetHandbrake(bool engaged);
    // The D/N/R lever; a new model stands in N.
    void SetGearSelector(GearSelector selector);

    // --- Read-outs
    bool EngineRunning() const { return engineRunning_; }
    float Throttle() const { return throttle_; }     // 0..1
    float Brake() const { return brake_; }           // 0..1, the pedal
    float Steering() const { return steering_; }     // −1..1, the input
    bool Handbrake() const { return handbrake_; }
    GearSelector Selector() const { return gearbox_.Selector(); }
    // Speed along the bus's forward axis, km/h (negative when backing up).
    float SpeedKmh() const;
    // Engine speed, rpm: idle at a standstill in gear, past redline only when the wheels drive it.
    float Rpm() const { return rpm_; }
    // −1 reverse, 0 neutral, 1.. forward.
    int CurrentGear() const { return gearbox_.Gear(); }
    bool IsShifting() const { return gearbox_.IsShifting(); }
    // Wheels whose suspension ray found ground in the last world step (0..4).
    int WheelsOnGround() const;
    // The brakes act (pedal, or throttle against the direction of travel): brake lights on.
    bool Braking() const { return braking_; }
    // Hill hold: standing in D or R with the engine running, the bus is held where it stands,
    // as a city bus's stop brake holds it, until it drives off (the throttle) or the pedal brake
    // holds it instead. It never holds in N, with the engine off or against the drive: the
    // throttle drives as on the flat, while the hold keeps the slope from pulling the bus back.
    bool HillHolding() const { return hillHolding_; }
    // Angle of the front wheels, degrees (positive to the right).
    float SteerAngleDeg() const { return steerAngleDeg_; }
    // Wheel `wheel`'s pose in the world for drawing, spin and steering included (identity for
    // an index outside 0..3).
    btTransform WheelTransform(int wheel);
    // How far wheel `wheel` has turned about its axle from the road it rolled over, radians,
    // growing as the bus drives forward, kept within −π..π (0 for an index outside 0..3).
    float WheelSpinRadians(int wheel) const;
    // The length of wheel `wheel`'s spring now, metres: from its connection point down to the
    // hub (the rest length for an index outside 0..3).
    float WheelSuspensionLength(int wheel) const;
    const VehicleTuning& Tuning() const { return tuning_; }
    const Gearbox& GetGearbox() const { return gearbox_; }
    // Bullet's vehicle, for debug drawing and resetting the suspension after a teleport.
    btRaycastVehicle& Bullet() { return *vehicle_; }

    // Sets the wheel forces for the next world step of `seconds`.
    void Step(float seconds);

private:
    float GroundSpeedKmh() const;
    float DriveForceN(float drive, float speedKmh) const;
    void UpdateRpm(float seconds, float wheelRpm);
    void UpdateSteering(float seconds, float speedKmh);
    // Cancels the slope's pull on a standing bus when `capacity` newtons of brake can.
    void HoldStill(float capacity);
    void ApplyAirDrag();

    btDiscreteDynamicsWorld& world_;
    btRigidBody& chassis_;
    VehicleTuning tuning_;
    Gearbox gearbox_;
    SkipTriggerRaycaster raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;

    bool engineRunning_ = true;
    float throttle_ = 0.0f;
    float brake_ = 0.0f;
    float steering_ = 0.0f;
    bool handbrake_ = false;

    float rpm_ = 0.0f;
    float steerPosition_ = 0.0f;  // −1..1, where the wheels are now
    float steerAngleDeg_ = 0.0f;
    bool braking_ = false;
    bool hillHolding_ = false;
};

}  // namespace vehicle
