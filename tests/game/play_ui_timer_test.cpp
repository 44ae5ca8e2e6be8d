// The level timer, time-up with its extra-time offer and countdown, declining it, and pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level_fixture.h"

namespace {

using test::LevelFixture;

// Fixture for the timer tests. They count from the frame in which the loading cover goes, since
// the level's time does not run before that.
class PlayTimerTest : public LevelFixture {
protected:
    // Steps until the loading cover goes (the timer starts in that frame); returns its frame.
    uint64_t UntilTimerStarts() {
        // EXPECT is used because ASSERT cannot be used in a function that returns a value; after a
        // timeout the current frame is still returned.
        EXPECT_TRUE(StepUntil([&] { return !Shown("LoadingPanel"); }, 5.0));
        return world->GetTime().frame;
    }
    std::string Time() const { return TextOf("TimeText").text; }
    // Both conditions are needed: a pause also sets the time scale to 0, but only time-up shows
    // the offer.
    bool TimeIsUp() const { return world->TimeScale() == 0.0f && Shown("ExtraTimePanel"); }
    void EarnExtraTime() {
        ads->RewardedAdFor = game::AdPurpose::ExtraTime;
        ads->RewardedVideoAdResult(true);  // what a watched video reports
    }
};

TEST_F(PlayTimerTest, TextsFromTheFullTimeToOneSecondAtTimeUpExactlyLevelTimeAfterTheStart) {
    // Each tick writes the time left before counting it down, so the first text, one second in, is
    // still the full time. With 3 seconds the ticks show 00:03, 00:02 and 00:01, and the third one
    // is also time-up.
    const struct {
        int32_t levelTime;
        std::vector<std::string> first;  // the texts of the first ticks, one per second
    } cases[] = {{60, {"01:00", "00:59"}}, {120, {"02:00", "01:59"}}, {61, {"01:01", "01:00"}}, {3, {"00:03", "00:02"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelTime);
        definition.levelTime = c.levelTime;
        Start();
        const double startedAt = world->GetTime().scaledSeconds;
        const uint64_t started = UntilTimerStarts();
        // The loading cover stays for 2 seconds of scaled time, give or take two frames.
        EXPECT_NEAR(world->GetTime().scaledSeconds - startedAt, 2.0, 2 * test::kLevelFrame);
        for (const std::string& expected : c.first) {
            Seconds(1.0);
            EXPECT_EQ(Time(), expected);
        }
        ASSERT_TRUE(StepUntil([&] { return TimeIsUp(); }, c.levelTime + 2.0));
        // Counted in frames at 60 a second to prove that the ticks do not drift: 3 seconds must
        // take exactly 180 frames and 120 seconds 7200.
        EXPECT_EQ(world->GetTime().frame - started, static_cast<uint64_t>(c.levelTime) * 60u);
        EXPECT_EQ(Time(), "00:01");
        // The count has reached 0 although the text still reads 00:01, as the text is written
        // before the last decrement.
        EXPECT_EQ(ui->LevelTime, 0);
        world.reset();
        store.reset();
    }
}

TEST_F(PlayTimerTest, LevelTimeZeroTimesUpAsTheTimerStarts) {
    definition.levelTime = 0;
    Start();
    UntilTimerStarts();
    // With no time to count, no tick is waited for; this is also the case where 00:00 is shown.
    EXPECT_TRUE(TimeIsUp());
    EXPECT_EQ(Time(), "00:00");
}

TEST_F(PlayTimerTest, OfferCountsDownFiveRealSecondsBeforeYesIsUsableNoIsUsableAtOnce) {
    definition.levelTime = 2;
    Start();
    UntilTimerStarts();
    ASSERT_TRUE(StepUntil([&] { return TimeIsUp(); }, 4.0));
    engine::Button& yes = ButtonOf("ETYesButton");
    EXPECT_FALSE(yes.IsInteractable());
    EXPECT_TRUE(ButtonOf("ETNoButton").IsInteractable());
    // Each text is checked before its second is stepped, so the five texts cover the full five
    // seconds. The time scale is 0 throughout, so the countdown cannot run on scaled time.
    for (const char* shown : {"05", "04", "03", "02", "01"}) {
        EXPECT_EQ(TextOf("TimerOnYesButton").text, shown);
        EXPECT_FALSE(yes.IsInteractable());
        Seconds(1.0);
    }
    // One more frame, so that the end of the fifth second has surely been handled.
    Frames(1);
    EXPECT_EQ(TextOf("TimerOnYesButton").text, "");
    EXPECT_TRUE(yes.IsInteractable());
    EXPECT_EQ(Time(), "00:01");  // scaled time stood still meanwhile
}

TEST_F(PlayTimerTest, ExtraTimeRestartsAtSixtyAndASecondTimeUpOffersItAgainWithAFreshCountdown) {
    definition.levelTime = 2;
    Start();
    UntilTimerStarts();
    ASSERT_TRUE(StepUntil([&] { return TimeIsUp(); }, 4.0));
    Seconds(6.0);  // the countdown ran out
    EarnExtraTime();
    EXPECT_FALSE(Shown("ExtraTimePanel"));
    EXPECT_EQ(world->TimeScale(), 1.0f);
    EXPECT_EQ(ui->LevelTime, 60);
    EXPECT_TRUE(Shown("PlayPanel"));
    const uint64_t restarted = world->GetTime().frame;
    Seconds(1.0);
    // The restart follows the same rule as a fresh level: the first tick, after one second, still
    // shows the full 60.
    EXPECT_EQ(Time(), "01:00");
    ASSERT_TRUE(StepUntil([&] { return TimeIsUp(); }, 62.0));
    // Sixty seconds at 60 frames each, measured from the frame in which the extra time was
    // granted.
    EXPECT_EQ(world->GetTime().frame - restarted, 3600u);
    // The first countdown ended with an empty text and a usable button, so a new offer has to set
    // both back.
    EXPECT_EQ(TextOf("TimerOnYesButton").text, "05");
    EXPECT_FALSE(ButtonOf("ETYesButton").IsInteractable());
    EXPECT_FALSE(gameManager->IsGameEnded);
}

TEST_F(PlayTimerTest, HidingTheOfferEndsTheCountdownAndTheButtonStaysUnusable) {
    definition.levelTime = 1;
    Start();
    UntilTimerStarts();
    ASSERT_TRUE(StepUntil([&] { return TimeIsUp(); }, 3.0));
    Seconds(1.0);
    Obj("ExtraTimePanel")->SetActive(false);
    Seconds(6.0);
    // One second took the text from 05 to 04. Hiding the panel stops the countdown there, and six
    // more seconds change nothing.
    EXPECT_EQ(TextOf("TimerOnYesButton").text, "04");
    EXPECT_FALSE(ButtonOf("ETYesButton").IsInteractable());
}

TEST_F(PlayTimerTest, NoTwiceShowsOneInterstitialAndOneTimeUpPanelTheSecondOnlyClicks) {
    definition.levelTime = 1;
    Start();
    UntilTimerStarts();
    ASSERT_TRUE(StepUntil([&] { return TimeIsUp(); }, 3.0));
    ASSERT_TRUE(ButtonOf("ETNoButton").Click());
    EXPECT_TRUE(gameManager->IsGameEnded);
    EXPECT_TRUE(Shown("AdMayAppearPanel"));  // the interstitial first
    EXPECT_FALSE(Shown("TimeUpPanel"));
    ASSERT_TRUE(StepUntil([&] { return Shown("TimeUpPanel"); }, 2.0));
    EXPECT_FALSE(Shown("ExtraTimePanel"));
    EXPECT_FALSE(Shown("PlayPanel"));
    EXPECT_FALSE(Shown("MobileDragPanel"));
    EXPECT_FLOAT_EQ(audio.Volume(), 0.0f);
    EXPECT_EQ(world->TimeScale(), 0.0f);

    const size_t voices = Voices();
    // Called on the screen directly, because the panel holding the button is hidden by now.
    ui->OnETYesNoButtonClick("No");
    EXPECT_FALSE(Shown("AdMayAppearPanel"));  // no second interstitial
    EXPECT_EQ(Voices(), voices + 1);          // only the click
    ui->OnETYesNoButtonClick("Maybe");        // matches nothing: a click as well
    EXPECT_EQ(Voices(), voices + 2);
}

TEST_F(PlayTimerTest, ExtraTimeArrivingWithoutItsOfferOrAfterTheLevelEndedGivesNothing) {
    definition.levelTime = 30;
    Start();
    UntilTimerStarts();
    Seconds(2.0);
    // Two ticks have passed, so the text stands at 00:29. Accepting the reward here would have
    // restarted the count at 60.
    EarnExtraTime();  // no offer showing: the timer goes on as it was
    EXPECT_EQ(Time(), "00:29");
    Seconds(1.0);
    EXPECT_EQ(Time(), "00:28");

    ASSERT_TRUE(StepUntil([&] { return TimeIsUp(); }, 31.0));
    ui->OnETYesNoButtonClick("No");
    // The refusal has already ended the level, so the late reward must neither restart time nor
    // refill LevelTime.
    EarnExtraTime();  // a video finished after "No": the level stays over
    EXPECT_EQ(world->TimeScale(), 0.0f);
    EXPECT_EQ(ui->LevelTime, 0);
}

TEST_F(PlayTimerTest, YesAsksForTheExtraTimeVideoAndNothingHappensWithoutOne) {
    definition.levelTime = 1;
    Start();
    UntilTimerStarts();
    ASSERT_TRUE(StepUntil([&] { return TimeIsUp(); }, 3.0));
    // The button is unusable during its five-second countdown, so the test waits that out before
    // clicking.
    Seconds(6.0);
    ASSERT_TRUE(ButtonOf("ETYesButton").Click());
    EXPECT_EQ(ads->RewardedAdFor, "ExtraTime");
    Seconds(1.0);
    EXPECT_TRUE(Shown("ExtraTimePanel"));  // no fill: the offer stays and can be declined
    EXPECT_FALSE(gameManager->IsGameEnded);
}

TEST_F(PlayTimerTest, PauseFreezesTheTimerUntilResumeAndIsRefusedBehindTheOffer) {
    definition.levelTime = 30;
    Start();
    UntilTimerStarts();
    Seconds(1.0);
    ASSERT_EQ(Time(), "00:30");
    ASSERT_TRUE(ButtonOf("PauseButton").Click());
    EXPECT_FALSE(Shown("PlayPanel"));
    EXPECT_FALSE(Shown("MobileDragPanel"));
    EXPECT_EQ(world->TimeScale(), 0.0f);
    EXPECT_FALSE(Shown("PausePanel"));  // after the interstitial
    ASSERT_TRUE(StepUntil([&] { return Shown("PausePanel"); }, 2.0));
    // Ten seconds of frames pass while paused, and the text must not move.
    Seconds(10.0);
    EXPECT_EQ(Time(), "00:30");
    ASSERT_TRUE(ButtonOf("ResumeButton").Click());
    EXPECT_EQ(world->TimeScale(), 1.0f);
    EXPECT_TRUE(Shown("PlayPanel"));
    EXPECT_TRUE(Shown("MobileDragPanel"));
    EXPECT_FALSE(Shown("PausePanel"));
    Seconds(1.0);
    // The count goes on where it stopped: one second after resuming comes the second tick, one
    // below the full 30.
    EXPECT_EQ(Time(), "00:29");

    ASSERT_TRUE(StepUntil([&] { return TimeIsUp(); }, 31.0));
    ui->OnPauseClick();  // the offer is modal
    Seconds(2.0);
    EXPECT_FALSE(Shown("PausePanel"));
    // A refused pause must leave the screen alone, so the play panel that a real pause hides is
    // still there.
    EXPECT_TRUE(Shown("PlayPanel"));
}

TEST_F(PlayTimerTest, TimeTextPadsBothPartsToTwoDigits) {
    EXPECT_EQ(game::PlayUI::TimeTextFor(0, 0), "00:00");
    EXPECT_EQ(game::PlayUI::TimeTextFor(1, 5), "01:05");
    EXPECT_EQ(game::PlayUI::TimeTextFor(12, 59), "12:59");
    // Minutes are not carried over into hours; the part simply grows beyond two digits.
    EXPECT_EQ(game::PlayUI::TimeTextFor(120, 0), "120:00");
}

}  // namespace

namespace {

// Frames longer than a tick's slack: each tick is due a whole second after the previous one was
// due, so time-up comes in the first frame at or after LevelTime seconds, not later.
TEST_F(PlayTimerTest, LongFramesDoNotDelayTheTimeUp) {
    definition.levelTime = 5;
    Start();
    UntilTimerStarts();
    const double started = world->GetTime().scaledSeconds;
    int frames = 0;
    // The frame limit ends the loop if time-up never comes, and the check after it then reports
    // the failure.
    while (!TimeIsUp() && frames < 100) {
        world->Step(0.3);
        ++frames;
    }
    ASSERT_TRUE(TimeIsUp());
    const double took = world->GetTime().scaledSeconds - started;
    EXPECT_GE(took, 5.0 - 1e-6);
    // With 0.3-second frames, time-up belongs in frame 17, at 5.1 seconds. If each tick were timed
    // from when the previous one ran, ticks would come every 1.2 seconds and time-up only at 6.0.
    EXPECT_LT(took, 5.0 + 0.3);
    EXPECT_EQ(Time(), "00:01");
}

}  // namespace
