/*
 * Turns a level's JSON text into a LevelDefinition, or into one error line that names the field at
 * fault. Control runs from LoadLevelFile through LevelFromJson to ReadDocument, whose helpers
 * check shape and type and throw FieldError at the first mismatch. ValidateLevel then tests the
 * values and collects the first problem in a Checks object, leaving the route and water checks for
 * a level that passed the rest. Stop slots of the checkpoint sequence get their volumes only after
 * that, when their indices are known to be in range. LoadLevelFile finally compares the mode and
 * number with the folder and file name.
 */
#include "game/level/level_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/small_file.h"
#include "engine/platform/json_paths.h"
#include "game/level/level_ground.h"

namespace game {
namespace {

using Json = nlohmann::json;

// A passenger stands at most this far from its stop, metres.
constexpr float kPassengerReachM = 30.0f;
// Walking faster than this is a typo, metres per second.
constexpr float kMaxWalkSpeedMps = 10.0f;
// The heightfield's cells a side, at most.
constexpr int kMaxGroundCells = 1024;

// One decimal for messages: 12.34 becomes "12.3". A huge value is cut at 31 characters, not
// written past the buffer.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// ---- reading ----------------------------------------------------------------------------------

// Thrown inside the reader only and turned into the error line at its edge.
struct FieldError {
    // Empty for the document's root; LevelFromJson then leaves out the field part of the line.
    std::string path;
    std::string what;
};

// Being noreturn, it lets a reader such as ReadMode end in a failure without a return value.
[[noreturn]] void Fail(const std::string& path, const std::string& what) { throw FieldError{path, what}; }

// One JSON object of the file with the keys it may hold.
class Object {
public:
    // Unknown keys are looked for before missing ones, so a misspelt key is reported under the
    // name the file gives it: "yaw" in place of "yaw_deg" gives "yaw: unknown field", not
    // "yaw_deg: missing".
    Object(const Json& json, std::string path, std::initializer_list<const char*> required,
           std::initializer_list<const char*> optional = {})
        : json_(json), path_(std::move(path)) {
        // Has to come first, as the key checks below make sense only on an object.
        if (!json_.is_object()) Fail(path_, "expected an object");
        for (const auto& [key, ignored] : json_.items()) {
            // The init capture is there because C++17 does not let a lambda capture a structured
            // binding directly.
            const auto known = [&key = key](const char* name) { return key == name; };
            if (std::none_of(required.begin(), required.end(), known) &&
                std::none_of(optional.begin(), optional.end(), known))
                Fail(Path(key), "unknown field");
        }
        // After this loop a required key can be read without asking Has.
        for (const char* key : required)
            if (!json_.contains(key)) Fail(Path(key), "missing");
    }
    // For an absent key at() throws the JSON library's own exception, not a FieldError, and
    // LevelFromJson does not catch that one around ReadDocument. Optional keys therefore need Has
    // first.
    const Json& operator[](const char* key) const { return json_.at(key); }
    bool Has(const char* key) const { return json_.contains(key); }
    // The root's path is empty, so its keys stand alone ("mode"), while nested ones are joined
    // with a dot ("start.position").
    std::string Path(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

private:
    // Only a reference: the parsed document must outlive this object.
    const Json& json_;
    std::string path_;
};

// Whole numbers are accepted too. The range is tested as a double because converting a value
// beyond float's range is undefined: 1e39 is a valid double but is refused here.
float ReadFloat(const Json& json, const std::string& path) {
    if (!json.is_number()) Fail(path, "expected a number");
    const double value = json.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        Fail(path, "number out of range");
    return static_cast<float>(value);
}

// Goes by how the number is written: 3 is read, 3.0 is refused because the parser stores it as a
// floating-point value.
int ReadInt(const Json& json, const std::string& path) {
    if (!json.is_number_integer()) Fail(path, "expected a whole number");
    // The parser stores non-negative whole numbers as unsigned. Reading them as such keeps a value
    // above the int64 range from wrapping to a negative one before the comparison.
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) Fail(path, "number out of range");
        return static_cast<int>(value);
    }
    const auto value = json.get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        Fail(path, "number out of range");
    return static_cast<int>(value);
}

std::string ReadText(const Json& json, const std::string& path) {
    if (!json.is_string()) Fail(path, "expected a text");
    return json.get<std::string>();
}

// The size test makes the three index accesses valid. Braced initialisation runs left to right, so
// the first bad coordinate is the one reported.
engine::Vec3 ReadPoint(const Json& json, const std::string& path) {
    if (!json.is_array() || json.size() != 3) Fail(path, "expected [x, y, z], 3 numbers");
    return {ReadFloat(json[0], Index(path, 0)), ReadFloat(json[1], Index(path, 1)), ReadFloat(json[2], Index(path, 2))};
}

// Hands back its own argument, so callers can loop over the array without copying it.
const Json& ReadArray(const Json& json, const std::string& path) {
    if (!json.is_array()) Fail(path, "expected an array");
    return json;
}

// Takes a checked Object because position and yaw_deg sit beside other keys in stops, volumes and
// gates. The caller's required list must name both.
LevelPose ReadPose(const Object& object) {
    return {ReadPoint(object["position"], object.Path("position")), ReadFloat(object["yaw_deg"], object.Path("yaw_deg"))};
}

// Only the shape is checked here; a size of 0 or below is refused later by PositiveSize.
LevelVolume ReadVolume(const Json& json, const std::string& path) {
    const Object object(json, path, {"position", "yaw_deg", "size"});
    return {ReadPose(object), ReadPoint(object["size"], object.Path("size"))};
}

// The match is exact, capitals included. A new mode has to be added to this list and to the
// message as well as to LevelModeName.
LevelMode ReadMode(const Json& json, const std::string& path) {
    const std::string name = ReadText(json, path);
    for (LevelMode mode : {LevelMode::Green, LevelMode::Snow, LevelMode::City})
        if (name == LevelModeName(mode)) return mode;
    Fail(path, "'" + name + "' is not one of green, snow, city");
}

// Lists the volume's keys itself instead of calling ReadVolume, which would refuse "passengers" as
// an unknown field.
LevelStop ReadStop(const Json& json, const std::string& path) {
    const Object object(json, path, {"position", "yaw_deg", "size", "passengers"});
    LevelStop stop;
    stop.volume = {ReadPose(object), ReadPoint(object["size"], object.Path("size"))};
    const std::string passengersPath = object.Path("passengers");
    const Json& passengers = ReadArray(object["passengers"], passengersPath);
    // Figure names, distances and speeds are taken as written; CheckStops judges them.
    for (std::size_t i = 0; i < passengers.size(); ++i) {
        const Object passenger(passengers[i], Index(passengersPath, i), {"figure", "position", "walk_speed_mps"});
        stop.passengers.push_back({ReadText(passenger["figure"], passenger.Path("figure")),
                                   ReadPoint(passenger["position"], passenger.Path("position")),
                                   ReadFloat(passenger["walk_speed_mps"], passenger.Path("walk_speed_mps"))});
    }
    return stop;
}

// The presence of "stop" decides the form. A slot that has it may hold no other key, so a position
// written next to it is an error, not silently ignored.
LevelCheckpoint ReadCheckpoint(const Json& json, const std::string& path) {
    if (json.is_object() && json.contains("stop")) {
        const Object object(json, path, {"stop"});
        const int stop = ReadInt(object["stop"], object.Path("stop"));
        // -1 marks a checkpoint of its own in LevelCheckpoint, so a written -1 must not get
        // through as one.
        if (stop < 0) Fail(object.Path("stop"), std::to_string(stop) + " is not a stop");
        // The volume stays empty for now: the index may lie beyond the stops, so LevelFromJson
        // copies the stop's volume after validation.
        return {stop, {}};
    }
    // A value that is not an object also ends up here and gets ReadVolume's "expected an object".
    return {-1, ReadVolume(json, path)};
}

LevelGround ReadGround(const Json& json, const std::string& path) {
    const Object object(json, path, {"size_m", "cell_m", "base_height_m", "road_margin_m"}, {"hills"});
    LevelGround ground;
    ground.sizeM = ReadFloat(object["size_m"], object.Path("size_m"));
    ground.cellM = ReadFloat(object["cell_m"], object.Path("cell_m"));
    ground.baseHeightM = ReadFloat(object["base_height_m"], object.Path("base_height_m"));
    ground.roadMarginM = ReadFloat(object["road_margin_m"], object.Path("road_margin_m"));
    // Without hills the list stays empty and GroundHeight gives the base height everywhere.
    if (object.Has("hills")) {
        const Json& hills = ReadArray(object["hills"], object.Path("hills"));
        for (std::size_t i = 0; i < hills.size(); ++i) {
            const Object hill(hills[i], Index(object.Path("hills"), i), {"x", "z", "radius_m", "height_m"});
            ground.hills.push_back({ReadFloat(hill["x"], hill.Path("x")), ReadFloat(hill["z"], hill.Path("z")),
                                    ReadFloat(hill["radius_m"], hill.Path("radius_m")),
                                    ReadFloat(hill["height_m"], hill.Path("height_m"))});
        }
    }
    return ground;
}

LevelRoad ReadRoad(const Json& json, const std::string& path) {
    const Object object(json, path, {"name", "width_m", "points"});
    LevelRoad road;
    road.name = ReadText(object["name"], object.Path("name"));
    road.widthM = ReadFloat(object["width_m"], object.Path("width_m"));
    const Json& points = ReadArray(object["points"], object.Path("points"));
    for (std::size_t i = 0; i < points.size(); ++i) road.points.push_back(ReadPoint(points[i], Index(object.Path("points"), i)));
    return road;
}

// Takes any numbers; the limits on width, depth and point count are in ValidateLevel.
LevelRiver ReadRiver(const Json& json, const std::string& path) {
    const Object object(json, path, {"width_m", "depth_m", "surface_y", "points"});
    LevelRiver river;
    river.widthM = ReadFloat(object["width_m"], object.Path("width_m"));
    river.depthM = ReadFloat(object["depth_m"], object.Path("depth_m"));
    river.surfaceY = ReadFloat(object["surface_y"], object.Path("surface_y"));
    const Json& points = ReadArray(object["points"], object.Path("points"));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string at = Index(object.Path("points"), i);
        const Json& point = ReadArray(points[i], at);
        if (point.size() != 2) Fail(at, "expected [x, z]");
        // River points are written as pairs, so the second number is z and y is set to 0.
        river.points.push_back({ReadFloat(point[0], Index(at, 0)), 0.0f, ReadFloat(point[1], Index(at, 1))});
    }
    return river;
}

