// `busline --check-level FILE...` as a level maker meets it: the shipped levels pass, and each
// broken copy of one is refused with its file and the field at fault.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_program.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path kLevels = fs::path(BUSLINE_SOURCE_DIR) / "assets" / "levels";

Json Read(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

class CheckLevelTest : public ::testing::Test {
protected:
    test::TempDir dir;

    test::ProgramResult Check(const std::vector<std::string>& files) {
        std::vector<std::string> args{"--check-level"};
        args.insert(args.end(), files.begin(), files.end());
        return test::RunProgram(BUSLINE_EXE, args, dir.Path());
    }
    // A copy of green level 5 (a pond, a river and its bridges), changed by `edit`, in a folder
    // named for its mode as the reader wants.
    std::string BrokenCopy(const std::string& name, const std::function<void(Json&)>& edit) {
        Json level = Read(kLevels / "green" / "level05.json");
        edit(level);
        const fs::path folder = dir.Path() / name / "green";
        fs::create_directories(folder);
        std::ofstream(folder / "level05.json") << level.dump(1);
        return (folder / "level05.json").string();
    }
};

TEST_F(CheckLevelTest, EveryShippedLevelPasses) {
    std::vector<std::string> files;
    for (const char* mode : {"green", "snow", "city"})
        for (int n = 1; n <= 15; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "level%02d.json", n);
            files.push_back((kLevels / mode / name).string());
        }
    const auto r = Check(files);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("45 of 45 level files pass\n"));
    EXPECT_THAT(r.out, HasSubstr("green/level05.json: ok\n"));
}

TEST_F(CheckLevelTest, EachBrokenCopyIsRefusedWithItsFileAndField) {
    const struct {
        const char* name;
        std::function<void(Json&)> edit;
        const char* problem;
    } cases[] = {
        {"river-under-a-hill",  // a hill raised over the river's channel away from the roads
         [](Json& l) { l["ground"]["hills"].push_back({{"x", -195}, {"z", 3}, {"radius_m", 15}, {"height_m", 8}}); },
         "rivers[0].surface_y: the water line (y -2) is not clear above the ground at"},
        {"pond-over-the-grass",  // the water line half a metre above the land
         [](Json& l) {
             l["water"][0]["position"][1] = -1.5;
             l["water"][0]["size"][1] = 2;
         },
         "water[0].position: the water line (top of the box, y 0.5) stands above the land at"},
        {"stop-on-the-wrong-lane",  // across the centre line from where the bus arrives
         [](Json& l) { l["stops"][0]["position"][2] = l["stops"][0]["position"][2].get<double>() + 4.0; },
         "stops[0].position: on the left-hand lane for its yaw"},
        {"bridge-not-square",  // the river turned to cross the road at 45 degrees
         [](Json& l) { l["rivers"][0]["points"] = Json::array({{-300, -20}, {300, 580}}); },
         "rivers[0]: the road crosses it at"},
        {"drop-point-unreachable",  // on a road of its own
         [](Json& l) {
             l["roads"].push_back({{"name", "spur"}, {"width_m", 8}, {"points", Json::array({{100, 0, -100}, {100, 0, 100}})}});
             l["drop_point"]["position"] = Json::array({102, 0, 0});
         },
         "drop_point: no road leads here from stops[1]"},
        {"drop-point-missing", [](Json& l) { l.erase("drop_point"); }, "drop_point: missing"},
        {"walking-too-fast", [](Json& l) { l["stops"][0]["passengers"][0]["walk_speed_mps"] = 50; },
         "stops[0].passengers[0].walk_speed_mps: must be above 0 and at most 10"},
    };
    std::vector<std::string> files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = BrokenCopy(c.name, c.edit);
        files.push_back(file);
        const auto r = Check({file});
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_THAT(r.out, HasSubstr(file + ": " + c.problem)) << r.out;
        EXPECT_THAT(r.out, HasSubstr("0 of 1 level files pass\n"));
    }
    // All at once, with a good file among them: each is reported, the good one passes.
    files.push_back((kLevels / "snow" / "level03.json").string());
    const auto all = Check(files);
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_THAT(all.out, HasSubstr("snow/level03.json: ok\n"));
    EXPECT_THAT(all.out, HasSubstr("1 of " + std::to_string(files.size()) + " level files pass\n"));
}

TEST_F(CheckLevelTest, AFileThatIsNotThereOrNotALevelIsAProblemNotACrash) {
    const fs::path text = dir.Path() / "notes.json";
    std::ofstream(text) << "{ \"mode\": ";
    const auto r = Check({(dir.Path() / "nowhere.json").string(), text.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.out, HasSubstr("nowhere.json: "));
    EXPECT_THAT(r.out, HasSubstr("notes.json: not valid JSON"));
    EXPECT_THAT(r.out, HasSubstr("0 of 2 level files pass\n"));
}

}  // namespace
