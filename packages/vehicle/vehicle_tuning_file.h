#pragma once
// Bus tunings as JSON files: every field of VehicleTuning, in the sections and under the names of
// vehicle_tuning_fields.h:
//   { "body": { "mass_kg": 11000, "half_extents_m": [1.275, 1.45, 6], ... },
//     "engine": { "torque_curve": [{ "rpm": 600, "torque_nm": 750 }, ...], ... }, ... }
// Reading is strict, as a typo in a tuning must not drive silently with a default: every field
// is there exactly once with its type, nothing else is, numbers fit a float, and the whole passes
// VehicleTuning::Validate. An error is one line naming the source and the field, e.g.
//   "assets/vehicles/bus2.json: gearbox.ratios[1]: expected a number".
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/vehicle/vehicle_tuning.h"

namespace vehicle {

// The largest tuning file read, bytes.
inline constexpr std::size_t kMaxTuningFileBytes = std::size_t{1} << 20;

// Reads the tuning in `file`, a regular file of at most kMaxTuningFileBytes: folders, devices and
// pipes are refused without reading from them. nullopt with one line in `error` on any problem.
// Cost: one small file read and JSON parse.
std::optional<VehicleTuning> LoadTuningFile(const std::filesystem::path& file, std::string& error);

// The same rules for JSON `text`; `source` (a file name) starts every error line.
std::optional<VehicleTuning> TuningFromJson(std::string_view text, std::string_view source, std::string& error);

// `tuning` in the file format, each float written so that it reads back to the same bits.
std::string TuningToJson(const VehicleTuning& tuning);

// Every field path a tuning file holds ("body.mass_kg", ...), in file order.
std::vector<std::string> TuningFieldPaths();

}  // namespace vehicle