// A map destination as written: the index of a stop, or -1 for the drop point.
int ReadDestination(const Json& json, const std::string& path) {
    if (json.is_object() && json.contains("drop_point")) {
        const Object object(json, path, {"drop_point"});
        // Compared with the JSON value true, so false, 1 or a text are all refused.
        if (object["drop_point"] != true) Fail(object.Path("drop_point"), "expected true");
        return -1;
    }
    const Object object(json, path, {"stop"});
    return ReadInt(object["stop"], object.Path("stop"));
}

// The destinations are kept beside the level, not in it: they are only checked against the stops,
// and MapDestinations derives the real list.
struct ReadLevel {
    LevelDefinition level;
    // Unset when the key is absent, which is allowed. An empty array is set and fails the count in
    // CheckDestinations.
    std::optional<std::vector<int>> destinations;  // as written, when written
};

// Reads in a fixed order and stops at the first FieldError, so a file with several mistakes shows
// them one at a time. Values are not judged here.
ReadLevel ReadDocument(const Json& json) {
    // The empty path makes the top-level keys appear without a prefix in error lines. A new
    // top-level key must be added to one of these two lists, or files that use it are refused.
    const Object root(json, "",
                      {"mode", "level", "level_time_s", "level_reward", "start", "ground", "roads", "stops",
                       "checkpoints", "drop_point"},
                      {"map_destinations", "gates", "coins", "water", "rivers"});
    ReadLevel read;
    LevelDefinition& level = read.level;
    level.mode = ReadMode(root["mode"], "mode");
    level.level = ReadInt(root["level"], "level");
    level.levelTimeS = ReadInt(root["level_time_s"], "level_time_s");
    level.levelReward = ReadInt(root["level_reward"], "level_reward");
    // The temporary Object lives until the end of the statement, long enough for ReadPose.
    level.start = ReadPose(Object(root["start"], "start", {"position", "yaw_deg"}));
    level.ground = ReadGround(root["ground"], "ground");
    const Json& roads = ReadArray(root["roads"], "roads");
    for (std::size_t i = 0; i < roads.size(); ++i) level.roads.push_back(ReadRoad(roads[i], Index("roads", i)));
    const Json& stops = ReadArray(root["stops"], "stops");
    for (std::size_t i = 0; i < stops.size(); ++i) level.stops.push_back(ReadStop(stops[i], Index("stops", i)));
    const Json& checkpoints = ReadArray(root["checkpoints"], "checkpoints");
    for (std::size_t i = 0; i < checkpoints.size(); ++i)
        level.checkpoints.push_back(ReadCheckpoint(checkpoints[i], Index("checkpoints", i)));
    level.dropPoint = ReadVolume(root["drop_point"], "drop_point");
    if (root.Has("map_destinations")) {
        const Json& destinations = ReadArray(root["map_destinations"], "map_destinations");
        // Set before the loop, so an empty array still counts as written.
        read.destinations.emplace();
        for (std::size_t i = 0; i < destinations.size(); ++i)
            read.destinations->push_back(ReadDestination(destinations[i], Index("map_destinations", i)));
    }
    // The optional sections from here on leave their lists empty when absent.
    if (root.Has("gates")) {
        const Json& gates = ReadArray(root["gates"], "gates");
        for (std::size_t i = 0; i < gates.size(); ++i) {
            const Object gate(gates[i], Index("gates", i), {"position", "yaw_deg", "width_m"});
            level.gates.push_back({ReadPose(gate), ReadFloat(gate["width_m"], gate.Path("width_m"))});
        }
    }
    if (root.Has("coins")) {
        const Json& coins = ReadArray(root["coins"], "coins");
        for (std::size_t i = 0; i < coins.size(); ++i) level.coins.push_back(ReadPoint(coins[i], Index("coins", i)));
    }
    if (root.Has("water")) {
        const Json& water = ReadArray(root["water"], "water");
        for (std::size_t i = 0; i < water.size(); ++i) level.water.push_back(ReadVolume(water[i], Index("water", i)));
    }
    if (root.Has("rivers")) {
        const Json& rivers = ReadArray(root["rivers"], "rivers");
        for (std::size_t i = 0; i < rivers.size(); ++i) level.rivers.push_back(ReadRiver(rivers[i], Index("rivers", i)));
    }
    return read;
}

