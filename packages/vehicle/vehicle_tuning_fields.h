#pragma once
// The fields of a VehicleTuning under the names the bus files give them: sections of keys, a
// field's path being "section.key" (as in "gearbox.ratios"). One list for reading, writing,
// checking and naming a field in a problem, so the four can never disagree.
//
// A visitor has Section(name), called before the section's keys, and Field(key, member) for each
// member type used below: float, engine::Vec3, std::vector<float>, std::vector<TorquePoint> and
// DriveWheels. `Tuning` is VehicleTuning or const VehicleTuning.
#include <type_traits>

#include "packages/vehicle/vehicle_tuning.h"

namespace vehicle {

template <class Tuning, class Visitor>
    requires std::is_same_v<std::remove_const_t<Tuning>, VehicleTuning>
void VisitTuningFields(Tuning& t, Visitor& v) {
    v.Section("body");
    v.Field("mass_kg", t.massKg);
    v.Field("half_extents_m", t.chassisHalfExtents);
    v.Field("centre_of_mass_height_m", t.centreOfMassHeight);

    v.Section("wheels");
    v.Field("front_axle_z_m", t.frontAxleZ);
    v.Field("rear_axle_z_m", t.rearAxleZ);
    v.Field("track_width_m", t.trackWidth);
    v.Field("radius_m", t.wheelRadius);
    v.Field("connection_height_m", t.wheelConnectionHeight);
    v.Field("drive", t.driveWheels);

    v.Section("suspension");
    v.Field("rest_length_m", t.suspensionRestLength);
    v.Field("travel_m", t.suspensionTravel);
    v.Field("stiffness", t.suspensionStiffness);
    v.Field("compression_damping", t.suspensionCompressionDamping);
    v.Field("relaxation_damping", t.suspensionRelaxationDamping);
    v.Field("max_force_ratio", t.maxSuspensionForceRatio);
    v.Field("friction_slip", t.frictionSlip);
    v.Field("roll_influence", t.rollInfluence);

    v.Section("engine");
    v.Field("torque_curve", t.torqueCurve);
    v.Field("idle_rpm", t.idleRpm);
    v.Field("redline_rpm", t.redlineRpm);
    v.Field("drivetrain_efficiency", t.drivetrainEfficiency);
    v.Field("brake_torque_nm", t.engineBrakeTorqueNm);
    v.Field("top_speed_kmh", t.topSpeedKmh);
    v.Field("reverse_top_speed_kmh", t.reverseTopSpeedKmh);

    v.Section("gearbox");
    v.Field("ratios", t.gearbox.forwardRatios);
    v.Field("reverse_ratio", t.gearbox.reverseRatio);
    v.Field("final_drive", t.gearbox.finalDrive);
    v.Field("shift_up_rpm", t.gearbox.shiftUpRpm);
    v.Field("shift_down_rpm", t.gearbox.shiftDownRpm);
    v.Field("shift_time_s", t.gearbox.shiftTime);

    v.Section("brakes");
    v.Field("max_force_n", t.maxBrakeForceN);
    v.Field("handbrake_force_n", t.handbrakeForceN);

    v.Section("steering");
    v.Field("max_angle_deg", t.maxSteerAngleDeg);
    v.Field("high_speed_angle_deg", t.highSpeedSteerAngleDeg);
    v.Field("reduction_speed_kmh", t.steerReductionSpeedKmh);
    v.Field("rate", t.steeringRate);

    v.Section("resistance");
    v.Field("rolling", t.rollingResistance);
    v.Field("drag_area_m2", t.dragArea);
}

}  // namespace vehicle
