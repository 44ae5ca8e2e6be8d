// Every level of the game driven from start to finish by the autopilot, headless, with the
// player's own controls: the run ends with the outcome in time, and the progress is stored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <string>
#include <vector>

#include "game/level/level_file.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;

namespace {

// One level file of the game's assets.
struct LevelCase {
    std::string mode;  // green, snow, city
    int level = 0;
    std::filesystem::path file;
};

void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.mode << " " << c.level; }

// Every level the game has: one case per file, so a level added is a level tested.
std::vector<LevelCase> EveryLevel() {
    std::vector<LevelCase> levels;
    for (const char* mode : {"green", "snow", "city"})
        for (int level = 1; level <= 15; ++level) {
            char name[32];
            std::snprintf(name, sizeof name, "level%02d.json", level);
            const auto file = std::filesystem::path(BUSLINE_SOURCE_DIR "/assets/levels") / mode / name;
            if (std::filesystem::exists(file)) levels.push_back({mode, level, file});
        }
    return levels;
}

// The key names of a mode's levels: "Level", "OffLevel", "CityLevel".
std::string KeyPrefix(const std::string& mode) { return mode == "green" ? "Level" : (mode == "snow" ? "OffLevel" : "CityLevel"); }

// The game time of the outcome in the autopilot's log ("autoplay: 79.25 s: outcome: completed").
double OutcomeSeconds(const std::string& log) {
    const auto at = log.find(" s: outcome: ");
    if (at == std::string::npos) return -1.0;
    const auto start = log.rfind("autoplay: ", at);
    return start == std::string::npos ? -1.0 : std::stod(log.substr(start + 10, at - start - 10));
}

class AutoplayLevelTest : public ::testing::TestWithParam<LevelCase> {
protected:
    test::TempDir dir;
    test::ProgramResult Run(std::vector<std::string> args) { return test::RunProgram(BUSLINE_EXE, args, dir.Path()); }
};

// The autopilot drives as a player would, with the player's controls: a level it finishes with
// little time to spare is too hard for a person, so a quarter of the time must be left.
TEST_P(AutoplayLevelTest, IsCompletedWithAQuarterOfItsTimeLeftAndItsProgressIsStored) {
    const LevelCase& c = GetParam();
    std::string error;
    const auto level = game::LoadLevelFile(c.file, error);
    ASSERT_TRUE(level) << error;
    const std::string data = (dir.Path() / "data").string();
    // --seconds only bounds a run that never ends; the level ends well before.
    auto r = Run({"--headless", "--autoplay", c.mode, std::to_string(c.level), "--data-dir", data, "--seconds", "1200"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("outcome: completed\n"));
    for (size_t stop = 1; stop <= level->stops.size(); ++stop)
        EXPECT_THAT(r.err, HasSubstr("passengers of stop " + std::to_string(stop) + " seated"));
    const double used = OutcomeSeconds(r.err);
    const double limit = level->levelTimeS;
    std::printf("%s %2d: %6.1f s of %4.0f s used, %3.0f %% left\n", c.mode.c_str(), c.level, used, limit,
                100.0 * (limit - used) / limit);
    EXPECT_GT(used, 0.0);
    EXPECT_LE(used, 0.75 * limit) << "too little time left for a person";

    auto store = Run({"--data-dir", data, "--print-store"});
    ASSERT_EQ(store.exitCode, 0) << store.err;
    const std::string key = KeyPrefix(c.mode);
    EXPECT_THAT(store.out, HasSubstr(key + std::to_string(c.level) + "IsCompleted=1\n"));
    if (c.level < 15) {
        EXPECT_THAT(store.out, HasSubstr(key + std::to_string(c.level + 1) + "IsLocked=0\n"));
    }
    // 100 coins to start with, and the level's reward.
    EXPECT_THAT(store.out, HasSubstr("Curreny=" + std::to_string(100 + level->levelReward) + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayLevelTest, ::testing::ValuesIn(EveryLevel()),
                         [](const auto& param) { return param.param.mode + std::to_string(param.param.level); });

TEST(AutoplayTest, ALevelWithoutItsFileIsRefusedBeforeTheRun) {
    // Every level has its file now, so the run is given assets with one taken away.
    test::TempDir dir;
    const auto assets = dir.Path() / "assets";
    std::filesystem::copy(BUSLINE_SOURCE_DIR "/assets", assets, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(std::filesystem::remove(assets / "levels" / "green" / "level09.json"));
    auto r = test::RunProgram(BUSLINE_EXE, {"--headless", "--play", "green", "9", "--assets", assets.string(), "--data-dir",
                                            (dir.Path() / "d").string()}, dir.Path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr("--play: green level 9 is not among the game's levels yet"));
}

TEST(AutoplayTest, ADamagedLevelFileIsNamedWithItsFieldBeforeTheRun) {
    test::TempDir dir;
    const auto assets = dir.Path() / "assets";
    std::filesystem::copy(BUSLINE_SOURCE_DIR "/assets", assets, std::filesystem::copy_options::recursive);
    std::ofstream(assets / "levels" / "snow" / "level02.json", std::ios::trunc) << R"({"mode": "snow", "level": "two"})";
    auto r = test::RunProgram(BUSLINE_EXE, {"--headless", "--play", "snow", "2", "--assets", assets.string(), "--data-dir",
                                            (dir.Path() / "d").string()}, dir.Path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr("level02.json: level"));
}

}  // namespace
