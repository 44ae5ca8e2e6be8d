/*
 * Checks a bus's tuning for nonsense values and derives from its plain fields the quantities a
 * driving model needs: torque, spring force, mounting geometry, steering lock and a variant for
 * slippery roads. Nothing is cached, so each derived value follows the fields as they stand at the
 * call. The derivations don't run the checks themselves; the torque interpolation in particular
 * counts on the strictly rising curve that validation demands. Heights in the tuning are measured
 * from the bottom of the chassis box, and the geometry methods convert them to the centre-of-mass
 * frame.
 */
#include "packages/vehicle/vehicle_tuning.h"

#include <algorithm>
#include <cmath>

#include "packages/vehicle/vehicle_tuning_fields.h"

namespace vehicle {

namespace {

constexpr float kGravity = 9.81f;  // m/s²
constexpr float kPi = 3.14159265358979323846f;

bool Positive(float v) { return v > 0.0f; }  // false for NaN too
bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }

// "field: message" for every float of the tuning that is NaN or infinite.
struct FiniteCheck {
    // Borrowed from the caller, so finite-number messages land in the same list as the range
    // checks.
    std::vector<std::string>& problems;
    std::string section;

    // The name stays as the prefix of each later Field call until the next Section call.
    void Section(const char* name) { section = name; }
    void Check(const std::string& path, float v) {
        if (!std::isfinite(v)) problems.push_back(path + ": must be a finite number");
    }
    void Field(const char* key, float v) { Check(section + "." + key, v); }
    void Field(const char* key, const engine::Vec3& v) {
        const std::string path = section + "." + key;
        Check(path + "[0]", v.x);
        Check(path + "[1]", v.y);
        Check(path + "[2]", v.z);
    }
    void Field(const char* key, const std::vector<float>& list) {
        for (size_t i = 0; i < list.size(); ++i) Check(section + "." + key + "[" + std::to_string(i) + "]", list[i]);
    }
    // Points are named by index, so a bad third point reads like "engine.torque_curve[2].rpm".
    void Field(const char* key, const std::vector<TorquePoint>& curve) {
        for (size_t i = 0; i < curve.size(); ++i) {
            const std::string path = section + "." + key + "[" + std::to_string(i) + "]";
            Check(path + ".rpm", curve[i].rpm);
            Check(path + ".torque_nm", curve[i].torqueNm);
        }
    }
    // An enum can't be NaN or infinite; this overload only lets the field be visited like the
    // others.
    void Field(const char*, DriveWheels) {}
};

}  // namespace

