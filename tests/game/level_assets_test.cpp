// The level files the game ships: each reads, keeps the catalogue's time, and is drivable by a
// 12 m bus: a road leads from the start through every stop to the drop point without a sharp
// bend or a turn back, checkpoints lie on that way in their order, water and passengers stay
// off every road, and the whole fits well inside the level's time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game/level/level_file.h"
#include "game/state/data_provider.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

const fs::path kLevels = fs::path(BUSLINE_SOURCE_DIR) / "assets" / "levels";

constexpr float kMinBendRadiusM = 25.0f;
constexpr float kPointRoundingM = 0.5f;       // the files hold points to 0.01 m
constexpr float kMinRoadWidthM = 7.0f;
constexpr float kSpeedMps = 30.0f / 3.6f;     // the pace the levels are laid out for
constexpr float kBoardingS = 20.0f;           // per stop
constexpr float kShareOfLevelTime = 0.7f;     // "well under" the level's time
constexpr float kClearanceM = 1.0f;           // water and passengers from a road's edge
constexpr float kMaxHeadingErrorDeg = 15.0f;  // pose against the road it stands on

struct Case {
    game::LevelMode mode;
    int level;
};

std::string Name(const Case& c) { return std::string(game::LevelModeName(c.mode)) + std::to_string(c.level); }

std::vector<game::LevelItem> Catalogue(game::LevelMode mode) {
    switch (mode) {
        case game::LevelMode::Green: return game::DataProvider::GetGreenLevelsDataList();
        case game::LevelMode::Snow: return game::DataProvider::GetSnowLevelsDataList();
        case game::LevelMode::City: return game::DataProvider::GetCityLevelsDataList();
    }
    return {};
}

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Distance on the ground plane from `p` to segment a-b, and where along it (0..1).
float SegmentDistance(Vec3 p, Vec3 a, Vec3 b, float* along = nullptr) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float lengthSquared = dx * dx + dz * dz;
    float t = lengthSquared > 0.0f ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    if (along) *along = t;
    return std::hypot(a.x + dx * t - p.x, a.z + dz * t - p.z);
}

// Distance from `p` to the polyline, and the distance along it of the nearest point.
float PolylineDistance(Vec3 p, const std::vector<Vec3>& line, float* at = nullptr) {
    float best = INFINITY, s = 0.0f;
    for (size_t i = 1; i < line.size(); ++i) {
        float t = 0.0f;
        const float d = SegmentDistance(p, line[i - 1], line[i], &t);
        if (d < best) {
            best = d;
            if (at) *at = s + t * Flat(line[i - 1], line[i]);
        }
        s += Flat(line[i - 1], line[i]);
    }
    return best;
}

float Length(const std::vector<Vec3>& line) {
    float total = 0.0f;
    for (size_t i = 1; i < line.size(); ++i) total += Flat(line[i - 1], line[i]);
    return total;
}

// The heading of a direction on the ground, degrees as a yaw.
float Heading(Vec3 from, Vec3 to) { return std::atan2(to.x - from.x, to.z - from.z) / engine::Quat::kDegToRad; }

