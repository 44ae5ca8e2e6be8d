// The level file reader: a small level read with every field, and broken files each refused
// with one line naming the file and the field; routes over a small road network.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/level/level_file.h"
#include "support/temp_dir.h"

namespace {

// Green level 2: a straight main road with a side road at z = 0 and a road of its own at x = 100.
const char* const kFixture = R"({
  "mode": "green",
  "level": 2,
  "level_time_s": 300,
  "level_reward": 250,
  "start": {"position": [2, 0, -95], "yaw_deg": 0},
  "ground": {"size_m": 300, "cell_m": 4, "base_height_m": 1, "road_margin_m": 6, "hills": [
    {"x": 60, "z": 60, "radius_m": 20, "height_m": 5}]},
  "roads": [
    {"name": "main", "width_m": 8, "points": [[0, 0, -100], [0, 0, -50], [0, 0, 0], [0, 0, 50], [0, 0, 100]]},
    {"name": "side", "width_m": 7, "points": [[0, 0, 0], [50, 0, 0]]},
    {"name": "island", "width_m": 8, "points": [[100, 0, -50], [100, 0, 50]]}
  ],
  "stops": [
    {"position": [2, 0, -40], "yaw_deg": 0, "size": [3.5, 4, 14], "passengers": [
      {"figure": "Male1", "position": [7, 0, -42], "walk_speed_mps": 1.4}]},
    {"position": [2, 0, 30], "yaw_deg": 0, "size": [3.5, 4, 12], "passengers": [
      {"figure": "Female2", "position": [7, 0, 28], "walk_speed_mps": 1.2},
      {"figure": "Male3", "position": [7, 0, 32], "walk_speed_mps": 1.5}]}
  ],
  "checkpoints": [
    {"position": [0, 0, -70], "yaw_deg": 0, "size": [8, 5, 3]},
    {"stop": 0},
    {"stop": 1},
    {"position": [0, 0, 60], "yaw_deg": 0, "size": [8, 5, 3]}
  ],
  "drop_point": {"position": [2, 0, 90], "yaw_deg": 0, "size": [3.5, 4, 14]},
  "map_destinations": [{"stop": 0}, {"stop": 1}, {"drop_point": true}],
  "gates": [{"position": [0, 0, 10], "yaw_deg": 0, "width_m": 9}],
  "coins": [[0, 1, -20], [0, 1, 45]],
  "water": [{"position": [40, -1.5, 40], "yaw_deg": 30, "size": [20, 2, 10]}]
}
)";

// Must match the text in kFixture character for character, line breaks and indentation included,
// because Edited looks it up as one piece.
const char* const kCheckpoints = R"("checkpoints": [
    {"position": [0, 0, -70], "yaw_deg": 0, "size": [8, 5, 3]},
    {"stop": 0},
    {"stop": 1},
    {"position": [0, 0, 60], "yaw_deg": 0, "size": [8, 5, 3]}
  ])";

// Each test gets a new object of this class and with it a temporary folder of its own, so files
// written by one test cannot be seen by another.
class LevelFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // The folder and the number in the name must agree with "mode" and "level" in kFixture,
    // because the reader compares them. dir has to stay declared above this member: members are
    // initialised in order and this one uses it.
    std::filesystem::path file = dir.Path() / "green" / "level02.json";

    void Write(const std::filesystem::path& path, const std::string& text) {
        // Opening a stream for writing does not create folders, so the mode folder has to be made
        // first.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the reader opens the file. Binary mode keeps the line ends as written.
        std::ofstream(path, std::ios::binary) << text;
    }
    // The fixture with `find` (which must be there) replaced by `replace`.
    static std::string Edited(const std::string& find, const std::string& replace) {
        std::string text = kFixture;
        // Finds the first match only, so a snippet must be unique or have its target first.
        // {"stop": 1}, with the comma hits the checkpoints because they come before the map
        // destinations; the drop point's size needs the start of the next field added, as a stop
        // has the same size.
        const auto at = text.find(find);
        // ASSERT cannot be used in a function that returns a value. The test is marked as failed
        // here, and the check below avoids replacing at npos, which would throw.
        EXPECT_NE(at, std::string::npos) << "the fixture has no " << find;
        if (at != std::string::npos) text.replace(at, find.size(), replace);
        return text;
    }
};