// Collects every problem instead of stopping at the first, so one field can appear more than once:
// a NaN mass fails both the finite check and the range check.
std::vector<std::string> VehicleTuning::Validate() const {
    std::vector<std::string> problems;
    FiniteCheck finite{problems, {}};
    // Needed beside the range checks below because infinity passes tests such as Positive or >= 0.
    VisitTuningFields(*this, finite);
    // Conditions are phrased as what must hold, so a NaN, which fails every ordered comparison, is
    // reported too.
    auto require = [&problems](bool ok, const char* field, const char* what) {
        if (!ok) problems.push_back(std::string(field) + ": " + what);
    };
    const engine::Vec3 half = chassisHalfExtents;
    require(Positive(massKg), "body.mass_kg", "mass must be positive");
    require(Positive(half.x) && Positive(half.y) && Positive(half.z), "body.half_extents_m",
            "chassis half extents must be positive");
    require(Positive(centreOfMassHeight) && centreOfMassHeight < 2.0f * half.y, "body.centre_of_mass_height_m",
            "centre of mass must be inside the chassis box");
    require(frontAxleZ > rearAxleZ, "wheels.front_axle_z_m", "front axle must be ahead of the rear axle");
    require(frontAxleZ > 0.0f, "wheels.front_axle_z_m", "front axle must be ahead of the centre of mass");
    require(rearAxleZ < 0.0f, "wheels.rear_axle_z_m", "rear axle must be behind the centre of mass");
    // The box is centred on the centre of mass along z, so its ends lie at plus and minus half.z.
    require(std::abs(frontAxleZ) <= half.z, "wheels.front_axle_z_m", "front axle must be under the chassis box");
    require(std::abs(rearAxleZ) <= half.z, "wheels.rear_axle_z_m", "rear axle must be under the chassis box");
    require(Positive(trackWidth) && trackWidth <= 2.0f * half.x + 0.5f, "wheels.track_width_m",
            "track width must be positive and about the body width");
    require(Positive(wheelRadius), "wheels.radius_m", "wheel radius must be positive");
    require(InRange(wheelConnectionHeight, 0.0f, 2.0f * half.y), "wheels.connection_height_m",
            "wheel connection must be inside the chassis box");
    require(Positive(suspensionRestLength), "suspension.rest_length_m", "suspension rest length must be positive");
    require(Positive(suspensionTravel) && suspensionTravel <= suspensionRestLength, "suspension.travel_m",
            "suspension travel must be positive and at most the rest length");
    require(Positive(suspensionStiffness), "suspension.stiffness", "suspension stiffness must be positive");
    require(suspensionCompressionDamping >= 0.0f, "suspension.compression_damping",
            "suspension damping must not be negative");
    require(suspensionRelaxationDamping >= 0.0f, "suspension.relaxation_damping",
            "suspension damping must not be negative");
    // The most loaded wheel carries more than a quarter, and bumps push harder still.
    require(maxSuspensionForceRatio >= 2.0f, "suspension.max_force_ratio",
            "max suspension force must be at least twice a wheel's share of the weight");
    require(Positive(frictionSlip), "suspension.friction_slip", "friction slip must be positive");
    require(InRange(rollInfluence, 0.0f, 1.0f), "suspension.roll_influence", "roll influence must be 0..1");

    require(!torqueCurve.empty(), "engine.torque_curve", "torque curve is empty");
    for (size_t i = 0; i < torqueCurve.size(); ++i) {
        const std::string point = "engine.torque_curve[" + std::to_string(i) + "]";
        // The negated comparisons also reject NaN. Equal neighbouring rpm is refused as well,
        // since TorqueAt divides by the difference between them.
        if (!(torqueCurve[i].rpm >= 0.0f) || (i > 0 && !(torqueCurve[i].rpm > torqueCurve[i - 1].rpm)))
            problems.push_back(point + ".rpm: torque curve needs rising rpm, not below zero");
        if (!(torqueCurve[i].torqueNm >= 0.0f)) problems.push_back(point + ".torque_nm: torque must not be below zero");
    }
    // A curve of zeros passes the per-point checks, so it is caught here. An empty curve fails
    // this test too and gets two messages.
    require(std::any_of(torqueCurve.begin(), torqueCurve.end(), [](const TorquePoint& p) { return p.torqueNm > 0.0f; }),
            "engine.torque_curve", "torque curve gives no torque");
    require(Positive(idleRpm), "engine.idle_rpm", "idle rpm must be positive");
    require(redlineRpm > idleRpm, "engine.redline_rpm", "redline must be above idle");
    require(gearbox.shiftUpRpm < redlineRpm, "gearbox.shift_up_rpm", "shift-up rpm must be below redline");
    require(gearbox.shiftDownRpm > idleRpm, "gearbox.shift_down_rpm", "shift-down rpm must be above idle");
    require(drivetrainEfficiency > 0.0f && drivetrainEfficiency <= 1.0f, "engine.drivetrain_efficiency",
            "drivetrain efficiency must be in (0, 1]");
    require(engineBrakeTorqueNm >= 0.0f, "engine.brake_torque_nm", "engine brake torque must not be negative");
    for (const std::string& p : gearbox.Problems()) problems.push_back(p);
    require(Positive(topSpeedKmh), "engine.top_speed_kmh", "top speed must be positive");
    require(Positive(reverseTopSpeedKmh), "engine.reverse_top_speed_kmh", "reverse top speed must be positive");

    require(Positive(maxBrakeForceN), "brakes.max_force_n", "brake force must be positive");
    require(handbrakeForceN >= 0.0f, "brakes.handbrake_force_n", "handbrake force must not be negative");
    require(Positive(maxSteerAngleDeg) && maxSteerAngleDeg <= 60.0f, "steering.max_angle_deg",
            "steering lock must be 0..60 degrees");
    require(Positive(highSpeedSteerAngleDeg) && highSpeedSteerAngleDeg <= maxSteerAngleDeg,
            "steering.high_speed_angle_deg", "high-speed steering lock must be positive and at most the full lock");
    require(Positive(steerReductionSpeedKmh), "steering.reduction_speed_kmh", "steering reduction speed must be positive");
    require(Positive(steeringRate), "steering.rate", "steering rate must be positive");
    require(rollingResistance >= 0.0f && rollingResistance < 0.2f, "resistance.rolling",
            "rolling resistance must be 0..0.2");
    require(dragArea >= 0.0f, "resistance.drag_area_m2", "drag area must not be negative");
    return problems;
}