float AngleBetween(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// The route without points closer than 1 m to the one kept before (projected ends near a road point).
std::vector<Vec3> Thinned(const std::vector<Vec3>& line) {
    std::vector<Vec3> kept;
    for (const Vec3& p : line)
        if (kept.empty() || Flat(kept.back(), p) >= 1.0f) kept.push_back(p);
    if (!line.empty() && kept.size() > 1 && Flat(kept.back(), line.back()) > 0.0f) kept.back() = line.back();
    return kept;
}

// The point `s` metres along the polyline (clamped to its ends).
Vec3 PointAlong(const std::vector<Vec3>& line, float s) {
    for (size_t i = 1; i < line.size(); ++i) {
        const float length = Flat(line[i - 1], line[i]);
        if (s <= length && length > 0.0f) return line[i - 1] + (line[i] - line[i - 1]) * (s / length);
        s -= length;
    }
    return line.back();
}

// The tightest bend of a polyline, metres: the smallest circle through each point and the
// points kBendWindowM before and after it along the line, which the files' rounding barely moves.
float TightestBendM(const std::vector<Vec3>& line) {
    constexpr float kBendWindowM = 5.0f;
    float tightest = INFINITY, s = 0.0f;
    const float total = Length(line);
    for (size_t i = 1; i + 1 < line.size(); ++i) {
        s += Flat(line[i - 1], line[i]);
        if (s < kBendWindowM || s > total - kBendWindowM) continue;
        const Vec3 a = PointAlong(line, s - kBendWindowM), b = line[i], c = PointAlong(line, s + kBendWindowM);
        const float twiceArea = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
        if (twiceArea < 1e-6f) continue;
        tightest = std::min(tightest, Flat(a, b) * Flat(b, c) * Flat(c, a) / (2.0f * twiceArea));
    }
    return tightest;
}

// The heading of the polyline's first segment, or of its last.
float HeadingNear(const std::vector<Vec3>& line, bool atEnd) {
    if (atEnd) return Heading(line[line.size() - 2], line.back());
    return Heading(line[0], line[1]);
}

// Distance on the ground from `p` to a box volume's footprint (0 inside).
float BoxDistance(Vec3 p, const game::LevelVolume& box) {
    const Vec3 forward = game::YawForward(box.pose.yawDeg);
    const Vec3 offset = p - box.pose.position;
    const float along = offset.x * forward.x + offset.z * forward.z;
    const float across = offset.x * forward.z - offset.z * forward.x;
    const float outAlong = std::max(0.0f, std::fabs(along) - box.size.z / 2.0f);
    const float outAcross = std::max(0.0f, std::fabs(across) - box.size.x / 2.0f);
    return std::hypot(outAlong, outAcross);
}

class LevelAssetsTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string error;
        level = game::LoadLevelFile(game::LevelFilePath(kLevels, GetParam().mode, GetParam().level), error);
        ASSERT_TRUE(level) << error;
    }

    // The legs start → stop 0 → … → drop point, each with the poses at its ends.
    struct Leg {
        std::string name;
        game::LevelPose from, to;
        std::vector<Vec3> route;
    };
    std::vector<Leg> Legs() const {
        std::vector<Leg> legs;
        game::LevelPose from = level->start;
        std::string fromName = "start";
        for (size_t s = 0; s <= level->stops.size(); ++s) {
            const bool drop = s == level->stops.size();
            const game::LevelPose to = drop ? level->dropPoint.pose : level->stops[s].volume.pose;
            const std::string toName = drop ? "drop point" : "stop " + std::to_string(s);
            legs.push_back({fromName + " to " + toName, from, to, game::RouteBetween(*level, from.position, to.position)});
            from = to;
            fromName = toName;
        }
        return legs;
    }
    std::vector<Vec3> WholeRoute() const {
        std::vector<Vec3> whole;
        for (const Leg& leg : Legs()) whole.insert(whole.end(), leg.route.begin(), leg.route.end());
        return whole;
    }

    std::optional<game::LevelDefinition> level;
};