TEST_F(LevelFileTest, ASmallLevelReadsWithEveryField) {
    Write(file, kFixture);
    std::string error;
    const auto level = game::LoadLevelFile(file, error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->mode, game::LevelMode::Green);
    EXPECT_EQ(level->level, 2);
    EXPECT_EQ(level->levelTimeS, 300);
    EXPECT_EQ(level->levelReward, 250);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(level->start.position, (engine::Vec3{2, 0, -95}));
    EXPECT_EQ(level->start.yawDeg, 0.0f);

    EXPECT_EQ(level->ground.sizeM, 300.0f);
    EXPECT_EQ(level->ground.cellM, 4.0f);
    EXPECT_EQ(level->ground.baseHeightM, 1.0f);
    EXPECT_EQ(level->ground.roadMarginM, 6.0f);
    ASSERT_EQ(level->ground.hills.size(), 1u);
    // At the hill's centre its full height is added to the base: 1 + 5 = 6.
    EXPECT_FLOAT_EQ(game::GroundHeight(level->ground, 60, 60), 6.0f);
    // 20 m from the centre is exactly one radius, where the hill has dropped to 1/e of its height:
    // 1 + 5 * 0.368 = 2.84.
    EXPECT_FLOAT_EQ(game::GroundHeight(level->ground, 80, 60), 1.0f + 5.0f * std::exp(-1.0f));

    ASSERT_EQ(level->roads.size(), 3u);
    EXPECT_EQ(level->roads[1].name, "side");
    EXPECT_EQ(level->roads[1].widthM, 7.0f);
    ASSERT_EQ(level->roads[0].points.size(), 5u);
    EXPECT_EQ(level->roads[0].points[4], (engine::Vec3{0, 0, 100}));

    ASSERT_EQ(level->stops.size(), 2u);
    EXPECT_EQ(level->stops[1].volume.pose.position, (engine::Vec3{2, 0, 30}));
    EXPECT_EQ(level->stops[1].volume.size, (engine::Vec3{3.5f, 4, 12}));
    ASSERT_EQ(level->stops[1].passengers.size(), 2u);
    EXPECT_EQ(level->stops[1].passengers[1].figure, "Male3");
    EXPECT_EQ(level->stops[1].passengers[1].position, (engine::Vec3{7, 0, 32}));
    // Exact comparison works because 1.5 has an exact binary form, as do the other values compared
    // with EXPECT_EQ here.
    EXPECT_EQ(level->stops[1].passengers[1].walkSpeedMps, 1.5f);

    ASSERT_EQ(level->checkpoints.size(), 4u);
    // -1 marks a checkpoint with a volume of its own; any other value is the index of the stop it
    // stands for.
    EXPECT_EQ(level->checkpoints[0].stop, -1);
    EXPECT_EQ(level->checkpoints[0].volume.size, (engine::Vec3{8, 5, 3}));
    EXPECT_EQ(level->checkpoints[2].stop, 1);
    // A stop's slot carries the stop's own volume.
    EXPECT_EQ(level->checkpoints[2].volume.pose.position, level->stops[1].volume.pose.position);
    EXPECT_EQ(level->checkpoints[2].volume.size, level->stops[1].volume.size);

    EXPECT_EQ(level->dropPoint.pose.position, (engine::Vec3{2, 0, 90}));
    // Two stops and then the drop point make three entries, in driving order.
    const auto destinations = game::MapDestinations(*level);
    ASSERT_EQ(destinations.size(), 3u);
    EXPECT_EQ(destinations[0], level->stops[0].volume.pose.position);
    EXPECT_EQ(destinations[2], level->dropPoint.pose.position);

    ASSERT_EQ(level->gates.size(), 1u);
    EXPECT_EQ(level->gates[0].widthM, 9.0f);
    ASSERT_EQ(level->coins.size(), 2u);
    EXPECT_EQ(level->coins[1], (engine::Vec3{0, 1, 45}));
    ASSERT_EQ(level->water.size(), 1u);
    EXPECT_EQ(level->water[0].pose.yawDeg, 30.0f);
    EXPECT_EQ(level->water[0].size, (engine::Vec3{20, 2, 10}));
}

