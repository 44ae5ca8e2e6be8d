/*
 * Turns a zero-based bus index into a file path and a checked tuning; Load tests the range first
 * because FileOf accepts any index, and file names and messages count from 1.
 */
#include "packages/vehicle/vehicle_presets.h"

#include "packages/vehicle/vehicle_tuning_file.h"

namespace vehicle {

std::filesystem::path BusPresets::FileOf(int busIndex) const {
    return assetsDir_ / "vehicles" / ("bus" + std::to_string(busIndex + 1) + ".json");
}

std::optional<VehicleTuning> BusPresets::Load(int busIndex, std::string& error) const {
    if (busIndex < 0 || busIndex >= kBusCount) {
        error = "there is no bus " + std::to_string(busIndex + 1) + " (the buses are 1 to " +
                std::to_string(kBusCount) + ")";
        return std::nullopt;
    }
    return LoadTuningFile(FileOf(busIndex), error);
}

}  // namespace vehicle
