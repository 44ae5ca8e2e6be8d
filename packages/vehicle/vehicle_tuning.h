#pragma once
// Everything that makes one bus drive the way it does. Plain data; the defaults are a 12 m,
// 11 t city bus; the game's buses are data files (vehicle_presets.h). The chassis frame has its
// origin at the centre of mass, x right, y up, z forward. Units: metres, kilograms, seconds,
// newtons, rpm, km/h and degrees where named.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "packages/vehicle/gearbox.h"

namespace vehicle {

// One point of the engine's full-throttle torque curve.
struct TorquePoint {
    float rpm = 0.0f;       // engine speed, rpm
    float torqueNm = 0.0f;  // torque at the crankshaft, N·m

    bool operator==(const TorquePoint&) const = default;
};

// Which axle the engine turns.
enum class DriveWheels { Rear, Front, All };

struct VehicleTuning {
    // --- Body
    float massKg = 11000.0f;                              // kg
    engine::Vec3 chassisHalfExtents{1.275f, 1.45f, 6.0f};  // collision box half size, m
    float centreOfMassHeight = 0.8f;                      // above the box's bottom face, m

    // --- Wheels (z of an axle is measured from the centre of mass, forward positive)
    float frontAxleZ = 3.3f;             // m
    float rearAxleZ = -2.6f;             // m
    float trackWidth = 2.1f;             // between left and right wheel centres, m
    float wheelRadius = 0.5f;            // m
    float wheelConnectionHeight = 0.3f;  // suspension top above the box's bottom face, m
    DriveWheels driveWheels = DriveWheels::Rear;

    // --- Suspension (Bullet scales stiffness and damping by the chassis mass)
    float suspensionRestLength = 0.35f;          // m
    float suspensionTravel = 0.25f;              // compression allowed below rest length, m
    float suspensionStiffness = 25.0f;           // N/m per kg of bus
    float suspensionCompressionDamping = 3.0f;   // N·s/m per kg while compressing
    float suspensionRelaxationDamping = 5.0f;    // N·s/m per kg while extending
    float maxSuspensionForceRatio = 4.0f;        // strongest spring push per wheel ÷ its share of the weight
    float frictionSlip = 1.1f;                   // tyre grip, about the friction coefficient
    float rollInfluence = 0.6f;                  // 0: tyre forces never lean the body, 1: fully

    // --- Engine and drive
    std::vector<TorquePoint> torqueCurve{{600.0f, 750.0f}, {1000.0f, 1150.0f}, {1400.0f, 1200.0f},
                                         {1900.0f, 1050.0f}, {2300.0f, 800.0f}};
    float idleRpm = 600.0f;                 // rpm
    float redlineRpm = 2300.0f;             // no torque above, rpm
    float drivetrainEfficiency = 0.85f;     // share of engine torque that reaches the wheels
    float engineBrakeTorqueNm = 150.0f;     // drag of the closed throttle in gear, N·m at the crankshaft
    GearboxTuning gearbox;
    float topSpeedKmh = 75.0f;              // engine force fades out over the last 2 km/h
    float reverseTopSpeedKmh = 15.0f;       // km/h

    // --- Brakes (forces at the tyres, all wheels together)
    float maxBrakeForceN = 60000.0f;   // N at full pedal
    float handbrakeForceN = 30000.0f;  // N, rear wheels

    // --- Steering
    // Full lock shrinks with speed so that it asks the tyres for the same sideways pull at every
    // speed: the lock's tangent falls with the square of the speed through
    // (steerReductionSpeedKmh, highSpeedSteerAngleDeg), never above maxSteerAngleDeg.
    float maxSteerAngleDeg = 35.0f;        // front wheels at full lock when slow, degrees
    float highSpeedSteerAngleDeg = 3.0f;   // full lock at steerReductionSpeedKmh, degrees
    float steerReductionSpeedKmh = 80.0f;  // km/h
    float steeringRate = 2.0f;             // how fast the wheels follow the input, full locks per second

    // --- Resistance
    float rollingResistance = 0.01f;  // coefficient: force ÷ weight
    float dragArea = 5.0f;            // drag coefficient × frontal area, m²

    // Every field equal, floats compared exactly.
    bool operator==(const VehicleTuning&) const = default;

    // Nonsense values, one line each, "field: what is wrong" with the field named as in the bus
    // files ("body.mass_kg", vehicle_tuning_fields.h); empty when the bus can drive.
    std::vector<std::string> Validate() const;

    // Full-throttle engine torque at `rpm` (linear between points, flat before the first,
    // 0 above redline), N·m.
    float TorqueAt(float rpm) const;
    // Strongest push of one spring, N (grows with the mass).
    float MaxSuspensionForceN() const;
    // Centre of the collision box in the chassis frame, m.
    engine::Vec3 ChassisBoxCentre() const;
    // Top of wheel `wheel`'s suspension in the chassis frame, m (0 front left, 1 front right,
    // 2 rear left, 3 rear right).
    engine::Vec3 WheelConnectionPoint(int wheel) const;
    // Height of the centre of mass over flat ground with the springs at rest length, m.
    float RideHeight() const;
    // Steering lock at `speedKmh` (either direction), degrees.
    float SteerLimitDeg(float speedKmh) const;
    // Sideways acceleration full lock asks for at speed (above the speed where the lock first
    // shrinks), m/s²: the wheelbase turning on the tangent of the lock.
    float FullLockLateralAcceleration() const;
    // This bus on a road whose tyre grip is `grip` times that of dry asphalt (0 < grip <= 1; other
    // values change nothing): less grip, less of everything that leans on the tyres. The tyres'
    // friction, the brakes (as an anti-lock system would hold them) and the sideways pull full
    // lock asks for at speed scale with the grip; the wheels follow the steering slower and the
    // top speed is lower (by the square root of the grip). Slow manoeuvring keeps its full lock.
    VehicleTuning OnRoadGrip(float grip) const;
    int DriveWheelCount() const { return driveWheels == DriveWheels::All ? 4 : 2; }
    bool IsDriven(int wheel) const;
};

}  // namespace vehicle
