#pragma once
// The game's buses: one tuning file each in the assets folder, vehicles/bus1.json to
// vehicles/bus4.json, each heavier, faster and better braked than the one before. The app
// provides one BusPresets for its assets folder (--assets) as a world service; a scene that puts
// a bus on the road loads its tuning from it.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "packages/vehicle/vehicle_tuning.h"

namespace vehicle {

class BusPresets {
public:
    static constexpr int kBusCount = 4;

    explicit BusPresets(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

    const std::filesystem::path& AssetsDir() const { return assetsDir_; }
    // The file of bus `busIndex` (0 is the first bus): <assets>/vehicles/bus<busIndex + 1>.json.
    std::filesystem::path FileOf(int busIndex) const;
    // Reads and checks bus `busIndex` (0..kBusCount-1) from its file, as LoadTuningFile does;
    // nullopt with one line in `error` for an index outside the buses or a bad file.
    // Cost: one small file read.
    std::optional<VehicleTuning> Load(int busIndex, std::string& error) const;

private:
    std::filesystem::path assetsDir_;
};

}  // namespace vehicle
