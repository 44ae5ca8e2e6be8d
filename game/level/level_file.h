#pragma once
// Level files: one JSON file per level, assets/levels/<mode>/levelNN.json (NN = 01..15), e.g.
//   { "mode": "green", "level": 1, "level_time_s": 250, "level_reward": 200,
//     "start": { "position": [0, 0, -200], "yaw_deg": 0 },
//     "ground": { "size_m": 600, "cell_m": 4, "base_height_m": 0, "road_margin_m": 6,
//                 "hills": [{ "x": 120, "z": 40, "radius_m": 60, "height_m": 12 }] },
//     "roads": [{ "name": "main", "width_m": 8, "points": [[0, 0, -210], [0, 0, 200]] }],
//     "stops": [{ "position": [2, 0, 0], "yaw_deg": 0, "size": [5, 4, 14],
//                 "passengers": [{ "figure": "Male1", "position": [8, 0, 1], "walk_speed_mps": 1.4 }] }],
//     "checkpoints": [{ "position": [0, 0, -100], "yaw_deg": 0, "size": [8, 4, 2] }, { "stop": 0 }],
//     "drop_point": { "position": [2, 0, 180], "yaw_deg": 0, "size": [6, 4, 14] },
//     "map_destinations": [{ "stop": 0 }, { "drop_point": true }],   (optional, derived if absent)
//     "gates": [{ "position": [0, 0, 60], "yaw_deg": 0, "width_m": 9 }],           (optional)
//     "coins": [[0, 1, -50]],                                                      (optional)
//     "water": [{ "position": [60, -1.8, 0], "yaw_deg": 0, "size": [30, 1.5, 40] }] } (optional)
// Positions are [x, y, z] in metres, world space, y up; yaws in degrees (level_definition.h).
// Reading is strict: every required field once with its type, no unknown field, and the limits a
// level must keep (checked by ValidateLevel). An error is one line naming the file and the field:
//   "assets/levels/green/level02.json: stops[1].passengers[0].figure: 'Male4' is not one of ...".
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/level/level_definition.h"

namespace game {

// The largest level file read, bytes.
inline constexpr std::size_t kMaxLevelFileBytes = std::size_t{1} << 20;

// Number of levels per mode.
inline constexpr int kLevelsPerMode = 15;

// `root`/<mode>/levelNN.json, where the level files live under an assets folder's "levels".
std::filesystem::path LevelFilePath(const std::filesystem::path& root, LevelMode mode, int level);

// Reads and validates `file`, a regular file of at most kMaxLevelFileBytes whose folder is the
// mode's name and whose name is levelNN.json for its level. nullopt with one line in `error` on
// any problem. Cost: one small file read, a JSON parse and one route search per leg.
std::optional<LevelDefinition> LoadLevelFile(const std::filesystem::path& file, std::string& error);

// The same rules for JSON `text`, without the file name checks; `source` starts every error line.
std::optional<LevelDefinition> LevelFromJson(std::string_view text, std::string_view source, std::string& error);

// The first limit `level` breaks, as "field: problem"; empty when it keeps them all: level 1..15,
// at least one stop, each with at least one passenger of the five figures standing near it, at
// least one checkpoint, each stop in the checkpoint sequence exactly once and in driving order,
// positive sizes, roads with two points or more inside the ground, start, stops and drop point on
// a road, a road from the start through every stop to the drop point, and water that shows where
// it fails a bus (CheckWaterAgainstGround: a pond's box from its bed up to its water line, under
// which the ground lies, in land that stands above it).
// Cost: one route search per leg and the water's footprints sampled on the terrain.
std::string ValidateLevel(const LevelDefinition& level);

}  // namespace game