TEST_P(LevelAssetsTest, KeepsTheCatalogueTimeAndItsPlaceInTheMode) {
    EXPECT_EQ(level->mode, GetParam().mode);
    EXPECT_EQ(level->level, GetParam().level);
    const auto catalogue = Catalogue(GetParam().mode);
    ASSERT_GE(catalogue.size(), static_cast<size_t>(GetParam().level));
    EXPECT_EQ(level->levelTimeS, catalogue[static_cast<size_t>(GetParam().level) - 1].TimeSeconds);
    EXPECT_GT(level->levelReward, 0);
    EXPECT_EQ(game::MapDestinations(*level).size(), level->stops.size() + 1);
    // Stops by level: 1-2 at first, rising to 5 by the last levels.
    const size_t fewest[] = {1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    const size_t most[] = {2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5};
    const size_t index = static_cast<size_t>(GetParam().level) - 1;
    ASSERT_LT(index, std::size(fewest));
    EXPECT_GE(level->stops.size(), fewest[index]);
    EXPECT_LE(level->stops.size(), most[index]);
    for (const game::LevelRoad& road : level->roads) EXPECT_GE(road.widthM, kMinRoadWidthM) << road.name;
}

TEST_P(LevelAssetsTest, EveryLegFollowsTheRoadsWithGentleBendsAndNoTurningBack) {
    for (const Leg& leg : Legs()) {
        SCOPED_TRACE(leg.name);
        ASSERT_GE(leg.route.size(), 2u);
        // Each leg starts where the last one ended: at the road point beside the last goal.
        EXPECT_LE(Flat(leg.route.front(), leg.from.position), 5.0f);
        EXPECT_LE(Flat(leg.route.back(), leg.to.position), 5.0f);
        const std::vector<Vec3> route = Thinned(leg.route);
        ASSERT_GE(route.size(), 2u);
        EXPECT_GE(TightestBendM(route), kMinBendRadiusM - kPointRoundingM);
        // The bus leaves the way it faces and arrives facing the way its goal is set.
        EXPECT_LE(AngleBetween(HeadingNear(route, false), leg.from.yawDeg), kMaxHeadingErrorDeg);
        EXPECT_LE(AngleBetween(HeadingNear(route, true), leg.to.yawDeg), kMaxHeadingErrorDeg);
    }
}

TEST_P(LevelAssetsTest, StopsAndTheDropPointStandOnTheRightLane) {
    const auto whole = WholeRoute();
    auto onLane = [&](const game::LevelPose& pose, const std::string& what) {
        const float offCentre = PolylineDistance(pose.position, whole);
        EXPECT_GE(offCentre, 1.0f) << what << " stands on the centre line";
        EXPECT_LE(offCentre, level->roads[0].widthM / 2.0f) << what;
        // To the right of the way it faces.
        const Vec3 forward = game::YawForward(pose.yawDeg);
        Vec3 nearest = whole.front();
        float best = INFINITY;
        for (size_t i = 1; i < whole.size(); ++i) {
            float t = 0.0f;
            const float d = SegmentDistance(pose.position, whole[i - 1], whole[i], &t);
            if (d < best) {
                best = d;
                nearest = whole[i - 1] + (whole[i] - whole[i - 1]) * t;
            }
        }
        const Vec3 side = pose.position - nearest;
        EXPECT_GT(side.x * forward.z - side.z * forward.x, 0.0f) << what << " is on the left lane";
    };
    onLane(level->start, "the start");
    for (size_t s = 0; s < level->stops.size(); ++s) onLane(level->stops[s].volume.pose, "stop " + std::to_string(s));
    onLane(level->dropPoint.pose, "the drop point");
}

TEST_P(LevelAssetsTest, CheckpointsSpanTheRoadOnTheWayInTheirOrder) {
    const auto whole = WholeRoute();
    float last = -1.0f;
    for (size_t i = 0; i < level->checkpoints.size(); ++i) {
        SCOPED_TRACE("checkpoint " + std::to_string(i));
        const game::LevelCheckpoint& checkpoint = level->checkpoints[i];
        float at = 0.0f;
        const float off = PolylineDistance(checkpoint.volume.pose.position, whole, &at);
        EXPECT_LE(off, level->roads[0].widthM / 2.0f);
        EXPECT_GT(at, last) << "out of driving order";
        last = at;
        if (checkpoint.stop < 0) {
            EXPECT_GE(checkpoint.volume.size.x, level->roads[0].widthM);
        }
    }
    float drop = 0.0f;
    PolylineDistance(level->dropPoint.pose.position, whole, &drop);
    EXPECT_GT(drop, last) << "a checkpoint lies past the drop point";
}

TEST_P(LevelAssetsTest, WaterAndPassengersStayOffEveryRoadAndCoinsAndGatesOnTheWay) {
    const std::vector<game::LevelVolume> riverWater = game::RiverWaterVolumes(*level);
    for (const game::LevelRoad& road : level->roads) {
        const float edge = road.widthM / 2.0f + kClearanceM;
        for (size_t i = 1; i < road.points.size(); ++i) {
            const Vec3 a = road.points[i - 1], b = road.points[i];
            const int steps = static_cast<int>(std::ceil(Flat(a, b)));
            for (int k = 0; k <= steps; ++k) {
                const Vec3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(std::max(steps, 1)));
                for (size_t w = 0; w < level->water.size(); ++w)
                    ASSERT_GT(BoxDistance(p, level->water[w]), edge) << "water " << w << " on road " << road.name;
                for (size_t w = 0; w < riverWater.size(); ++w)
                    ASSERT_GT(BoxDistance(p, riverWater[w]), road.widthM / 2.0f + game::kRiverRoadClearanceM - 0.01f)
                        << "river water " << w << " on road " << road.name;
            }
        }
        for (size_t s = 0; s < level->stops.size(); ++s)
            for (const game::LevelPassenger& passenger : level->stops[s].passengers)
                EXPECT_GT(PolylineDistance(passenger.position, road.points), edge)
                    << "a passenger of stop " << s << " stands on road " << road.name;
    }
    const auto whole = WholeRoute();
    for (const Vec3& coin : level->coins) EXPECT_LE(PolylineDistance(coin, whole), 2.0f);
    for (const game::LevelGate& gate : level->gates) {
        EXPECT_LE(PolylineDistance(gate.pose.position, whole), 1.0f);
        EXPECT_GE(gate.widthM, level->roads[0].widthM);
    }
}

TEST_P(LevelAssetsTest, DrivableWellInsideItsTime) {
    float length = 0.0f;
    for (const Leg& leg : Legs()) length += Length(leg.route);
    const float needed = length / kSpeedMps + kBoardingS * static_cast<float>(level->stops.size());
    EXPECT_LE(needed, kShareOfLevelTime * static_cast<float>(level->levelTimeS)) << length << " m";
    EXPECT_GT(length, 300.0f) << "hardly a drive";
}

