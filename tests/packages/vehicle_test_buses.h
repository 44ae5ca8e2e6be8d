#pragma once
// The game's buses for tests, read from the source tree's assets folder as the game reads them.
#include <gtest/gtest.h>

#include <string>

#include "packages/vehicle/vehicle_presets.h"

namespace test {

inline vehicle::BusPresets SourceBusPresets() { return vehicle::BusPresets(BUSLINE_SOURCE_DIR "/assets"); }

// Bus `busIndex` (0 is the first); a test that cannot read it fails, driving the default bus.
inline vehicle::VehicleTuning Bus(int busIndex) {
    std::string error;
    if (auto tuning = SourceBusPresets().Load(busIndex, error)) return *tuning;
    ADD_FAILURE() << error;
    return {};
}

}  // namespace test
