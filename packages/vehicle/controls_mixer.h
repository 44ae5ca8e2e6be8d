#pragma once
// Combines the input of several devices into one: on every axis the strongest source wins.
// Throttle and brake take the largest value; steering takes the value of largest magnitude,
// with its sign (on a tie the source added first keeps it); the handbrake is on if any source
// pulls it. Out-of-range values are clamped first and NaN reads as 0.
#include <initializer_list>

#include "packages/vehicle/controls_driver_input.h"

namespace vehicle {

class DriverInputMixer {
public:
    // Starts over from a neutral input.
    void Clear() { result_ = {}; }
    void Add(const DriverInput& source);
    const DriverInput& Result() const { return result_; }

    // The mix of `sources` in one call.
    static DriverInput Mix(std::initializer_list<DriverInput> sources);

private:
    DriverInput result_;
};

}  // namespace vehicle