TEST_F(LevelFileTest, OptionalListsMayBeLeftOutAndDestinationsAreDerived) {
    // Destinations, gates, coins and water are the fixture's last fields.
    const std::string fixture = kFixture;
    // The cut is made before the comma that follows the drop point, so the object can be closed
    // straight away and stays valid JSON. The search text includes the line break and indentation
    // and depends on the fixture's layout.
    const auto optional = fixture.find(",\n  \"map_destinations\"");
    // Without a match, substr would keep the whole fixture and nothing would have been left out.
    ASSERT_NE(optional, std::string::npos);
    Write(file, fixture.substr(0, optional) + "\n}\n");
    std::string error;
    const auto level = game::LoadLevelFile(file, error);
    ASSERT_TRUE(level) << error;
    EXPECT_TRUE(level->gates.empty());
    EXPECT_TRUE(level->coins.empty());
    EXPECT_TRUE(level->water.empty());
    // With no list in the file the destinations still come out as the two stops and the drop
    // point.
    EXPECT_EQ(game::MapDestinations(*level).size(), 3u);
}

// One edit to kFixture and the complaint it must cause. The name becomes part of the test's name,
// so it must be unique and made of letters, digits or underscores.
struct BrokenCase {
    const char* name;
    const char* find;
    const char* replace;
    const char* message;  // after "<file>: "
};