// The written destinations must be the stops in order, then the drop point.
std::string CheckDestinations(const std::vector<int>& destinations, std::size_t stops) {
    // Comes first because the index accesses and back() below rely on the count. Two stops need
    // exactly 0, 1, -1.
    if (destinations.size() != stops + 1)
        return "map_destinations: " + std::to_string(destinations.size()) + " entries, expected " +
               std::to_string(stops + 1) + " (the stops, then the drop point)";
    for (std::size_t i = 0; i < stops; ++i)
        if (destinations[i] != static_cast<int>(i))
            return Index("map_destinations", i) + ": expected {\"stop\": " + std::to_string(i) + "}";
    if (destinations.back() != -1) return Index("map_destinations", stops) + ": expected {\"drop_point\": true}";
    return {};
}

// ---- limits -----------------------------------------------------------------------------------

// Distance on the ground plane from `p` to the nearest road centre line, and that road's width.
std::pair<float, float> NearestRoad(const LevelDefinition& level, engine::Vec3 p) {
    // Without any road segment the result is an infinite distance and a width of 0, which OnRoad
    // reports as off the road.
    float best = std::numeric_limits<float>::infinity(), width = 0.0f;
    for (const LevelRoad& road : level.roads) {
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const engine::Vec3 a = road.points[i - 1], b = road.points[i];
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float lengthSquared = dx * dx + dz * dz;
            // A segment of no length is treated as its first point.
            float t = lengthSquared > 0.0f ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / lengthSquared : 0.0f;
            t = std::clamp(t, 0.0f, 1.0f);
            const float ex = a.x + dx * t - p.x, ez = a.z + dz * t - p.z;
            const float distance = std::sqrt(ex * ex + ez * ez);
            // When two centre lines are equally near, as at a junction, the road listed first
            // gives the width.
            if (distance < best) {
                best = distance;
                width = road.widthM;
            }
        }
    }
    return {best, width};
}

