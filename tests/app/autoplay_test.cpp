// Each playable level driven from start to finish by the autopilot, headless, as a player with
// the game's own controls would: the run ends with the outcome, and the progress is in the store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

using ::testing::HasSubstr;

namespace {

struct LevelCase {
    const char* mode;
    int level;
    const char* completedKey;  // the level's own key and the next level's lock key
    const char* unlockedKey;
};

void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.mode << c.level; }

class AutoplayLevelTest : public ::testing::TestWithParam<LevelCase> {
protected:
    test::TempDir dir;
    test::ProgramResult Run(std::vector<std::string> args) { return test::RunProgram(BUSLINE_EXE, args, dir.Path()); }
};

TEST_P(AutoplayLevelTest, IsCompletedAndItsProgressAndRewardAreStored) {
    const LevelCase& c = GetParam();
    const std::string data = (dir.Path() / "data").string();
    // --seconds only bounds a run that never ends; the level ends well before.
    auto r = Run({"--headless", "--autoplay", c.mode, std::to_string(c.level), "--data-dir", data, "--seconds", "900"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("outcome: completed\n"));
    EXPECT_THAT(r.err, HasSubstr("stop 1 reached"));
    EXPECT_THAT(r.err, HasSubstr("passengers of stop 1 seated"));
    EXPECT_THAT(r.err, HasSubstr("drop point shown"));
    auto store = Run({"--data-dir", data, "--print-store"});
    ASSERT_EQ(store.exitCode, 0) << store.err;
    EXPECT_THAT(store.out, HasSubstr(std::string(c.completedKey) + "IsCompleted=1\n"));
    EXPECT_THAT(store.out, HasSubstr(std::string(c.unlockedKey) + "IsLocked=0\n"));
    // 100 coins to start with, and the level's reward of 200, 250 or 300.
    EXPECT_THAT(store.out, HasSubstr("Curreny=" + std::to_string(100 + 150 + 50 * c.level) + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayLevelTest,
                         ::testing::Values(LevelCase{"green", 1, "Level1", "Level2"}, LevelCase{"green", 2, "Level2", "Level3"},
                                           LevelCase{"green", 3, "Level3", "Level4"}, LevelCase{"snow", 1, "OffLevel1", "OffLevel2"},
                                           LevelCase{"snow", 2, "OffLevel2", "OffLevel3"}, LevelCase{"snow", 3, "OffLevel3", "OffLevel4"},
                                           LevelCase{"city", 1, "CityLevel1", "CityLevel2"},
                                           LevelCase{"city", 2, "CityLevel2", "CityLevel3"},
                                           LevelCase{"city", 3, "CityLevel3", "CityLevel4"}),
                         [](const auto& param) { return std::string(param.param.mode) + std::to_string(param.param.level); });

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