// LevelFileTest already derives from the framework's Test class, so only the parameter interface
// is added. TestWithParam would bring in a second copy of that base.
class BrokenLevelFileTest : public LevelFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLevelFileTest, IsRefusedNamingTheFileAndTheField) {
    const BrokenCase& broken = GetParam();
    Write(file, Edited(broken.find, broken.replace));
    // Starts with a text that matches no expected message, so a reader that refuses the file but
    // leaves error untouched fails the test.
    std::string error = "unchanged";
    EXPECT_FALSE(game::LoadLevelFile(file, error));
    // rfind with position 0 only tries the start of the text, which makes this a "starts with"
    // check. A case may therefore give just the beginning of a long message.
    EXPECT_EQ(error.rfind(file.string() + ": " + broken.message, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Some cases break two rules and so fix which is reported: 16 also differs from the file name, yet
// the range is named. Values sit just past a rule: 3000000000 exceeds a 32-bit int, 1e300 fits a
// double but not a float, and 300 m in cells of 0.1 m makes 3000 a side, above 1024. The passenger
// at x = 70 is hypot(68, 2) = 68.0 m from its stop. The drop point moved to x = 102 is on the
// island road, 2 m from its centre, so only the route to it is lacking.
const BrokenCase kBrokenCases[] = {
    {"UnknownFigure", R"("Male3")", R"("Male4")",
     "stops[1].passengers[1].figure: 'Male4' is not one of Male1, Male2, Male3, Female1, Female2"},
    {"LevelOtherThanTheFileName", R"("level": 2)", R"("level": 3)",
     "level: 3 does not match the file name 'level02.json'"},
    {"LevelPastFifteen", R"("level": 2)", R"("level": 16)", "level: 16 is not 1..15"},
    {"LevelZero", R"("level": 2)", R"("level": 0)", "level: 0 is not 1..15"},
    {"ModeOtherThanTheFolder", R"("mode": "green")", R"("mode": "snow")", "mode: 'snow' does not match the folder 'green'"},
    {"UnknownMode", R"("mode": "green")", R"("mode": "desert")", "mode: 'desert' is not one of green, snow, city"},
    {"NoCheckpoint", kCheckpoints, R"("checkpoints": [])", "checkpoints: at least one checkpoint"},
    {"StopWithoutSlot", R"({"stop": 1},)", "", "checkpoints: no slot for stop 1"},
    {"StopWithTwoSlots", R"({"stop": 1},)", R"({"stop": 0},)", "checkpoints[2].stop: expected stop 1, each stop has one slot"},
    {"StopsOutOfOrder", R"({"stop": 0},
    {"stop": 1},)", R"({"stop": 1},
    {"stop": 0},)", "checkpoints[1].stop: expected stop 0, each stop has one slot, in driving order"},
    {"SlotOfNoStop", R"({"stop": 1},)", R"({"stop": 5},)", "checkpoints[2].stop: 5 is not a stop (there are 2)"},
    {"NegativeStop", R"({"stop": 1},)", R"({"stop": -1},)", "checkpoints[2].stop: -1 is not a stop"},
    {"SlotWithMoreThanTheStop", R"({"stop": 1},)", R"({"stop": 1, "yaw_deg": 0},)", "checkpoints[2].yaw_deg: unknown field"},
    {"CheckpointWithoutSize", R"({"position": [0, 0, 60], "yaw_deg": 0, "size": [8, 5, 3]})",
     R"({"position": [0, 0, 60], "yaw_deg": 0})", "checkpoints[3].size: missing"},
    {"DestinationMissing", R"([{"stop": 0}, {"stop": 1}, {"drop_point": true}])", R"([{"stop": 0}, {"drop_point": true}])",
     "map_destinations: 2 entries, expected 3 (the stops, then the drop point)"},
    {"DestinationsOutOfOrder", R"([{"stop": 0}, {"stop": 1}, )", R"([{"stop": 1}, {"stop": 0}, )",
     R"(map_destinations[0]: expected {"stop": 0})"},
    {"DropPointNotLast", R"({"stop": 1}, {"drop_point": true}])", R"({"drop_point": true}, {"stop": 1}])",
     R"(map_destinations[1]: expected {"stop": 1})"},
    {"DropPointFalse", R"({"drop_point": true}])", R"({"drop_point": false}])", "map_destinations[2].drop_point: expected true"},
    {"StopWithoutPassengers", R"("passengers": [
      {"figure": "Male1", "position": [7, 0, -42], "walk_speed_mps": 1.4}])", R"("passengers": [])",
     "stops[0].passengers: at least one passenger"},
    {"StopOfZeroHeight", R"("size": [3.5, 4, 12])", R"("size": [3.5, 0, 12])", "stops[1].size[1]: must be above 0"},
    {"DropPointOfNegativeLength", R"("size": [3.5, 4, 14]},
  "map)", R"("size": [3.5, 4, -14]},
  "map)", "drop_point.size[2]: must be above 0"},
    {"RoadOfNegativeWidth", R"("width_m": 7)", R"("width_m": -7)", "roads[1].width_m: must be above 0"},
    {"RiverNarrowerThanItsBanks", R"("water": [)",
     R"("rivers": [{"width_m": 5, "depth_m": 2, "surface_y": -2, "points": [[-150, 20], [150, 20]]}], "water": [)",
     "rivers[0].width_m: must be 8..60"},
    {"RiverOfOnePoint", R"("water": [)",
     R"("rivers": [{"width_m": 12, "depth_m": 2, "surface_y": -2, "points": [[-150, 20]]}], "water": [)",
     "rivers[0].points: needs at least 2 points"},
    {"RiverPointWithAHeight", R"("water": [)",
     R"("rivers": [{"width_m": 12, "depth_m": 2, "surface_y": -2, "points": [[-150, 0, 20], [150, 20]]}], "water": [)",
     "rivers[0].points[0]: expected [x, z]"},
    {"RiverWithoutDepth", R"("water": [)",
     R"("rivers": [{"width_m": 12, "surface_y": -2, "points": [[-150, 20], [150, 20]]}], "water": [)",
     "rivers[0].depth_m: missing"},
    {"RoadOfOnePoint", R"([[100, 0, -50], [100, 0, 50]])", R"([[100, 0, -50]])", "roads[2].points: at least 2 points"},
    {"RoadPointTwice", R"([[0, 0, 0], [50, 0, 0]])", R"([[0, 0, 0], [0.1, 0, 0], [50, 0, 0]])",
     "roads[1].points[1]: the same point as the one before"},
    {"RoadOffTheGround", R"([0, 0, 100]])", R"([0, 0, 200]])", "roads[0].points[4]: outside the ground (300.0 m square"},
    {"TimeAsText", R"("level_time_s": 300)", R"("level_time_s": "300")", "level_time_s: expected a whole number"},
    {"TimeWithAFraction", R"("level_time_s": 300)", R"("level_time_s": 300.5)", "level_time_s: expected a whole number"},
    {"TimeZero", R"("level_time_s": 300)", R"("level_time_s": 0)", "level_time_s: must be above 0"},
    {"RewardBelowZero", R"("level_reward": 250)", R"("level_reward": -1)", "level_reward: must not be below 0"},
    {"RewardPastAnInt", R"("level_reward": 250)", R"("level_reward": 3000000000)", "level_reward: number out of range"},
    {"NumberPastAFloat", R"("height_m": 5)", R"("height_m": 1e300)", "ground.hills[0].height_m: number out of range"},
    {"NumberPastADouble", R"("height_m": 5)", R"("height_m": 1e999)", "a number out of range"},
    {"HillOfNoRadius", R"("radius_m": 20)", R"("radius_m": 0)", "ground.hills[0].radius_m: must be above 0"},
    {"GroundCellZero", R"("cell_m": 4)", R"("cell_m": 0)", "ground.cell_m: must be above 0"},
    {"GroundOfTooManyCells", R"("cell_m": 4)", R"("cell_m": 0.1)", "ground.cell_m: more than 1024 cells a side"},
    {"MissingField", R"("level_reward": 250,)", "", "level_reward: missing"},
    {"UnknownField", R"("level_reward": 250,)", R"("level_reward": 250, "bonus": 3,)", "bonus: unknown field"},
    {"FieldTwice", R"("level_reward": 250,)", R"("level_reward": 250, "level_reward": 260,)", "level_reward: given twice"},
    {"NotJson", R"("level": 2,)", R"("level": 2)", "not valid JSON"},
    {"NotAnObject", R"("start": {"position": [2, 0, -95], "yaw_deg": 0})", R"("start": [2, 0, -95])",
     "start: expected an object"},
    {"PointOfTwoNumbers", R"([[0, 1, -20])", R"([[0, 1])", "coins[0]: expected [x, y, z], 3 numbers"},
    {"PointWithText", R"([[0, 1, -20])", R"([[0, "1", -20])", "coins[0][1]: expected a number"},
    {"DropPointOnNoRoadFromTheStops", R"("position": [2, 0, 90])", R"("position": [102, 0, 0])",
     "drop_point: no road leads here from stops[1]"},
    {"StopBesideTheRoad", R"("position": [2, 0, -40])", R"("position": [30, 0, -40])",
     "stops[0].position: 30.0 m from the nearest road's centre, more than half its width (4.0 m)"},
    {"StartOffTheRoad", R"("position": [2, 0, -95])", R"("position": [-20, 0, -95])",
     "start.position: 20.0 m from the nearest road's centre"},
    {"PassengerFarFromTheStop", R"([7, 0, -42])", R"([70, 0, -42])", "stops[0].passengers[0].position: 68.0 m from its stop"},
    {"PassengerWhoCannotWalk", R"("walk_speed_mps": 1.4)", R"("walk_speed_mps": 0)",
     "stops[0].passengers[0].walk_speed_mps: must be above 0"},
    {"GateOfNoWidth", R"("width_m": 9)", R"("width_m": 0)", "gates[0].width_m: must be above 0"},
    {"FlatWater", R"("size": [20, 2, 10])", R"("size": [20, 0, 10])", "water[0].size[1]: must be above 0"},
};

// The case's own name is used instead of an index, so a failure says at once which rule is
// concerned.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenLevelFileTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(LevelFileTest, ALevelNeedsAStopAndARoad) {
    Write(file, kFixture);
    std::string error;
    const auto level = game::LoadLevelFile(file, error);
    ASSERT_TRUE(level) << error;
    // An empty text means the level is valid. This baseline matters: each copy below differs from
    // it in one change only, so the complaint must come from that change.
    EXPECT_EQ(game::ValidateLevel(*level), "");
    auto noStops = *level;
    noStops.stops.clear();
    // The checkpoints still point at stops 0 and 1, so this also fixes that missing stops are
    // reported before slots that lead nowhere. Messages from ValidateLevel carry no file name; the
    // reader puts it in front.
    EXPECT_EQ(game::ValidateLevel(noStops), "stops: at least one stop");
    auto noRoads = *level;
    noRoads.roads.clear();
    // Without roads nothing could be near one or joined by one, so this must be reported before
    // the distances and routes are looked at.
    EXPECT_EQ(game::ValidateLevel(noRoads), "roads: at least one road");
    auto badSlot = *level;
    // -1 is the one negative value with a meaning, a checkpoint of its own. The reader refuses a
    // negative number in the file, but a level changed in memory can still hold one, so validation
    // checks for it too.
    badSlot.checkpoints[0].stop = -3;
    EXPECT_EQ(game::ValidateLevel(badSlot), "checkpoints[0].stop: -3 is not a stop");
}