// Empty when the point is on the road. The edge counts as on it: 4.0 m from the centre of an 8 m
// road passes, 4.1 m does not. Height plays no part.
std::string OnRoad(const LevelDefinition& level, engine::Vec3 p, const std::string& path) {
    const auto [distance, width] = NearestRoad(level, p);
    if (distance <= width * 0.5f) return {};
    return path + ": " + Number(distance) + " m from the nearest road's centre, more than half its width (" +
           Number(width * 0.5f) + " m)";
}

// Names the first bad part by its index, so a flat drop point gives "drop_point.size[1]: must be
// above 0".
std::string PositiveSize(engine::Vec3 size, const std::string& path) {
    const float parts[] = {size.x, size.y, size.z};
    for (std::size_t i = 0; i < 3; ++i)
        if (!(parts[i] > 0.0f)) return Index(path, i) + ": must be above 0";
    return {};
}

// Runs the checks in order and keeps the first problem.
class Checks {
public:
    // An empty string means the check passed. Recording a problem does not stop the checks that
    // follow, so they must cope with values that have already failed.
    void operator()(const std::string& problem) {
        if (first_.empty()) first_ = problem;
    }
    // The texts are built by the caller even when ok is true, so anything used in them must be
    // valid in both cases.
    void Require(bool ok, const std::string& path, const std::string& what) {
        if (!ok && first_.empty()) first_ = path + ": " + what;
    }
    // Asked before the steps that make sense only on a level without earlier problems.
    bool Failed() const { return !first_.empty(); }
    const std::string& First() const { return first_; }

private:
    std::string first_;
};

