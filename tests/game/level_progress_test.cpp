/*
 * Records finished levels and checks that the stored keys and the game manager's lists in memory
 * agree. A test starts a game, passes RecordLevelCompleted one mode's list and a level number,
 * sometimes with coins, and then reads both sides. Level numbers count from one and list indexes
 * from zero, so finishing level n marks index n - 1 and unlocks index n. The keys differ by mode:
 * "Level" for Green, "OffLevel" for Snow and "CityLevel" for City. A key never written reads as
 * -999, and a second StartGame shows what a later run loads from the store.
 */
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
    // Finishing level 3 opens level 4, at index 3 of the list. Level 5, at index 4, must stay
    // locked.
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

TEST_F(LevelProgressTest, ReplayingAnEarlierLevelStoresItsMissingCompletionAndNothingElse) {
    // Levels 2 and 3 are open but level 1 has no completion stored, so its replay has something to
    // add even though the next level is already unlocked.
    Seed([](engine::KeyValueStore& s) {
        s.SetInt("CityLevel2IsLocked", 0);
        s.SetInt("CityLevel3IsLocked", 0);
    });
    game::GameManager& game = StartGame();
    game::RecordLevelCompleted(game, game.CityLevelsDataList, 1);
    EXPECT_EQ(StoredInt("CityLevel1IsCompleted"), 1);  // a completion never stored before is kept now
    EXPECT_EQ(StoredInt("CityLevel2IsLocked"), 0);
    // Unlocking a level must not count as finishing it: level 2 gets no completion key.
    EXPECT_EQ(StoredInt("CityLevel2IsCompleted"), -999);
    EXPECT_TRUE(game.CityLevelsDataList[0].IsCompleted);
    EXPECT_FALSE(game.CityLevelsDataList[1].IsLocked);
}

TEST_F(LevelProgressTest, StrayStoredValuesAreOverwrittenSoNoLevelStaysLocked) {
    // Keys holding neither 0 nor 1, as a damaged or hand-edited store may.
    Seed([](engine::KeyValueStore& s) {
        s.SetInt("OffLevel1IsLocked", 0);
        // Code that rewrote a key only when it held exactly 1 for locked or 0 for not completed
        // would leave this 2 and the 7 below in place.
        s.SetInt("OffLevel2IsLocked", 2);
        s.SetInt("OffLevel1IsCompleted", 7);
    });
    game::GameManager& game = StartGame();
    game::RecordLevelCompleted(game, game.SnowLevelsDataList, 1);
    EXPECT_EQ(StoredInt("OffLevel2IsLocked"), 0);
    EXPECT_EQ(StoredInt("OffLevel1IsCompleted"), 1);
    // The new run builds its lists from the store alone, so it proves that the repaired values
    // were kept and not just the flags in memory.
    game::GameManager& again = StartGame();
    EXPECT_FALSE(again.SnowLevelsDataList[1].IsLocked);
    EXPECT_TRUE(again.SnowLevelsDataList[0].IsCompleted);
}

TEST_F(LevelProgressTest, ProgressAndCoinsOfOneCompletionAreSavedTogether) {
    game::GameManager& game = StartGame();
    const int32_t before = game.Currency;
    game::RecordLevelCompleted(game, game.GreenLevelsDataList, 2, 300);
    // Nothing may be left to save once the call returns. Otherwise a run ending here could keep
    // the progress and lose the coins, or the reverse.
    EXPECT_FALSE(game.Store()->HasUnsavedChanges());
    EXPECT_EQ(StoredInt("Level3IsLocked"), 0);
    EXPECT_EQ(StoredInt("Level2IsCompleted"), 1);
    // The key is spelt "Curreny" in the store; any other spelling would miss the balance.
    EXPECT_EQ(StoredInt("Curreny"), before + 300);
    EXPECT_EQ(game.Currency, before + 300);
    EXPECT_TRUE(game.IsCurrencyUpdated);
}

TEST_F(LevelProgressTest, AnIdOutsideTheListPaysNoCoins) {
    game::GameManager& game = StartGame();
    const int32_t before = game.Currency;
    engine::LogCapture log;
    // The Green list ends at level 15, so 16 is the first number past it. The refusal has to come
    // before the payment, or 300 coins would be added for no level.
    game::RecordLevelCompleted(game, game.GreenLevelsDataList, 16, 300);
    EXPECT_EQ(StoredInt("Curreny"), before);
}

TEST_F(LevelProgressTest, LastLevelOfAModeRecordsItsOwnCompletion) {
    game::GameManager& game = StartGame();
    // There is no level 16 to unlock, and that must not stop level 15, at index 14, from being
    // marked as completed.
    game::RecordLevelCompleted(game, game.GreenLevelsDataList, 15);
    EXPECT_EQ(StoredInt("Level15IsCompleted"), 1);
    EXPECT_TRUE(game.GreenLevelsDataList[14].IsCompleted);
}

TEST_F(LevelProgressTest, IdOutsideTheListChangesNothing) {
    game::GameManager& game = StartGame();
    engine::LogCapture log;
    // Level 0 would become index -1 and level 16 index 15, both outside 0 to 14. Each refusal logs
    // one line, which makes two.
    game::RecordLevelCompleted(game, game.GreenLevelsDataList, 0);
    game::RecordLevelCompleted(game, game.GreenLevelsDataList, 16);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(StoredInt("Level1IsCompleted"), -999);
}

}  // namespace