TEST_F(LevelFileTest, FilesThatAreNotLevelFilesAreRefusedWithoutReading) {
    std::string error;
    // Nothing has been written yet in this test, so the path does not exist.
    EXPECT_FALSE(game::LoadLevelFile(file, error));
    EXPECT_EQ(error.rfind(file.string() + ": cannot open", 0), 0u) << error;

    // Makes a folder with the level file's own name, a path that exists but holds no text.
    std::filesystem::create_directories(file);
    EXPECT_FALSE(game::LoadLevelFile(file, error));
    EXPECT_EQ(error.rfind(file.string() + ": is a folder", 0), 0u) << error;
    // The empty folder has to go before Write can create a file under the same name.
    std::filesystem::remove(file);

    // Trailing spaces are allowed in JSON, so the level itself stays valid and only the size can
    // be the reason for refusal. The fixture's own length puts the total over the limit.
    Write(file, std::string(kFixture) + std::string(game::kMaxLevelFileBytes, ' '));
    EXPECT_FALSE(game::LoadLevelFile(file, error));
    EXPECT_EQ(error.rfind(file.string() + ": is larger than", 0), 0u) << error;

    // The number is right but lacks its leading zero. The name must be the two-digit form that
    // LevelFilePath produces, not merely contain the same number.
    const auto misnamed = dir.Path() / "green" / "level2.json";
    Write(misnamed, kFixture);
    EXPECT_FALSE(game::LoadLevelFile(misnamed, error));
    // Compared in full, so this also fixes the order of the parts: file, field, then the
    // complaint.
    EXPECT_EQ(error, misnamed.string() + ": level: 2 does not match the file name 'level2.json'");
}