// Does not return early: a road with a bad width still has its points walked, though only the
// first problem is kept.
void CheckGroundAndRoads(const LevelDefinition& level, Checks& check) {
    const LevelGround& ground = level.ground;
    check.Require(ground.sizeM > 0.0f, "ground.size_m", "must be above 0");
    check.Require(ground.cellM > 0.0f, "ground.cell_m", "must be above 0");
    // A cell size of 0 or below was reported just above and must not reach the division. A 2048 m
    // ground with 2 m cells has 1024 a side and passes; 2050 m gives 1025 and fails.
    check.Require(ground.cellM <= 0.0f || ground.sizeM / ground.cellM <= static_cast<float>(kMaxGroundCells), "ground.cell_m",
                  "more than " + std::to_string(kMaxGroundCells) + " cells a side");
    check.Require(ground.roadMarginM >= 0.0f, "ground.road_margin_m", "must not be below 0");
    for (std::size_t i = 0; i < ground.hills.size(); ++i)
        check.Require(ground.hills[i].radiusM > 0.0f, Index("ground.hills", i) + ".radius_m", "must be above 0");
    check.Require(!level.roads.empty(), "roads", "at least one road");
    // The ground is centred on the origin, so a size of 500 allows x and z from -250 to 250.
    const float half = ground.sizeM * 0.5f;
    for (std::size_t r = 0; r < level.roads.size(); ++r) {
        const LevelRoad& road = level.roads[r];
        const std::string path = Index("roads", r);
        check.Require(road.widthM > 0.0f, path + ".width_m", "must be above 0");
        check.Require(road.points.size() >= 2, path + ".points", "at least 2 points");
        for (std::size_t i = 0; i < road.points.size(); ++i) {
            const engine::Vec3 p = road.points[i];
            check.Require(std::fabs(p.x) <= half && std::fabs(p.z) <= half, Index(path + ".points", i),
                          "outside the ground (" + Number(ground.sizeM) + " m square about the origin)");
            // The test on i guards the index below it. RouteBetween merges points within
            // kRoadJoinM into one node and drops the segment, so closer neighbours would not form
            // a stretch of road.
            check.Require(i == 0 || Distance(p, road.points[i - 1]) > kRoadJoinM, Index(path + ".points", i),
                          "the same point as the one before");
        }
    }
}

