#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/game_fixture.h"
#include "game/state/level_progress.h"

namespace {

using test::GameFixture;

class LevelProgressTest : public GameFixture {};

TEST_F(LevelProgressTest, CompletingUnlocksTheNextLevelOfThatModeOnly) {
    game::GameManager& game = StartGame();
    game::RecordLevelCompleted(game, game.SnowLevelsDataList, 1);
    game::RecordLevelCompleted(game, game.SnowLevelsDataList, 2);
    game::RecordLevelCompleted(game, game.SnowLevelsDataList, 3);
    EXPECT_EQ(StoredInt("OffLevel4IsLocked"), 0);
    EXPECT_EQ(StoredInt("OffLevel3IsCompleted"), 1);
    EXPECT_FALSE(game.SnowLevelsDataList[3].IsLocked);
    EXPECT_TRUE(game.SnowLevelsDataList[2].IsCompleted);
    EXPECT_TRUE(game.SnowLevelsDataList[4].IsLocked);
    EXPECT_EQ(StoredInt("Level2IsLocked"), -999);  // other modes untouched
    EXPECT_TRUE(game.GreenLevelsDataList[1].IsLocked);

    // And a new run reads the same progress back.
    game::GameManager& again = StartGame();
    EXPECT_FALSE(again.SnowLevelsDataList[3].IsLocked);
    EXPECT_TRUE(again.SnowLevelsDataList[2].IsCompleted);
    EXPECT_FALSE(again.SnowLevelsDataList[3].IsCompleted);
}

TEST_F(LevelProgressTest, ReplayingAnEarlierLevelWritesNoKey) {
    Seed([](engine::KeyValueStore& s) {
        s.SetInt("CityLevel2IsLocked", 0);
        s.SetInt("CityLevel3IsLocked", 0);
    });
    game::GameManager& game = StartGame();
    game::RecordLevelCompleted(game, game.CityLevelsDataList, 1);
    EXPECT_EQ(StoredInt("CityLevel1IsCompleted"), -999);
    EXPECT_TRUE(game.CityLevelsDataList[0].IsCompleted);  // memory follows the outcome anyway
}

TEST_F(LevelProgressTest, LastLevelOfAModeRecordsItsOwnCompletion) {
    game::GameManager& game = StartGame();
    game::RecordLevelCompleted(game, game.GreenLevelsDataList, 15);
    EXPECT_EQ(StoredInt("Level15IsCompleted"), 1);
    EXPECT_TRUE(game.GreenLevelsDataList[14].IsCompleted);
}

TEST_F(LevelProgressTest, IdOutsideTheListChangesNothing) {
    game::GameManager& game = StartGame();
    engine::LogCapture log;
    game::RecordLevelCompleted(game, game.GreenLevelsDataList, 0);
    game::RecordLevelCompleted(game, game.GreenLevelsDataList, 16);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(StoredInt("Level1IsCompleted"), -999);
}

}  // namespace