TEST(LevelFilePathTest, NamesTheModeFolderAndTheTwoDigitLevel) {
    // Numbers below ten are padded with a zero, and 15 is used as it is. The reader expects the
    // same form, so a change here would make it refuse existing files.
    EXPECT_EQ(game::LevelFilePath("assets/levels", game::LevelMode::Snow, 3), "assets/levels/snow/level03.json");
    EXPECT_EQ(game::LevelFilePath("levels", game::LevelMode::City, 15), "levels/city/level15.json");
    EXPECT_EQ(game::LevelFilePath("levels", game::LevelMode::Green, 1), "levels/green/level01.json");
}

// ---- routes ----------------------------------------------------------------------------------

game::LevelDefinition Network(std::initializer_list<std::vector<engine::Vec3>> roads) {
    game::LevelDefinition level;
    // Name and width are the same for all roads, as these tests are about the points alone. Roads
    // meet where both list a point with the same coordinates.
    for (const auto& points : roads) level.roads.push_back({"road", 8.0f, points});
    return level;
}

TEST(RouteBetweenTest, FollowsTheRoadsThroughTheirJunction) {
    // Main road north, a side road east from its middle point.
    const auto level = Network({{{0, 0, -100}, {0, 0, -50}, {0, 0, 0}, {0, 0, 50}},
                                {{0, 0, 0}, {50, 0, 0}}});
    // Both ends are first moved to the nearest place on a road: (2, -95) goes to x = 0 on the main
    // road and (45, 3) to z = 0 on the side road.
    const auto route = game::RouteBetween(level, {2, 0, -95}, {45, 0, 3});
    // Between the two ends come the road points passed on the way. The one at z = -100 lies behind
    // the start and is not among them.
    const std::vector<engine::Vec3> expected = {{0, 0, -95}, {0, 0, -50}, {0, 0, 0}, {45, 0, 0}};
    EXPECT_EQ(route, expected);
    // The other way the same points come reversed.
    const auto back = game::RouteBetween(level, {45, 0, 3}, {2, 0, -95});
    EXPECT_EQ(back, std::vector<engine::Vec3>(expected.rbegin(), expected.rend()));
}