// Sizes, passengers and speeds only; whether a stop stands on a road is left to CheckRoute.
void CheckStops(const LevelDefinition& level, Checks& check) {
    check.Require(!level.stops.empty(), "stops", "at least one stop");
    for (std::size_t s = 0; s < level.stops.size(); ++s) {
        const LevelStop& stop = level.stops[s];
        const std::string path = Index("stops", s);
        check(PositiveSize(stop.volume.size, path + ".size"));
        check.Require(!stop.passengers.empty(), path + ".passengers", "at least one passenger");
        for (std::size_t p = 0; p < stop.passengers.size(); ++p) {
            const LevelPassenger& passenger = stop.passengers[p];
            const std::string at = Index(path + ".passengers", p);
            // Compares the text with each name, capitals included. The message below lists the
            // names by hand and has to follow a change of kPassengerFigures.
            const bool known = std::any_of(std::begin(kPassengerFigures), std::end(kPassengerFigures),
                                           [&passenger](const char* figure) { return passenger.figure == figure; });
            check.Require(known, at + ".figure",
                          "'" + passenger.figure + "' is not one of Male1, Male2, Male3, Female1, Female2");
            // Measured from the stop's position, the centre of its volume's bottom face, not from
            // the volume's sides.
            const float away = Distance(passenger.position, stop.volume.pose.position);
            check.Require(away <= kPassengerReachM, at + ".position",
                          Number(away) + " m from its stop, more than " + Number(kPassengerReachM));
            check.Require(passenger.walkSpeedMps > 0.0f && passenger.walkSpeedMps <= kMaxWalkSpeedMps,
                          at + ".walk_speed_mps", "must be above 0 and at most " + Number(kMaxWalkSpeedMps));
        }
    }
}

// Checkpoints of their own may stand anywhere between the stop slots, but the slots must count up
// from 0 without a gap or a repeat. With two stops, stop 0, checkpoint, stop 1 passes, while stop
// 0, stop 0 fails with "expected stop 1".
void CheckCheckpoints(const LevelDefinition& level, Checks& check) {
    check.Require(!level.checkpoints.empty(), "checkpoints", "at least one checkpoint");
    // Both the index the next slot must have and the number of stops found so far.
    std::size_t nextStop = 0;
    for (std::size_t i = 0; i < level.checkpoints.size(); ++i) {
        const LevelCheckpoint& checkpoint = level.checkpoints[i];
        const std::string path = Index("checkpoints", i);
        // The reader refuses negative indices, so a value below -1 can only come from a definition
        // built another way. Negative values are dealt with before the casts below, which would
        // turn them into huge indices.
        if (checkpoint.stop < 0 && checkpoint.stop != -1) {
            check(path + ".stop: " + std::to_string(checkpoint.stop) + " is not a stop");
        } else if (checkpoint.stop < 0) {
            check(PositiveSize(checkpoint.volume.size, path + ".size"));
        } else if (static_cast<std::size_t>(checkpoint.stop) >= level.stops.size()) {
            check(path + ".stop: " + std::to_string(checkpoint.stop) + " is not a stop (there are " +
                  std::to_string(level.stops.size()) + ")");
        } else if (static_cast<std::size_t>(checkpoint.stop) != nextStop) {
            check(path + ".stop: expected stop " + std::to_string(nextStop) +
                  ", each stop has one slot, in driving order");
        } else {
            ++nextStop;
        }
    }
    // Catches a sequence that ends too soon: slots for stops 0 and 1 out of three leave nextStop
    // at 2, so stop 2 is named.
    if (nextStop < level.stops.size())
        check("checkpoints: no slot for stop " + std::to_string(nextStop));
}

