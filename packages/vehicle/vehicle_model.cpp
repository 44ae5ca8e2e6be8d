#include "packages/vehicle/vehicle_model.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

constexpr float kGravity = 9.81f;              // m/s²
constexpr float kAirDensity = 1.225f;          // kg/m³
constexpr float kPi = 3.14159265358979323846f;
constexpr float kKmhPerMps = 3.6f;
// Throttle against the direction of travel brakes once the bus rolls faster than this, km/h.
constexpr float kDirectionChangeKmh = 0.5f;
// Engine force fades to nothing over this much below the top speed, km/h.
constexpr float kTopSpeedFadeKmh = 2.0f;
// Below this the brakes hold the bus still rather than slow it down, km/h.
constexpr float kHoldBelowKmh = 0.3f;
// Engine braking builds up over this much above idle, rpm.
constexpr float kEngineBrakeFadeRpm = 200.0f;
// How fast a free engine (neutral, clutch open) follows the pedal, rpm per second.
constexpr float kFreeRevRate = 3000.0f;

float ClampInput(float v, float lo, float hi) { return std::isnan(v) ? 0.0f : std::clamp(v, lo, hi); }

float MoveTowards(float from, float to, float maxStep) {
    if (std::abs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

btVector3 ToBullet(engine::Vec3 v) { return {v.x, v.y, v.z}; }

btRaycastVehicle::btVehicleTuning BulletTuning(const VehicleTuning& t) {
    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = t.suspensionStiffness;
    bt.m_suspensionCompression = t.suspensionCompressionDamping;
    bt.m_suspensionDamping = t.suspensionRelaxationDamping;
    bt.m_maxSuspensionTravelCm = t.suspensionTravel * 100.0f;
    bt.m_frictionSlip = t.frictionSlip;
    bt.m_maxSuspensionForce = t.MaxSuspensionForceN();
    return bt;
}

}  // namespace

VehicleModel::VehicleModel(btDiscreteDynamicsWorld& world, btRigidBody& chassis, const VehicleTuning& tuning)
    : world_(world), chassis_(chassis), tuning_(tuning), gearbox_(tuning.gearbox), raycaster_(world, chassis) {
    const btRaycastVehicle::btVehicleTuning bt = BulletTuning(tuning_);
    vehicle_ = std::make_unique<btRaycastVehicle>(bt, &chassis_, &raycaster_);
    vehicle_->setCoordinateSystem(0, 1, 2);
    // Bullet's forward is up × axle, so an axle along −x makes +z forward.
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    for (int i = 0; i < kWheelCount; ++i) {
        btWheelInfo& wheel = vehicle_->addWheel(ToBullet(tuning_.WheelConnectionPoint(i)), down, axle,
                                                tuning_.suspensionRestLength, tuning_.wheelRadius, bt, i < 2);
        wheel.m_rollInfluence = tuning_.rollInfluence;
    }
    // A sleeping chassis would ignore the wheels' impulses.
    chassis_.setActivationState(DISABLE_DEACTIVATION);
    world_.addAction(vehicle_.get());
}

VehicleModel::~VehicleModel() { world_.removeAction(vehicle_.get()); }

void VehicleModel::SetEngineRunning(bool running) { engineRunning_ = running; }
void VehicleModel::SetThrottle(float throttle) { throttle_ = ClampInput(throttle, 0.0f, 1.0f); }
void VehicleModel::SetBrake(float brake) { brake_ = ClampInput(brake, 0.0f, 1.0f); }
void VehicleModel::SetSteering(float steering) { steering_ = ClampInput(steering, -1.0f, 1.0f); }
void VehicleModel::SetHandbrake(bool engaged) { handbrake_ = engaged; }
void VehicleModel::SetGearSelector(GearSelector selector) { gearbox_.Select(selector); }

float VehicleModel::SpeedKmh() const {
    const btVector3 forward = chassis_.getWorldTransform().getBasis().getColumn(2);
    return forward.dot(chassis_.getLinearVelocity()) * kKmhPerMps;
}

// The springs' push arrives after gravity within a step, so between steps a resting body still
// shows g·step upwards; only the part along the ground says whether the bus moves.
float VehicleModel::GroundSpeedKmh() const {
    const btVector3 up = chassis_.getWorldTransform().getBasis().getColumn(1);
    const btVector3 v = chassis_.getLinearVelocity();
    return (v - up * v.dot(up)).length() * kKmhPerMps;
}

int VehicleModel::WheelsOnGround() const {
    int count = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) count += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    return count;
}