float VehicleTuning::TorqueAt(float rpm) const {
    // The negated test sends NaN to 0 along with rpm above redline; the redline itself still gives
    // torque.
    if (torqueCurve.empty() || !(rpm <= redlineRpm)) return 0.0f;
    if (rpm <= torqueCurve.front().rpm) return torqueCurve.front().torqueNm;
    for (size_t i = 1; i < torqueCurve.size(); ++i) {
        const TorquePoint& a = torqueCurve[i - 1];
        const TorquePoint& b = torqueCurve[i];
        // With the default curve, 800 rpm lies between 600 and 1000: 750 + 400 * 200 / 400 = 950
        // N·m.
        if (rpm <= b.rpm) return a.torqueNm + (b.torqueNm - a.torqueNm) * (rpm - a.rpm) / (b.rpm - a.rpm);
    }
    // Reached when the curve ends below redline: the last torque then holds up to redline.
    return torqueCurve.back().torqueNm;
}

// A quarter of the weight times the ratio: by default 4 * 11000 * 9.81 / 4 = 107910 N.
float VehicleTuning::MaxSuspensionForceN() const { return maxSuspensionForceRatio * massKg * kGravity / 4.0f; }

engine::Vec3 VehicleTuning::ChassisBoxCentre() const { return {0.0f, chassisHalfExtents.y - centreOfMassHeight, 0.0f}; }

// Even indices are left and those below 2 are front. With the defaults wheel 0 gets (-1.05, -0.5,
// 3.3); y is negative because the connection sits below the centre of mass.
engine::Vec3 VehicleTuning::WheelConnectionPoint(int wheel) const {
    const float x = (wheel % 2 == 0 ? -0.5f : 0.5f) * trackWidth;
    const float y = wheelConnectionHeight - centreOfMassHeight;
    const float z = wheel < 2 ? frontAxleZ : rearAxleZ;
    return {x, y, z};
}

// Adds up the distances from the centre of mass down to the road: by default 0.8 - 0.3 + 0.35 +
// 0.5 = 1.35 m.
float VehicleTuning::RideHeight() const {
    return centreOfMassHeight - wheelConnectionHeight + suspensionRestLength + wheelRadius;
}

float VehicleTuning::SteerLimitDeg(float speedKmh) const {
    const float speed = std::abs(speedKmh);
    // Avoids dividing by zero at a standstill; a NaN speed gets the full lock too.
    if (!(speed > 0.0f) || !(steerReductionSpeedKmh > 0.0f)) return maxSteerAngleDeg;
    const float ratio = steerReductionSpeedKmh / speed;
    // Sideways pull goes with speed squared times the tangent, so the squared ratio keeps it
    // constant. By default 40 km/h gives four times the tangent of 3 degrees, about 11.8 degrees;
    // below roughly 22 km/h the result would pass 35 degrees and is capped.
    const float tangent = std::tan(highSpeedSteerAngleDeg * kPi / 180.0f) * ratio * ratio;
    return std::min(maxSteerAngleDeg, std::atan(tangent) * 180.0f / kPi);
}

float VehicleTuning::FullLockLateralAcceleration() const {
    const float speed = steerReductionSpeedKmh / 3.6f;
    const float wheelbase = frontAxleZ - rearAxleZ;
    return wheelbase > 0.0f ? speed * speed * std::tan(highSpeedSteerAngleDeg * kPi / 180.0f) / wheelbase : 0.0f;
}

// Works on a copy and leaves this tuning alone. Reductions compound if applied to an already
// reduced copy, so start from the dry-road tuning each time.
VehicleTuning VehicleTuning::OnRoadGrip(float grip) const {
    VehicleTuning t = *this;
    if (!(grip > 0.0f && grip < 1.0f)) return t;
    t.frictionSlip *= grip;
    t.maxBrakeForceN *= grip;
    t.handbrakeForceN *= grip;
    // Scales the tangent, not the angle, because the sideways pull is proportional to the tangent.
    // maxSteerAngleDeg stays, so only the speed at which the lock starts to shrink drops.
    t.highSpeedSteerAngleDeg = std::atan(std::tan(highSpeedSteerAngleDeg * kPi / 180.0f) * grip) * 180.0f / kPi;
    t.steeringRate *= grip;
    // At grip 0.25 the default 75 km/h becomes 37.5.
    t.topSpeedKmh *= std::sqrt(grip);
    return t;
}

// Must agree with DriveWheelCount, which counts the same wheels. The index isn't range-checked:
// with All, any number counts as driven.
bool VehicleTuning::IsDriven(int wheel) const {
    switch (driveWheels) {
        case DriveWheels::Rear: return wheel >= 2;
        case DriveWheels::Front: return wheel < 2;
        case DriveWheels::All: return true;
    }
    return false;
}

}  // namespace vehicle
