#include "packages/vehicle/vehicle_tuning.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

constexpr float kGravity = 9.81f;  // m/s²

struct BusPreset {
    float massKg;
    float halfLength;   // m
    float frontAxleZ;   // m
    float rearAxleZ;    // m
    float torqueScale;  // × the default curve
    float finalDrive;
    float topSpeedKmh;
    float maxBrakeForceN;
    float maxSteerAngleDeg;
};

// Heavier, longer, stronger and faster one after the other; the brakes keep pace with the mass.
constexpr BusPreset kPresets[VehicleTuning::kBusCount] = {
    {11000.0f, 6.0f, 3.3f, -2.6f, 1.0f, 5.0f, 75.0f, 60000.0f, 35.0f},
    {12500.0f, 6.1f, 3.4f, -2.6f, 1.22f, 4.6f, 85.0f, 75000.0f, 34.0f},
    {14000.0f, 6.35f, 3.55f, -2.75f, 1.48f, 4.25f, 95.0f, 92000.0f, 33.0f},
    {16000.0f, 6.75f, 3.8f, -2.9f, 1.78f, 3.95f, 105.0f, 112000.0f, 32.0f},
};

bool Positive(float v) { return v > 0.0f; }  // false for NaN too
bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }

}  // namespace

VehicleTuning VehicleTuning::ForBus(int index) {
    const BusPreset& p = kPresets[std::clamp(index, 0, kBusCount - 1)];
    VehicleTuning t;
    t.massKg = p.massKg;
    t.chassisHalfExtents.z = p.halfLength;
    t.frontAxleZ = p.frontAxleZ;
    t.rearAxleZ = p.rearAxleZ;
    for (TorquePoint& point : t.torqueCurve) point.torqueNm *= p.torqueScale;
    t.gearbox.finalDrive = p.finalDrive;
    t.topSpeedKmh = p.topSpeedKmh;
    t.maxBrakeForceN = p.maxBrakeForceN;
    t.handbrakeForceN = p.maxBrakeForceN * 0.5f;
    t.maxSteerAngleDeg = p.maxSteerAngleDeg;
    return t;
}

