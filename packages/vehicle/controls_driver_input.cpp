/*
 * Writes an input as one piece of text, the handbrake as a word, without a line break.
 */
#include "packages/vehicle/controls_driver_input.h"

#include <ostream>

namespace vehicle {

std::ostream& operator<<(std::ostream& out, const DriverInput& input) {
    return out << "throttle " << input.throttle << " brake " << input.brake << " steering " << input.steering
               << " handbrake " << (input.handbrake ? "on" : "off");
}

}  // namespace vehicle
