// The level checks a level maker meets: a small good level passes them all, and each way of
// breaking it is named by its field. The water against the ground, and the hollow a pond cuts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/level/level_check.h"
#include "game/level/level_file.h"
#include "game/level/level_ground.h"

namespace {

using engine::Vec3;
using ::testing::HasSubstr;

// A straight road north, a checkpoint, one stop, the drop point, a coin and a gate on the way, a
// pond well off the road (water line 0.5 m under the flat land) and a river crossed square at z = 100.
game::LevelDefinition GoodLevel() {
    game::LevelDefinition level;
    level.level = 1;
    level.levelTimeS = 200;
    // The land is 600 m across and runs from -300 to 300, so the river's ends at x -300 and 300
    // lie on its edges. It is flat at height 0 with no hills, which lets the cases below work out
    // heights by hand.
    level.ground = {600.0f, 4.0f, 0.0f, 6.0f, {}};
    game::LevelRoad road{"main", 8.0f, {}};
    // Eleven points, 50 m apart. Steps of 50 are exact in float, so z = 250 is reached, and
    // points[2] lies at z = -150, the place where one case below raises a hill.
    for (float z = -250.0f; z <= 250.0f; z += 50.0f) road.points.push_back({0.0f, 0.0f, z});
    level.roads.push_back(road);
    // Heading 0 looks along +z, and x = 2 is the middle of the right-hand lane of an 8 m road
    // centred on x = 0.
    level.start = {{2.0f, 0.0f, -240.0f}, 0.0f};
    // 3.5 m wide around x = 2, the box spans x 0.25 to 3.75: clear of the centre line at 0 and
    // inside the road's edge at 4. Its passenger waits at x = 8, well off the road.
    const game::LevelVolume stop{{{2.0f, 0.0f, 0.0f}, 0.0f}, {3.5f, 4.0f, 14.0f}};
    level.stops.push_back({stop, {{"Male1", {8.0f, 0.0f, 1.0f}, 1.2f}}});
    // Listed in driving order, at z = -100 and then at the stop, whose volume the second one
    // reuses. The first is 8 m wide, the full width of the road.
    level.checkpoints = {{-1, {{{0.0f, 0.0f, -100.0f}, 0.0f}, {8.0f, 5.0f, 3.0f}}}, {0, stop}};
    level.dropPoint = {{{2.0f, 0.0f, 200.0f}, 0.0f}, {3.5f, 4.0f, 14.0f}};
    level.coins = {{0.0f, 1.0f, -50.0f}};
    level.gates.push_back({{{0.0f, 0.0f, 50.0f}, 0.0f}, 9.0f});
    // A water box's position is its bottom, not its middle: -2 plus the height of 1.5 puts the
    // water line at -0.5.
    level.water.push_back({{{-60.0f, -2.0f, 0.0f}, 0.0f}, {20.0f, 1.5f, 30.0f}});
    level.rivers.push_back({12.0f, 2.0f, -2.0f, {{-300, 0, 100}, {0, 0, 100}, {300, 0, 100}}});
    return level;
}

// Puts the problems into one text, one to a line. An empty text means no problem, and a failed
// comparison prints the whole list instead of just a count.
std::string All(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    return all;
}

// The other tests each change one thing in this level, so it has to be free of problems itself or
// their findings would prove nothing.
TEST(LevelCheckTest, AGoodLevelPassesTheReaderAndEveryGeometryCheck) {
    const game::LevelDefinition level = GoodLevel();
    EXPECT_EQ(game::ValidateLevel(level), "");
    EXPECT_EQ(All(game::LevelGeometryProblems(level)), "");
}

TEST(LevelCheckTest, EachBreakageIsNamedByItsField) {
    // Each row holds a change and the beginning of the message it must bring. The lambdas take
    // auto& to stay short; storing them in the std::function fixes their argument as a
    // LevelDefinition.
    const struct {
        const char* name;
        std::function<void(game::LevelDefinition&)> edit;
        const char* problem;
    } cases[] = {
        {"a narrow road", [](auto& l) { l.roads[0].widthM = 6.0f; }, "roads[0].width_m: 6.0 m is narrower than 7.0 m"},
        {"a hill under the road", [](auto& l) { l.ground.hills.push_back({20.0f, -150.0f, 30.0f, 5.0f}); },
         "roads[0].points[2]: the ground's hills stand"},
        {"a start facing back", [](auto& l) { l.start.yawDeg = 180.0f; }, "start.yaw_deg: 180.0 but the road towards stops[0] leaves heading 0.0"},
        {"a stop on the centre line", [](auto& l) { l.stops[0].volume.pose.position.x = 0.5f; },
         "stops[0].position: on the road's centre line"},
        {"a stop on the left lane", [](auto& l) { l.stops[0].volume.pose.position.x = -2.0f; },
         "stops[0].position: on the left-hand lane for its yaw"},
        {"a sharp kink",
         [](auto& l) {
             auto& p = l.roads[0].points;
             // Index 3 lies between the points at z = -150 and z = -100, so the new points keep
             // the order along the road. The road swings 3 m aside and back within 10 m, on the
             // stretch between the start and the first stop.
             p.insert(p.begin() + 3, {{0.0f, 0.0f, -145.0f}, {3.0f, 0.0f, -140.0f}, {0.0f, 0.0f, -135.0f}});
         },
         "stops[0]: the way here from start bends with a radius of"},
        {"a checkpoint past the stop", [](auto& l) { l.checkpoints[0].volume.pose.position.z = 50.0f; },
         "checkpoints[1]: out of driving order"},
        {"a narrow checkpoint", [](auto& l) { l.checkpoints[0].volume.size.x = 4.0f; }, "checkpoints[0].size[0]: 4.0 m does not span"},
        {"a coin off the way", [](auto& l) { l.coins[0].x = 20.0f; }, "coins[0]: 20.0 m off the way"},
        {"a gate off the way", [](auto& l) { l.gates[0].pose.position.x = 10.0f; }, "gates[0].position: 10.0 m off the way"},
        {"a pond by the road", [](auto& l) { l.water[0] = {{{-14.0f, -2.0f, 0.0f}, 0.0f}, {10.0f, 1.5f, 10.0f}}; },
         "water[0]: its hollow (shore and bank, 9.0 m beyond the box) reaches road main"},
        {"a passenger on the road", [](auto& l) { l.stops[0].passengers[0].position = {1.0f, 0.0f, 1.0f}; },
         "stops[0].passengers[0].position: stands on road main"},
        {"too little time", [](auto& l) { l.levelTimeS = 60; }, "level_time_s: the drive of"},
        {"a river no road crosses", [](auto& l) { l.rivers[0].points = {{-300, 0, 280}, {300, 0, 280}}; }, "rivers[0]: no road crosses it"},
        {"a river crossed aslant", [](auto& l) { l.rivers[0].points = {{-100, 0, 0}, {100, 0, 200}}; },
         "rivers[0]: the road crosses it at (0.0, 100.0) too far from a right angle"},
        {"a stop on a bridge", [](auto& l) { l.rivers[0].points = {{-300, 0, 10}, {300, 0, 10}}; },
         "stops[0].position: on or within 10.0 m of the bridge over rivers[0]"},
        {"a river along the road", [](auto& l) { l.rivers[0].points = {{12, 0, -300}, {12, 0, 300}}; },
         "roads[0].points[0]: a river's channel cuts into the road"},
        {"a drop point on a road of its own",
         [](auto& l) {
             // The spur runs parallel to the main road 100 m away and touches no other road. The
             // drop point sits properly in its right-hand lane at x = 102, so what is wrong is the
             // missing connection.
             l.roads.push_back({"spur", 8.0f, {{100, 0, -100}, {100, 0, 100}}});
             l.dropPoint.pose.position = {102.0f, 0.0f, 0.0f};
         },
         "drop_point: no road leads here from stops[0]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, so no change carries over into the next.
        game::LevelDefinition level = GoodLevel();
        c.edit(level);
        // Searches the joined list for the message, since one change may bring further problems
        // along with the expected one.
        EXPECT_THAT(All(game::LevelGeometryProblems(level)), HasSubstr(c.problem));
    }
}

// The water line is the box's bottom plus its height. The pond in the pit has -6 + 1.5 = -4.5,
// which is 4.5 m under land at 0, and the river names its line directly as surfaceY.
TEST(LevelCheckTest, WaterThatHidesUnderOrFloatsOverTheGroundIsRefused) {
    const struct {
        const char* name;
        std::function<void(game::LevelDefinition&)> edit;
        const char* problem;
    } cases[] = {
        // The box as the old files wrote it: its top half a metre above the grass.
        {"a pond over the grass", [](auto& l) {
             l.water[0].pose.position.y = -1.5f;
             l.water[0].size.y = 2.0f;
         },
         "water[0].position: the water line (top of the box, y 0.5) stands above the land at"},
        {"a pond down a pit", [](auto& l) { l.water[0].pose.position.y = -6.0f; }, "water[0].position: the water line (top of the box, y -4.5) lies 4.5 m under"},
        {"a puddle", [](auto& l) { l.water[0].size.y = 0.2f; }, "water[0].size[1]: the depth 0.2 m must be 0.5..10"},
        {"a hill over the river", [](auto& l) { l.ground.hills.push_back({-150.0f, 100.0f, 15.0f, 8.0f}); },
         "rivers[0].surface_y: the water line (y -2) is not clear above the ground at"},
        {"a river over the land", [](auto& l) { l.rivers[0].surfaceY = 1.0f; },
         "rivers[0].surface_y: the water line (y 1) stands above the land at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game::LevelDefinition level = GoodLevel();
        c.edit(level);
        // This check answers with one text, where the geometry checks give a list. The same words
        // must also come out of ValidateLevel, so the two cannot drift apart in what they refuse.
        EXPECT_THAT(game::CheckWaterAgainstGround(level), HasSubstr(c.problem));
        EXPECT_THAT(game::ValidateLevel(level), HasSubstr(c.problem)) << "the reader refuses it too";
    }
}

// Walks outwards from the pond's middle along z = 0: bed, box edge, shore, bank, untouched land.
// The last argument is the height of the land before the cut, and the result is never above it.
TEST(LevelCheckTest, APondCutsItsHollowDownToItsBedAndLeavesTheLandBeyondItsBank) {
    const game::LevelDefinition level = GoodLevel();
    // The pond: x -70..-50, z -15..15, bed -2, water line -0.5.
    const float shore = -0.5f - game::kPondShoreDepthM;
    EXPECT_FLOAT_EQ(game::WaterCutHeight(level, -60.0f, 0.0f, 0.0f), -2.0f);          // the bed
    EXPECT_NEAR(game::WaterCutHeight(level, -50.0f, 0.0f, 0.0f), shore, 1e-4f);        // the box's edge
    // 3.9 m is just inside the 4 m shore, so the height must still be the same as at the edge of
    // the box.
    EXPECT_NEAR(game::WaterCutHeight(level, -50.0f + 3.9f, 0.0f, 0.0f), shore, 1e-4f);  // the shore, a cell wide
    EXPECT_GT(game::WaterCutHeight(level, -50.0f + 4.0f + game::kPondBankM * 0.5f, 0.0f, 0.0f), -0.5f)
        << "the bank rises through the water line under the drawn surface's edge";
    // A tenth of a metre beyond the bank the land's own height of 0 must come back exactly.
    EXPECT_FLOAT_EQ(game::WaterCutHeight(level, -50.0f + 4.0f + game::kPondBankM + 0.1f, 0.0f, 0.0f), 0.0f);
    // The land passed in is already at -5, below the bed at -2, so it has to stay as it is.
    EXPECT_FLOAT_EQ(game::WaterCutHeight(level, -60.0f, 0.0f, -5.0f), -5.0f) << "a cut never raises the ground";
    // The drawn surface reaches over the 4 m shore and half of the bank, which is the spot found
    // above to be higher than the water line, so its edge is hidden in the bank.
    EXPECT_FLOAT_EQ(game::PondSurfaceMarginM(level.ground), 4.0f + game::kPondBankM * 0.5f);
    // The terrain as sampled: under the water line all over the box.
    game::LevelTerrain terrain(level);
    // Steps of 1 m are finer than the 4 m cells, so heights between the terrain's samples are
    // tested too. The steps are exact in float and both edges of the box are included.
    for (float x = -70.0f; x <= -50.0f; x += 1.0f)
        for (float z = -15.0f; z <= 15.0f; z += 1.0f) ASSERT_LT(terrain.HeightAt(x, z), -0.5f) << x << ", " << z;
    // This point is 130 m from the pond's nearest side and 100 m from the river's middle line, so
    // neither may have lowered it.
    EXPECT_FLOAT_EQ(terrain.HeightAt(-200.0f, 0.0f), 0.0f);
}

}  // namespace

// The filed roads answer as the search over every segment does wherever a road bears on the
// ground, and say "farther than that" everywhere else: on a small level and on shipped ones
// with many roads, at points all over the ground and the world's edge.
TEST(RoadIndexTest, AnswersAsTheFullSearchWhereverARoadBearsOnTheGround) {
    // Starts with the small level, whose single road leaves wide empty land, and adds two shipped
    // ones. Each name is kept for the failure trace.
    std::vector<std::pair<std::string, game::LevelDefinition>> levels{{"small", GoodLevel()}};
    for (const char* file : {"/assets/levels/city/level15.json", "/assets/levels/green/level15.json"}) {
        std::string error;
        std::optional<game::LevelDefinition> level = game::LoadLevelFile(std::string(BUSLINE_SOURCE_DIR) + file, error);
        ASSERT_TRUE(level) << error;
        levels.emplace_back(file, std::move(*level));
    }
    for (const auto& [name, level] : levels) {
        SCOPED_TRACE(name);
        const game::RoadIndex index(level);
        // The limit up to which the index owes an exact answer: the margin over which a road
        // shapes the ground, plus the index's own reach.
        const float reach = level.ground.roadMarginM + game::RoadIndex::kReachM;
        // Goes beyond the ground by the width of the rim, so points outside the level are asked
        // about too.
        const float half = level.ground.sizeM * 0.5f + game::kWorldEdgeRimM;
        int near = 0, far = 0;
        // The odd step of 3.7 m makes the points fall at varying places within the cells instead
        // of hitting the same spot in each. On the small level, 600 m across, this gives more than
        // 26,000 points.
        for (float z = -half; z <= half; z += 3.7f)
            for (float x = -half; x <= half; x += 3.7f) {
                const game::RoadNearby full = game::NearestRoadEdge(level, x, z), filed = index.NearestRoadEdge(x, z);
                // The full search decides which promise applies, so an index that wrongly reports
                // a near road as far is caught here.
                if (full.edgeDistance <= reach) {
                    ++near;
                    // Compared exactly, without a tolerance: the index may narrow down which
                    // segments it looks at, but must not change the result.
                    ASSERT_EQ(filed.edgeDistance, full.edgeDistance) << x << ", " << z;
                    ASSERT_EQ(filed.height, full.height) << x << ", " << z;
                } else {
                    ++far;
                    // Out here the index only has to say that the road is beyond its reach. Its
                    // distance need not match the full search, and the height is not compared.
                    ASSERT_GT(filed.edgeDistance, reach) << x << ", " << z;
                }
            }
        // Both branches must have been taken often on each level; otherwise one of the promises
        // would pass without being tested.
        EXPECT_GT(near, 100);
        EXPECT_GT(far, 100);
    }
}