btTransform VehicleModel::WheelTransform(int wheel) {
    if (wheel < 0 || wheel >= vehicle_->getNumWheels()) return btTransform::getIdentity();
    vehicle_->updateWheelTransform(wheel, true);
    return vehicle_->getWheelTransformWS(wheel);
}

float VehicleModel::WheelSpinRadians(int wheel) const {
    if (wheel < 0 || wheel >= vehicle_->getNumWheels()) return 0.0f;
    // Bullet adds each step's roll to the angle without end; it is left alone, as the wheel's
    // frame it builds from it feeds the friction, and only its place on the circle is drawn.
    return std::remainder(vehicle_->getWheelInfo(wheel).m_rotation, 2.0f * kPi);
}

float VehicleModel::WheelSuspensionLength(int wheel) const {
    if (wheel < 0 || wheel >= vehicle_->getNumWheels()) return tuning_.suspensionRestLength;
    return vehicle_->getWheelInfo(wheel).m_raycastInfo.m_suspensionLength;
}

void VehicleModel::Step(float seconds) {
    if (!(seconds > 0.0f)) return;
    const float speedKmh = SpeedKmh();
    const float wheelRpm = speedKmh / kKmhPerMps / tuning_.wheelRadius * 60.0f / (2.0f * kPi);
    gearbox_.Update(seconds, wheelRpm);
    UpdateRpm(seconds, wheelRpm);
    UpdateSteering(seconds, speedKmh);

    // Players expect the accelerator to stop a bus rolling the wrong way before it drives.
    const GearSelector selector = gearbox_.Selector();
    const bool againstTravel = engineRunning_ && ((selector == GearSelector::Drive && speedKmh < -kDirectionChangeKmh) ||
                                                  (selector == GearSelector::Reverse && speedKmh > kDirectionChangeKmh));
    const float serviceBrake = std::max(brake_, againstTravel ? throttle_ : 0.0f);
    braking_ = serviceBrake > 0.0f;

    const bool inGear = engineRunning_ && gearbox_.Engaged();
    const float drive = inGear && !braking_ && !handbrake_ ? throttle_ : 0.0f;
    const float driveForce = drive > 0.0f ? DriveForceN(drive, speedKmh) : 0.0f;
    // A closed throttle in gear holds the bus back through the driven wheels, once the wheels
    // turn the engine faster than idle (below that the clutch slips).
    const float overrun = std::clamp((gearbox_.EngineRpmAt(wheelRpm) - tuning_.idleRpm) / kEngineBrakeFadeRpm, 0.0f, 1.0f);
    const float engineBrakeForce = inGear && drive == 0.0f ? overrun * tuning_.engineBrakeTorqueNm * std::abs(gearbox_.Ratio()) *
                                                                 tuning_.drivetrainEfficiency / tuning_.wheelRadius
                                                           : 0.0f;
    const float rollingForce = tuning_.rollingResistance * tuning_.massKg * kGravity;
    const float drivenWheels = static_cast<float>(tuning_.DriveWheelCount());

    // Hill hold: a standing bus in D or R stays put. Without throttle the service brakes clamp
    // (so no creep is left either); with it only the slope's pull is taken away until the bus
    // moves, so pulling away uphill never starts with a roll back.
    const bool standing = GroundSpeedKmh() < kHoldBelowKmh;
    hillHolding_ = standing && engineRunning_ && selector != GearSelector::Neutral && !braking_ && !handbrake_;
    const float holdBrake = hillHolding_ && drive == 0.0f ? 1.0f : 0.0f;

    for (int i = 0; i < kWheelCount; ++i) {
        const bool driven = tuning_.IsDriven(i);
        const float engineForce = driven ? driveForce / drivenWheels : 0.0f;
        float brakeForce = (std::max(serviceBrake, holdBrake) * tuning_.maxBrakeForceN + rollingForce) / kWheelCount;
        if (driven) brakeForce += engineBrakeForce / drivenWheels;
        if (handbrake_ && i >= 2) brakeForce += tuning_.handbrakeForceN / 2.0f;
        vehicle_->applyEngineForce(engineForce, i);
        // Bullet ignores the brake of a wheel with engine force; its brake is an impulse per step.
        vehicle_->setBrake(engineForce != 0.0f ? 0.0f : brakeForce * seconds, i);
    }
    if (standing) {
        float onGround = 0.0f, rearOnGround = 0.0f;
        for (int i = 0; i < kWheelCount; ++i) {
            if (!vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) continue;
            onGround += 1.0f;
            rearOnGround += i >= 2 ? 1.0f : 0.0f;
        }
        const float pedal = hillHolding_ ? 1.0f : serviceBrake;
        HoldStill(pedal * tuning_.maxBrakeForceN * onGround / kWheelCount +
                  (handbrake_ ? tuning_.handbrakeForceN * rearOnGround / 2.0f : 0.0f));
    }
    ApplyAirDrag();
}