// Two passes: first each place must stand on a road, then each leg between neighbours must be
// joined by roads. Direction is not considered, as the road graph can be driven both ways.
void CheckRoute(const LevelDefinition& level, Checks& check) {
    // RouteBetween moves its ends to the nearest road, so without these checks a stop far out in a
    // field would count as reachable.
    check(OnRoad(level, level.start.position, "start.position"));
    for (std::size_t s = 0; s < level.stops.size(); ++s)
        check(OnRoad(level, level.stops[s].volume.pose.position, Index("stops", s) + ".position"));
    check(OnRoad(level, level.dropPoint.pose.position, "drop_point.position"));
    // Spares the route searches once a problem is known, as a later one would not be kept.
    if (check.Failed()) return;
    engine::Vec3 from = level.start.position;
    std::string fromName = "start";
    // Runs once more than there are stops; the extra turn is the leg to the drop point. Three
    // stops make four legs.
    for (std::size_t s = 0; s <= level.stops.size(); ++s) {
        const bool drop = s == level.stops.size();
        const engine::Vec3 to = drop ? level.dropPoint.pose.position : level.stops[s].volume.pose.position;
        const std::string toName = drop ? "drop_point" : Index("stops", s);
        check.Require(!RouteBetween(level, from, to).empty(), toName, "no road leads here from " + fromName);
        // The next leg starts where this one ended, and its message names that place.
        from = to;
        fromName = toName;
    }
}

}  // namespace

// Level 3 of snow gives root/snow/level03.json. LoadLevelFile also calls it with an empty root to
// learn the file name a level must have.
std::filesystem::path LevelFilePath(const std::filesystem::path& root, LevelMode mode, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", level);
    return root / LevelModeName(mode) / name;
}

// Returns the first problem as "field: problem", or an empty string. The order of the calls
// decides which one is shown when there are several, and the costlier checks come last.
std::string ValidateLevel(const LevelDefinition& level) {
    Checks check;
    check.Require(level.level >= 1 && level.level <= kLevelsPerMode, "level",
                  std::to_string(level.level) + " is not 1.." + std::to_string(kLevelsPerMode));
    check.Require(level.levelTimeS > 0, "level_time_s", "must be above 0");
    check.Require(level.levelReward >= 0, "level_reward", "must not be below 0");
    CheckGroundAndRoads(level, check);
    CheckStops(level, check);
    CheckCheckpoints(level, check);
    // Only the size is tested here; CheckRoute looks at where the drop point stands.
    check(PositiveSize(level.dropPoint.size, "drop_point.size"));
    for (std::size_t i = 0; i < level.gates.size(); ++i)
        check.Require(level.gates[i].widthM > 0.0f, Index("gates", i) + ".width_m", "must be above 0");
    for (std::size_t i = 0; i < level.water.size(); ++i) check(PositiveSize(level.water[i].size, Index("water", i) + ".size"));
    for (std::size_t i = 0; i < level.rivers.size(); ++i) {
        const LevelRiver& river = level.rivers[i];
        const std::string at = Index("rivers", i);
        // Narrower than the banks' slope, the channel would not reach its bed.
        check.Require(river.widthM >= 8.0f && river.widthM <= 60.0f, at + ".width_m", "must be 8..60");
        // The message spells its limit out, so it has to be edited along with kMaxWaterDepthM.
        check.Require(river.depthM > 0.0f && river.depthM <= kMaxWaterDepthM, at + ".depth_m", "must be above 0 and at most 10");
        check.Require(river.points.size() >= 2, at + ".points", "needs at least 2 points");
    }
    // Runs only on roads, stops and a drop point that passed their own limits, so its messages are
    // about placement alone.
    if (!check.Failed()) CheckRoute(level, check);
    // Left until the rest has passed, so it gets a level whose ground, roads and water sizes are
    // within their limits.
    if (!check.Failed()) check(CheckWaterAgainstGround(level));
    return check.First();
}

