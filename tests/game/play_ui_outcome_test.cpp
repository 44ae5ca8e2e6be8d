// The level's outcomes: one outcome per level, the interstitial before each panel, progress and
// coins saved per mode, the doubled reward, feedback after every third level, leaving the level.
#include <gtest/gtest.h>

#include <string>

#include "game/level_fixture.h"

namespace {

using test::LevelFixture;
using test::Mode;

class PlayOutcomeTest : public LevelFixture {
protected:
    // Wins the level, then steps the world until the complete panel shows. The panel comes after
    // the interstitial, so coins or progress checked right after LevelComplete would still have
    // their old values. A failed ASSERT here leaves only this helper, and the calling test runs
    // on.
    void Complete() {
        ui->LevelComplete();
        ASSERT_TRUE(StepUntil([&] { return Shown("LevelCompleteMainPanel"); }, 3.0));
    }
};

// Each mode saves under its own key names: bare for Green, with Off in front for Snow and City in
// front for City. Finishing level 1 must open level 2 of the same mode.
TEST_F(PlayOutcomeTest, CompletingSavesProgressAndCoinsAfterTheInterstitialPerMode) {
    const struct {
        Mode mode;
        const char* next;
        const char* done;
    } cases[] = {{Mode::Green, "Level2IsLocked", "Level1IsCompleted"},
                 {Mode::Snow, "OffLevel2IsLocked", "OffLevel1IsCompleted"},
                 {Mode::City, "CityLevel2IsLocked", "CityLevel1IsCompleted"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        Start(c.mode);
        const int32_t coins = Coins();
        ui->LevelComplete();
        // The time scale is 0 from the first moment, yet the complete panel must still arrive
        // within 3 seconds, so the wait for it cannot hang on scaled time.
        EXPECT_EQ(world->TimeScale(), 0.0f);
        EXPECT_FALSE(Shown("PlayPanel"));
        EXPECT_FALSE(Shown("MobileDragPanel"));
        EXPECT_TRUE(Shown("AdMayAppearPanel"));
        // The second argument is what a key that was never stored reads as, so a missing lock
        // entry counts as locked, just like a stored 1.
        EXPECT_EQ(StoredInt(c.next, 1), 1);  // nothing is written before the interstitial ends
        EXPECT_EQ(Coins(), coins);
        ASSERT_TRUE(StepUntil([&] { return Shown("LevelCompleteMainPanel"); }, 3.0));
        EXPECT_EQ(StoredInt(c.next), 0);
        EXPECT_EQ(StoredInt(c.done), 1);
        EXPECT_EQ(Coins(), coins + definition.reward);
        EXPECT_EQ(StoredInt("Curreny"), coins + definition.reward);
        EXPECT_FALSE(store->HasUnsavedChanges());
        EXPECT_EQ(TextOf("RewardText").text, "250");
        EXPECT_EQ(TextOf("RewardTextOnRewardPanel").text, "250");
        EXPECT_EQ(TextOf("DoubleRewardTextOnRewardPanel").text, "500");
        EXPECT_TRUE(Shown("DoubleRewardPanel"));
        EXPECT_FALSE(Shown("LevelCompletePanel"));
        EXPECT_FALSE(Shown("FeedbackPanel"));
        // The index counts from 0, so after level 1 the value 1 stands for level 2.
        EXPECT_EQ(ui->NextLevelIndex, 1);
        // The world goes before the store, so its objects do not outlive the store. The next Start
        // then begins without the progress and coins saved in this pass.
        world.reset();
        store.reset();
    }
}

TEST_F(PlayOutcomeTest, CompletingWhenTheNextLevelIsUnlockedAlreadyStillRecordsTheCompletion) {
    // The locks are seeded before Start so that the level opens with them already at 0. The
    // completion must then be recorded although there is no lock left to open.
    Seed([](engine::KeyValueStore& s) {
        s.SetInt("Level2IsLocked", 0);
        s.SetInt("Level3IsLocked", 0);
    });
    Start(Mode::Green, 1);
    const int32_t coins = Coins();
    Complete();
    EXPECT_EQ(StoredInt("Level1IsCompleted"), 1);
    EXPECT_EQ(StoredInt("Level2IsLocked"), 0);
    EXPECT_EQ(StoredInt("Curreny"), coins + definition.reward);  // paid again on a replay
    EXPECT_TRUE(gameManager->GreenLevelsDataList[0].IsCompleted);
}

TEST_F(PlayOutcomeTest, TheLastLevelOfAModeIsRecordedAsCompleted) {
    Seed([](engine::KeyValueStore& s) { s.SetInt("CityLevel2IsLocked", 0); });
    Start(Mode::City, 15);
    EXPECT_EQ(levels->SelectedLevel, 15);
    Complete();
    EXPECT_EQ(StoredInt("CityLevel15IsCompleted"), 1);
    EXPECT_TRUE(gameManager->CityLevelsDataList[14].IsCompleted);
    // Level 15 is entry 14 of the list, so 15 is the index after it, by the same rule that gives 1
    // after level 1.
    EXPECT_EQ(ui->NextLevelIndex, 15);
}

TEST_F(PlayOutcomeTest, FeedbackOpensAfterEveryThirdLevelOnly) {
    const struct {
        // Levels divisible by 3 open the panel: 3, 6 and 15 do, while 7 leaves a remainder of 1
        // and does not.
        int32_t level;
        bool feedback;
    } cases[] = {{1, false}, {2, false}, {3, true}, {6, true}, {7, false}, {15, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Start(Mode::Snow, c.level);
        Complete();
        EXPECT_EQ(Shown("FeedbackPanel"), c.feedback);
        world.reset();
        store.reset();
    }
}

TEST_F(PlayOutcomeTest, ALevelHasExactlyOneOutcome) {
    Start();
    const int32_t coins = Coins();
    // The first call decides. The later completion and the second fail arrive before the fail
    // panel has opened, so the outcome must be settled in the call itself and not when the panel
    // shows.
    ui->LevelFail(game::LevelFailReason::Water);
    ui->LevelComplete();  // too late
    ui->LevelFail(game::LevelFailReason::TippedOver);
    ASSERT_TRUE(StepUntil([&] { return Shown("LevelFailPanel"); }, 3.0));
    EXPECT_EQ(TextOf("LevelFailMessage").text, "The bus drove into the water") << "the first fail's reason stays";
    Seconds(3.0);
    EXPECT_FALSE(Shown("LevelCompleteMainPanel"));
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(StoredInt("Level2IsLocked", 1), 1);
    // Declining extra time after the end changes nothing either.
    ui->OnETYesNoButtonClick("No");
    Seconds(2.0);
    EXPECT_FALSE(Shown("TimeUpPanel"));
}

TEST_F(PlayOutcomeTest, CompletionWinsOverALaterFailAndTheTimer) {
    // Set before Start so that the level begins with it. Three seconds would run out during the 5
    // stepped below if the clock kept going.
    definition.levelTime = 3;
    Start();
    ui->LevelComplete();
    ui->LevelFail(game::LevelFailReason::LeftRoad);
    ASSERT_TRUE(StepUntil([&] { return Shown("LevelCompleteMainPanel"); }, 3.0));
    Seconds(5.0);
    EXPECT_FALSE(Shown("LevelFailPanel"));
    EXPECT_FALSE(Shown("ExtraTimePanel"));  // the timer froze with the time scale
}

TEST_F(PlayOutcomeTest, DoubleRewardPaysOnceAndThenTheButtonDoesNothing) {
    Start();
    Complete();
    // Read after completing, so the first reward is already in it. The video adds one more reward
    // of 250, and the texts go from 250 to 500, the sum of both.
    const int32_t coins = Coins();
    ads->RewardedAdFor = game::AdPurpose::DoubleReward;
    ads->RewardedVideoAdResult(true);
    EXPECT_EQ(Coins(), coins + definition.reward);
    EXPECT_EQ(StoredInt("Curreny"), coins + definition.reward);
    EXPECT_TRUE(ui->IsRewardGiven);
    EXPECT_EQ(TextOf("RewardText").text, "500");
    EXPECT_EQ(TextOf("RewardTextOnRewardPanel").text, "500");
    EXPECT_TRUE(Shown("LevelCompletePanel"));
    EXPECT_FALSE(Shown("DoubleRewardPanel"));
    ui->GiveDoubleReward();  // a second report of the same video
    EXPECT_EQ(Coins(), coins + definition.reward);
    // Setting this to None makes a new request visible, since asking for a video would overwrite
    // it.
    ads->RewardedAdFor = "None";
    ui->OnDoubleRewardClick();
    EXPECT_EQ(ads->RewardedAdFor, "None");  // asks for no second video
}

TEST_F(PlayOutcomeTest, DoubleRewardButtonAsksForItsVideoAndClosingTheOfferShowsTheCompletePanel) {
    Start();
    Complete();
    ASSERT_TRUE(ButtonOf("DoubleRewardButton").Click());
    EXPECT_EQ(ads->RewardedAdFor, "DoubleReward");
    EXPECT_FALSE(ui->IsRewardGiven);  // no fill: nothing earned
    const size_t voices = Voices();
    ASSERT_TRUE(ButtonOf("CloseDoubleRewardButton").Click());
    EXPECT_TRUE(Shown("LevelCompletePanel"));
    EXPECT_FALSE(Shown("DoubleRewardPanel"));
    EXPECT_EQ(Voices(), voices + 1);
}

TEST_F(PlayOutcomeTest, ButtonsLeaveTheLevelForTheirScenes) {
    const struct {
        const char* button;
        const char* scene;
    } cases[] = {{"NextLevelButton", "MainMenu"}, {"FailReplayButton", "GamePlay"}, {"PauseHomeButton", "MainMenu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Start();
        ui->LevelComplete();
        Obj("LevelCompleteMainPanel")->SetActive(true);
        Obj("LevelCompletePanel")->SetActive(true);
        Obj("LevelFailPanel")->SetActive(true);
        Obj("PausePanel")->SetActive(true);
        ASSERT_TRUE(ButtonOf(c.button).Click());
        Frames(1);
        EXPECT_EQ(world->SceneName(), c.scene);
        world.reset();
        store.reset();
    }
}

TEST_F(PlayOutcomeTest, ReplayStartsTheLevelAfreshWithTimeAndFlagsReset) {
    Start();
    ui->LevelFail(game::LevelFailReason::PassengerHit);
    ASSERT_TRUE(StepUntil([&] { return Shown("LevelFailPanel"); }, 3.0));
    ASSERT_TRUE(ButtonOf("FailReplayButton").Click());
    Frames(2);  // loaded at the end of the first, started in the second
    // The replay loads the scene again and replaces its objects, so the fixture has to fetch ui,
    // gameManager and gameplay anew before they are used.
    Refresh();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(world->TimeScale(), 1.0f);
    EXPECT_FALSE(gameManager->IsGameEnded);
    EXPECT_TRUE(Shown("LoadingPanel"));
    EXPECT_FALSE(ui->IsRewardGiven);
    ASSERT_NE(gameplay, nullptr);
    EXPECT_FALSE(gameplay->IsGameOver());
}

TEST_F(PlayOutcomeTest, CreationResetsTheEndFlagAndRaisesTheFirstLoopFlag) {
    Start();
    EXPECT_FALSE(gameManager->IsGameEnded);
    EXPECT_TRUE(gameManager->IsGameFirstLoopCompleted);
    EXPECT_FLOAT_EQ(sound->backgroundLoop->Volume(), 0.2f);
    EXPECT_EQ(game::PlayUI::Instance(), ui);
    // The cast makes both sides pointers to the same base, since a base part may lie at another
    // address than the whole object.
    EXPECT_EQ(game::PublishedScreen<game::PlayRewardScreen>::Get(), static_cast<game::PlayRewardScreen*>(ui));
}

TEST_F(PlayOutcomeTest, RateUsOpensThePrivacyLinkAndClosingOnlyHides) {
    Start(Mode::Green, 3);
    Complete();
    ASSERT_TRUE(Shown("FeedbackPanel"));
    ASSERT_TRUE(ButtonOf("RateUsButton").Click());
    EXPECT_FALSE(Shown("FeedbackPanel"));
    ASSERT_EQ(links.Opened().size(), 1u);
    EXPECT_EQ(links.Opened()[0], "https://example.org/privacy");
    ui->ShowFeedbackPanel();
    ASSERT_TRUE(ButtonOf("CloseFeedbackButton").Click());
    EXPECT_FALSE(Shown("FeedbackPanel"));
    EXPECT_EQ(links.Opened().size(), 1u);
}

}  // namespace

namespace {

TEST_F(PlayOutcomeTest, ADoubleRewardBeforeTheCompleteScreenPaysNothing) {
    Start();
    const int32_t coins = Coins();
    ui->GiveDoubleReward();
    EXPECT_FALSE(ui->IsRewardGiven);
    EXPECT_EQ(Coins(), coins);
}

TEST_F(PlayOutcomeTest, CompletingWithNoLevelSelectedStillPaysTheCoins) {
    Start();
    // Cleared after Start, so the level is running but has no number to record progress under. The
    // coins do not depend on it, and -999 is what StoredInt gives for a key that was never
    // written.
    gameManager->ClearSelections();
    const int32_t coins = Coins();
    Complete();
    EXPECT_EQ(StoredInt("Curreny"), coins + definition.reward);
    EXPECT_EQ(StoredInt("Level1IsCompleted"), -999);
}

TEST_F(PlayOutcomeTest, NoPauseAfterTheLevelHasEnded) {
    Start();
    ui->LevelFail(game::LevelFailReason::TippedOver);
    ASSERT_TRUE(StepUntil([&] { return Shown("LevelFailPanel"); }, 3.0));
    ui->OnPauseClick();
    Seconds(2.0);
    EXPECT_FALSE(Shown("PausePanel"));
}

}  // namespace