std::vector<std::string> VehicleTuning::Validate() const {
    std::vector<std::string> problems;
    auto require = [&problems](bool ok, const char* what) {
        if (!ok) problems.emplace_back(what);
    };
    const engine::Vec3 half = chassisHalfExtents;
    require(Positive(massKg), "mass must be positive");
    require(Positive(half.x) && Positive(half.y) && Positive(half.z), "chassis half extents must be positive");
    require(Positive(centreOfMassHeight) && centreOfMassHeight < 2.0f * half.y,
            "centre of mass must be inside the chassis box");
    require(frontAxleZ > rearAxleZ, "front axle must be ahead of the rear axle");
    require(frontAxleZ > 0.0f && rearAxleZ < 0.0f, "the centre of mass must lie between the axles");
    require(std::abs(frontAxleZ) <= half.z && std::abs(rearAxleZ) <= half.z, "axles must be under the chassis box");
    require(Positive(trackWidth) && trackWidth <= 2.0f * half.x + 0.5f, "track width must be positive and about the body width");
    require(Positive(wheelRadius), "wheel radius must be positive");
    require(InRange(wheelConnectionHeight, 0.0f, 2.0f * half.y), "wheel connection must be inside the chassis box");
    require(Positive(suspensionRestLength), "suspension rest length must be positive");
    require(Positive(suspensionTravel) && suspensionTravel <= suspensionRestLength,
            "suspension travel must be positive and at most the rest length");
    require(Positive(suspensionStiffness), "suspension stiffness must be positive");
    require(suspensionCompressionDamping >= 0.0f && suspensionRelaxationDamping >= 0.0f,
            "suspension damping must not be negative");
    // The most loaded wheel carries more than a quarter, and bumps push harder still.
    require(maxSuspensionForceRatio >= 2.0f, "max suspension force must be at least twice a wheel's share of the weight");
    require(Positive(frictionSlip), "friction slip must be positive");
    require(InRange(rollInfluence, 0.0f, 1.0f), "roll influence must be 0..1");

    require(!torqueCurve.empty(), "torque curve is empty");
    bool curveOk = true;
    for (size_t i = 0; i < torqueCurve.size(); ++i) {
        if (!(torqueCurve[i].torqueNm >= 0.0f) || !(torqueCurve[i].rpm >= 0.0f)) curveOk = false;
        if (i > 0 && !(torqueCurve[i].rpm > torqueCurve[i - 1].rpm)) curveOk = false;
    }
    require(curveOk, "torque curve needs rising rpm and torque not below zero");
    require(std::any_of(torqueCurve.begin(), torqueCurve.end(), [](const TorquePoint& p) { return p.torqueNm > 0.0f; }),
            "torque curve gives no torque");
    require(Positive(idleRpm) && redlineRpm > idleRpm, "redline must be above a positive idle rpm");
    require(gearbox.shiftUpRpm < redlineRpm, "shift-up rpm must be below redline");
    require(gearbox.shiftDownRpm > idleRpm, "shift-down rpm must be above idle");
    require(drivetrainEfficiency > 0.0f && drivetrainEfficiency <= 1.0f, "drivetrain efficiency must be in (0, 1]");
    require(engineBrakeTorqueNm >= 0.0f, "engine brake torque must not be negative");
    for (const std::string& p : gearbox.Problems()) problems.push_back(p);
    require(Positive(topSpeedKmh), "top speed must be positive");
    require(Positive(reverseTopSpeedKmh), "reverse top speed must be positive");

    require(Positive(maxBrakeForceN), "brake force must be positive");
    require(handbrakeForceN >= 0.0f, "handbrake force must not be negative");
    require(Positive(maxSteerAngleDeg) && maxSteerAngleDeg <= 60.0f, "steering lock must be 0..60 degrees");
    require(Positive(highSpeedSteerAngleDeg) && highSpeedSteerAngleDeg <= maxSteerAngleDeg,
            "high-speed steering lock must be positive and at most the full lock");
    require(Positive(steerReductionSpeedKmh), "steering reduction speed must be positive");
    require(Positive(steeringRate), "steering rate must be positive");
    require(rollingResistance >= 0.0f && rollingResistance < 0.2f, "rolling resistance must be 0..0.2");
    require(dragArea >= 0.0f, "drag area must not be negative");
    return problems;
}

float VehicleTuning::TorqueAt(float rpm) const {
    if (torqueCurve.empty() || !(rpm <= redlineRpm)) return 0.0f;
    if (rpm <= torqueCurve.front().rpm) return torqueCurve.front().torqueNm;
    for (size_t i = 1; i < torqueCurve.size(); ++i) {
        const TorquePoint& a = torqueCurve[i - 1];
        const TorquePoint& b = torqueCurve[i];
        if (rpm <= b.rpm) return a.torqueNm + (b.torqueNm - a.torqueNm) * (rpm - a.rpm) / (b.rpm - a.rpm);
    }
    return torqueCurve.back().torqueNm;
}

float VehicleTuning::MaxSuspensionForceN() const { return maxSuspensionForceRatio * massKg * kGravity / 4.0f; }

engine::Vec3 VehicleTuning::ChassisBoxCentre() const { return {0.0f, chassisHalfExtents.y - centreOfMassHeight, 0.0f}; }

engine::Vec3 VehicleTuning::WheelConnectionPoint(int wheel) const {
    const float x = (wheel % 2 == 0 ? -0.5f : 0.5f) * trackWidth;
    const float y = wheelConnectionHeight - centreOfMassHeight;
    const float z = wheel < 2 ? frontAxleZ : rearAxleZ;
    return {x, y, z};
}

float VehicleTuning::RideHeight() const {
    return centreOfMassHeight - wheelConnectionHeight + suspensionRestLength + wheelRadius;
}

float VehicleTuning::SteerLimitDeg(float speedKmh) const {
    const float t = std::clamp(std::abs(speedKmh) / steerReductionSpeedKmh, 0.0f, 1.0f);
    return maxSteerAngleDeg + (highSpeedSteerAngleDeg - maxSteerAngleDeg) * t;
}

bool VehicleTuning::IsDriven(int wheel) const {
    switch (driveWheels) {
        case DriveWheels::Rear: return wheel >= 2;
        case DriveWheels::Front: return wheel < 2;
        case DriveWheels::All: return true;
    }
    return false;
}

}  // namespace vehicle
