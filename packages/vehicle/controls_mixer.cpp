/*
 * Folds sources one at a time into a running result, so an idle device leaves the others' input
 * alone.
 */
#include "packages/vehicle/controls_mixer.h"

#include <algorithm>
#include <cmath>

#include "packages/vehicle/controls_axis.h"

namespace vehicle {

void DriverInputMixer::Add(const DriverInput& source) {
    result_.throttle = std::max(result_.throttle, ClampUnit(source.throttle));
    result_.brake = std::max(result_.brake, ClampUnit(source.brake));
    const float steering = ClampSigned(source.steering);
    // Opposite sides are not summed: after −0.6, a source at 0.6 changes nothing and one at 0.7
    // replaces it.
    if (std::fabs(steering) > std::fabs(result_.steering)) result_.steering = steering;
    result_.handbrake = result_.handbrake || source.handbrake;
}

DriverInput DriverInputMixer::Mix(std::initializer_list<DriverInput> sources) {
    DriverInputMixer mixer;
    for (const auto& s : sources) mixer.Add(s);
    return mixer.Result();
}

}  // namespace vehicle
