// The level files the game ships: each reads, keeps the catalogue's time and the mode's rise in
// stops, and passes every geometry check of the level checker (game/level/level_check.h, the
// checks `busline --check-level` runs): drivable by a 12 m bus from the start through every stop
// to the drop point, water and passengers off the roads, rivers crossed on square bridges, the
// whole well inside the level's time.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game/level/level_check.h"
#include "game/level/level_file.h"
#include "game/state/data_provider.h"

namespace {

namespace fs = std::filesystem;

const fs::path kLevels = fs::path(BUSLINE_SOURCE_DIR) / "assets" / "levels";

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

class LevelAssetsTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string error;
        level = game::LoadLevelFile(game::LevelFilePath(kLevels, GetParam().mode, GetParam().level), error);
        ASSERT_TRUE(level) << error;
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
}

TEST_P(LevelAssetsTest, PassesEveryGeometryCheckOfTheLevelChecker) {
    const std::vector<std::string> problems = game::LevelGeometryProblems(*level);
    std::string all;
    for (const std::string& problem : problems) all += "\n  " + problem;
    EXPECT_TRUE(problems.empty()) << all;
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