float VehicleModel::DriveForceN(float drive, float speedKmh) const {
    const float ratio = gearbox_.Ratio();
    const float torque = tuning_.TorqueAt(std::max(rpm_, tuning_.idleRpm)) * drive;
    const float force = torque * ratio * tuning_.drivetrainEfficiency / tuning_.wheelRadius;
    const bool forwards = ratio > 0.0f;
    const float limit = forwards ? tuning_.topSpeedKmh : tuning_.reverseTopSpeedKmh;
    const float speedThatWay = forwards ? speedKmh : -speedKmh;
    return force * std::clamp((limit - speedThatWay) / kTopSpeedFadeKmh, 0.0f, 1.0f);
}

void VehicleModel::UpdateRpm(float seconds, float wheelRpm) {
    if (!engineRunning_) {
        rpm_ = MoveTowards(rpm_, 0.0f, kFreeRevRate * seconds);
        return;
    }
    const float wheelDriven = std::max(tuning_.idleRpm, gearbox_.EngineRpmAt(wheelRpm));
    if (gearbox_.Engaged()) {
        rpm_ = wheelDriven;  // clutch closed: the engine turns with the wheels, slipping below idle
        return;
    }
    const float target = gearbox_.IsShifting() ? wheelDriven : tuning_.idleRpm + throttle_ * (tuning_.redlineRpm - tuning_.idleRpm);
    rpm_ = MoveTowards(rpm_, target, kFreeRevRate * seconds);
}

void VehicleModel::UpdateSteering(float seconds, float speedKmh) {
    steerPosition_ = MoveTowards(steerPosition_, steering_, tuning_.steeringRate * seconds);
    steerAngleDeg_ = steerPosition_ * tuning_.SteerLimitDeg(speedKmh);
    const float radians = steerAngleDeg_ * kPi / 180.0f;
    vehicle_->setSteeringValue(radians, 0);
    vehicle_->setSteeringValue(radians, 1);
}

// Bullet's brake takes away velocity after gravity has already moved the body, so a braked bus
// on a slope would creep by g·sin(slope)·step every step. Standing brakes are static friction:
// they cancel the downhill pull outright, as long as they are strong enough to.
void VehicleModel::HoldStill(float capacity) {
    btVector3 normal(0, 0, 0);
    for (int i = 0; i < kWheelCount; ++i) {
        const btWheelInfo::RaycastInfo& ray = vehicle_->getWheelInfo(i).m_raycastInfo;
        if (ray.m_isInContact) normal += ray.m_contactNormalWS;
    }
    if (capacity <= 0.0f || chassis_.getInvMass() <= 0.0f || normal.length2() < 1e-6f) return;
    normal.normalize();
    const btVector3 gravity = chassis_.getGravity();
    const btVector3 pull = (gravity - normal * gravity.dot(normal)) / chassis_.getInvMass();
    if (pull.length() <= capacity) chassis_.applyCentralForce(-pull);
}

void VehicleModel::ApplyAirDrag() {
    const btVector3 velocity = chassis_.getLinearVelocity();
    const float speed = velocity.length();
    if (speed < 1e-3f) return;
    chassis_.applyCentralForce(velocity * (-0.5f * kAirDensity * tuning_.dragArea * speed));
}

}  // namespace vehicle