TEST_P(LevelAssetsTest, GroundCoversEveryRoadAndItsHillsStandAwayFromThem) {
    const game::LevelGround& ground = level->ground;
    EXPECT_GT(ground.sizeM / ground.cellM, 16.0f);
    for (const game::LevelRoad& road : level->roads)
        for (const Vec3& p : road.points) {
            EXPECT_LE(std::fabs(p.x) + road.widthM / 2.0f, ground.sizeM / 2.0f) << road.name;
            EXPECT_LE(std::fabs(p.z) + road.widthM / 2.0f, ground.sizeM / 2.0f) << road.name;
            // Flattening the ground under a road must not cut a wall into a hill.
            EXPECT_NEAR(game::GroundHeight(ground, p.x, p.z), p.y + ground.baseHeightM, 1.0f) << road.name;
        }
}

TEST_P(LevelAssetsTest, RiversAreCrossedOnStraightSquareBridgesAndKeepOffTheRoadsElsewhere) {
    const std::vector<game::RiverCrossing> crossings = game::RiverCrossings(*level);
    if (!level->rivers.empty()) {
        EXPECT_FALSE(crossings.empty()) << "a river no road crosses";
    }
    std::vector<std::pair<std::string, Vec3>> marks = {{"the start", level->start.position},
                                                       {"the drop point", level->dropPoint.pose.position}};
    for (size_t s = 0; s < level->stops.size(); ++s) marks.push_back({"stop " + std::to_string(s), level->stops[s].volume.pose.position});
    for (size_t g = 0; g < level->gates.size(); ++g) marks.push_back({"gate " + std::to_string(g), level->gates[g].pose.position});
    for (const game::RiverCrossing& c : crossings) {
        const float half = c.bridgeLengthM / 2.0f;
        // Square: the bridge is no longer than a right-angled crossing needs, with a little slack.
        const game::LevelRiver& river = level->rivers[c.river];
        EXPECT_LE(c.bridgeLengthM, 1.1f * 2.0f * (river.widthM / 2.0f + game::kRiverBankM + 1.0f));
        for (const auto& [what, at] : marks) EXPECT_GT(Flat(at, c.point), half + 10.0f) << what << " on a bridge";
        // Straight over the deck: every road point on it lies on the crossing's line.
        for (const game::LevelRoad& road : level->roads)
            for (const Vec3& p : road.points) {
                const Vec3 d = p - c.point;
                const float along = d.x * c.roadDirection.x + d.z * c.roadDirection.z;
                const float across = d.x * c.roadDirection.z - d.z * c.roadDirection.x;
                if (std::fabs(along) <= half && std::fabs(across) < c.roadWidthM) {
                    EXPECT_LE(std::fabs(across), 0.5f) << road.name;
                }
            }
    }
    // Away from the bridges no channel cuts into a road, edges included.
    for (const game::LevelRoad& road : level->roads)
        for (size_t i = 1; i < road.points.size(); ++i) {
            const Vec3 a = road.points[i - 1], b = road.points[i];
            const Vec3 across = Vec3{b.z - a.z, 0.0f, a.x - b.x} * (1.0f / std::max(Flat(a, b), 1e-3f));
            for (const float side : {-road.widthM / 2.0f, 0.0f, road.widthM / 2.0f}) {
                const Vec3 p = a + across * side;
                const bool onBridge = std::any_of(crossings.begin(), crossings.end(), [&](const game::RiverCrossing& c) {
                    return Flat(p, c.point) <= c.bridgeLengthM / 2.0f + 1.0f;
                });
                if (!onBridge) {
                    ASSERT_NEAR(game::RiverCutHeight(*level, p.x, p.z, p.y), p.y, 0.01f) << road.name << " point " << i;
                }
            }
        }
}

std::vector<Case> PlayableLevels() {
    std::vector<Case> cases;
    for (game::LevelMode mode : {game::LevelMode::Green, game::LevelMode::Snow, game::LevelMode::City})
        for (int level = 1; level <= 15; ++level)
            if (fs::exists(game::LevelFilePath(kLevels, mode, level))) cases.push_back({mode, level});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelAssetsTest, ::testing::ValuesIn(PlayableLevels()),
                         [](const auto& param) { return Name(param.param); });

TEST(LevelAssetsFolderTest, EveryFileThereIsALevelFileThatReads) {
    int read = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kLevels)) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        EXPECT_TRUE(game::LoadLevelFile(entry.path(), error)) << error;
        ++read;
    }
    EXPECT_GE(read, 9);
}

}  // namespace