// The source only prefixes the error line, so text that is not from a file can be read too. The
// error is written on failure and left as it was on success.
std::optional<LevelDefinition> LevelFromJson(std::string_view text, std::string_view source, std::string& error) {
    const std::string prefix = std::string(source) + ": ";
    // Follows the parse to notice repeated keys. The finished document holds one value per key, so
    // a repeat can no longer be seen there.
    engine::JsonPathTracker duplicates;
    Json json;
    try {
        // Passed by reference because the parser stores its callback by value; a copy would
        // collect the duplicates and leave this object empty.
        json = Json::parse(text.begin(), text.end(), std::ref(duplicates));
    } catch (const Json::parse_error& e) {
        error = prefix + "not valid JSON (byte " + std::to_string(e.byte) + ")";
        return std::nullopt;
    } catch (const Json::out_of_range&) {  // a number beyond a double
        error = prefix + "a number out of range";
        return std::nullopt;
    }
    // Checked before reading, as the document holds just one of the two values and could look
    // correct.
    if (!duplicates.Duplicate().empty()) {
        error = prefix + duplicates.Duplicate() + ": given twice";
        return std::nullopt;
    }
    ReadLevel read;
    try {
        read = ReadDocument(json);
    } catch (const FieldError& e) {
        // A failure at the root has no path, so the line is just the source and "expected an
        // object".
        error = prefix + (e.path.empty() ? "" : e.path + ": ") + e.what;
        return std::nullopt;
    }
    std::string problem = ValidateLevel(read.level);
    // Comes after validation, so the stops the list is compared with have already passed. A
    // missing list is not an error.
    if (problem.empty() && read.destinations) problem = CheckDestinations(*read.destinations, read.level.stops.size());
    if (!problem.empty()) {
        error = prefix + problem;
        return std::nullopt;
    }
    // Fills the stop slots left empty by ReadCheckpoint. CheckCheckpoints has shown each index to
    // be in range, so this must stay after ValidateLevel.
    for (LevelCheckpoint& checkpoint : read.level.checkpoints)
        if (checkpoint.stop >= 0) checkpoint.volume = read.level.stops[static_cast<std::size_t>(checkpoint.stop)].volume;
    // The move is needed because a member of a local is not moved by itself on return; without it
    // the whole level would be copied.
    return std::move(read.level);
}

// Adds two rules that text alone cannot be held to: the folder must match the mode and the file
// name the level number, so a file copied to another slot without editing is refused.
std::optional<LevelDefinition> LoadLevelFile(const std::filesystem::path& file, std::string& error) {
    std::string problem;
    // Reads at most kMaxLevelFileBytes, so an oversized file is refused before any parsing.
    const std::optional<std::string> text = engine::ReadSmallRegularFile(file, kMaxLevelFileBytes, "level file", problem);
    if (!text) {
        error = file.string() + ": " + problem;
        return std::nullopt;
    }
    std::optional<LevelDefinition> level = LevelFromJson(*text, file.string(), error);
    // LevelFromJson has already written the error, with the file's path in front.
    if (!level) return std::nullopt;
    // A bare file name has no parent folder, which gives an empty text here and fails the
    // comparison below.
    const std::string folder = file.parent_path().filename().string();
    const std::string name = file.filename().string();
    if (folder != LevelModeName(level->mode)) {
        error = file.string() + ": mode: '" + LevelModeName(level->mode) + "' does not match the folder '" + folder + "'";
        return std::nullopt;
    }
    // The whole name is compared: a file holding level 3 must be called level03.json, so
    // level3.json and level04.json are both refused.
    if (name != LevelFilePath("", level->mode, level->level).filename().string()) {
        error = file.string() + ": level: " + std::to_string(level->level) + " does not match the file name '" + name + "'";
        return std::nullopt;
    }
    return level;
}

}  // namespace game
