/*
 * Applies dead zone, sensitivity and limit in that order: by default a tilt of 0.525 becomes 0.5,
 * then full lock.
 */
#include "packages/vehicle/controls_tilt.h"

#include <algorithm>
#include <cmath>

#include "packages/vehicle/controls_axis.h"

namespace vehicle {

float TiltSteering::Steering(float tilt) const {
    const float sensitivity = std::isnan(settings_.sensitivity) ? 0.0f : std::max(settings_.sensitivity, 0.0f);
    return ClampSigned(ApplyDeadZone(tilt, settings_.deadZone) * sensitivity);
}

}  // namespace vehicle