TEST(RouteBetweenTest, TakesTheShorterOfTwoWays) {
    // A square block: straight up its west side, or round by east, north and back west.
    const auto level = Network({{{0, 0, 0}, {0, 0, 100}},
                                {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}}});
    // Straight up the west side is 80 m; the way round the other three sides is 10 + 100 + 100 +
    // 100 + 10 = 320 m.
    EXPECT_EQ(game::RouteBetween(level, {0, 0, 10}, {0, 0, 90}), (std::vector<engine::Vec3>{{0, 0, 10}, {0, 0, 90}}));
    // From the east side the way round the north-east corner is shorter.
    EXPECT_EQ(game::RouteBetween(level, {100, 0, 80}, {10, 0, 100}),
              (std::vector<engine::Vec3>{{100, 0, 80}, {100, 0, 100}, {10, 0, 100}}));
}

TEST(RouteBetweenTest, EmptyWhenNoRoadJoinsTheEnds) {
    const auto level = Network({{{0, 0, 0}, {0, 0, 100}}, {{100, 0, 0}, {100, 0, 100}}});
    // Each end is on a road, but the two roads share no point. An empty route is the answer for
    // "no way", with no error raised.
    EXPECT_TRUE(game::RouteBetween(level, {0, 0, 10}, {100, 0, 10}).empty());
    // A level without roads gives the same empty answer.
    EXPECT_TRUE(game::RouteBetween(game::LevelDefinition{}, {0, 0, 0}, {0, 0, 10}).empty());
    // Roads of fewer than two points hold no segment to route on.
    EXPECT_TRUE(game::RouteBetween(Network({{{0, 0, 0}}}), {0, 0, 0}, {0, 0, 10}).empty());
}

TEST(RouteBetweenTest, EndsOnARoadPointAreNotRepeated) {
    const auto level = Network({{{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}});
    // Both ends coincide with points of the road. Each must appear once, not as an end and again
    // as a point passed, which would leave a step of no length in the route.
    EXPECT_EQ(game::RouteBetween(level, {0, 0, 0}, {0, 0, 50}), (std::vector<engine::Vec3>{{0, 0, 0}, {0, 0, 50}}));
    // Both ends move to the same place on the road, which leaves one point. That differs from the
    // empty route: the ends are joined, there is just nothing to drive.
    EXPECT_EQ(game::RouteBetween(level, {3, 0, 50}, {-3, 0, 50}), (std::vector<engine::Vec3>{{0, 0, 50}}));
}

TEST(LevelDefinitionTest, YawZeroFacesNorthAndNinetyEast) {
    const engine::Vec3 north = game::YawForward(0), east = game::YawForward(90);
    // Sine and cosine of 90 degrees are not exact in floating point, so the components are
    // compared with a small tolerance.
    EXPECT_NEAR(north.z, 1.0f, 1e-6f);
    EXPECT_NEAR(north.x, 0.0f, 1e-6f);
    EXPECT_NEAR(east.x, 1.0f, 1e-6f);
    EXPECT_NEAR(east.z, 0.0f, 1e-6f);
    // The same direction the engine turns its forward axis to.
    const engine::Vec3 turned = engine::Quat::Euler({0, 90, 0}).Rotate(engine::Vec3::Forward());
    EXPECT_NEAR(turned.x, east.x, 1e-6f);
    EXPECT_NEAR(turned.z, east.z, 1e-6f);
}

}  // namespace
