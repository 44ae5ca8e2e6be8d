// The daily reward calendar: one prize a day, a broken run starting again at day 1, the list
// wrapping after its last day, the stored claim time in the round-trip "O" form, the countdown,
// and stored values that cannot be trusted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "daily_rewards_fixture.h"

namespace {

using game::DailyRewards;
using game::DailyRewardState;
using game::FormatRoundTrip;
using game::MakeLocalDateTime;
using game::ParseRoundTrip;
using test::Hours;
using test::MayFirstTen;
using test::Seconds;

// --- The stored time's text form ---

TEST(DailyRewardsTime, RoundTripFormIsLocalTimeWithSevenFractionDigitsAndTheOffset) {
    // Offsets are given in minutes: -330 is 5 hours 30 minutes west and prints as -05:30, while
    // 840 prints as +14:00. The other rows cover a leap day with a fraction down to the last tick
    // and a moment before 1970.
    const struct {
        game::LocalDateTime moment;
        const char* text;
    } cases[] = {
        {MakeLocalDateTime(2024, 5, 1, 10, 0, 0, 120), "2024-05-01T10:00:00.0000000+02:00"},
        {MakeLocalDateTime(2023, 12, 31, 23, 59, 59, -330), "2023-12-31T23:59:59.0000000-05:30"},
        {MakeLocalDateTime(2024, 2, 29, 0, 0, 0, 0) + game::Ticks{1234567}, "2024-02-29T00:00:00.1234567+00:00"},
        {MakeLocalDateTime(1969, 7, 20, 20, 17, 40, 0), "1969-07-20T20:17:40.0000000+00:00"},
        {MakeLocalDateTime(2024, 1, 1, 0, 30, 0, 840), "2024-01-01T00:30:00.0000000+14:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatRoundTrip(c.moment), c.text);
        // Parsing back must give the same moment, so that a claim time survives being stored and
        // read without drifting.
        const auto back = ParseRoundTrip(c.text);
        ASSERT_TRUE(back.has_value()) << c.text;
        EXPECT_EQ(*back, c.moment) << c.text;
    }
    // The same instant written in another zone differs in text, not in time.
    const auto utc = ParseRoundTrip("2024-05-01T08:00:00.0000000Z");
    // "Z" is accepted on reading, although a zero offset is written as +00:00. 08:00 UTC and 10:00
    // two hours east are the same instant, so the difference is zero ticks.
    ASSERT_TRUE(utc.has_value());
    EXPECT_EQ(*utc - MayFirstTen(), game::Ticks{0});
}

// The parser takes the exact form or nothing: no spaces around it, seven fraction digits, a colon
// in the offset. Values are checked too: 30 February and 29 February 2023 fail, and +14:01 is one
// minute past the largest offset accepted above.
TEST(DailyRewardsTime, DamagedTextsDoNotParse) {
    for (const char* text : {"", "garbage", "2024-05-01T10:00:00+02:00", "2024-05-01 10:00:00.0000000+02:00",
                             "2024-05-01T10:00:00.0000000+02:00 ", " 2024-05-01T10:00:00.0000000+02:00",
                             "2024-05-01T10:00:00.000000+02:00", "2024-05-01T10:00:00.0000000+0200",
                             "2024-13-01T10:00:00.0000000+02:00", "2024-02-30T10:00:00.0000000+02:00",
                             "2023-02-29T10:00:00.0000000+02:00", "2024-05-01T24:00:00.0000000+02:00",
                             "2024-05-01T10:60:00.0000000+02:00", "2024-05-01T10:00:60.0000000+02:00",
                             "2024-05-01T10:00:00.0000000+14:01", "2024-05-01T10:00:00.0000000*02:00",
                             "0000-05-01T10:00:00.0000000+02:00", "2024-05-01T10:00:00.00000x0+02:00",
                             "2024-05-01T10:00:00.0000000Y"})
        EXPECT_FALSE(ParseRoundTrip(text).has_value()) << "'" << text << "'";
}

// Hours are the remainder after whole days, so 25 hours and 61 seconds read 01:01:01 and exactly
// 24 hours read zero. Fractions are cut, not rounded: 9,999,999 ticks, one short of a second,
// still show 00:00:00. In a negative span each part carries its own sign, so -3661 seconds give
// -01:-01:-01.
TEST(DailyRewardsTime, FormattedTimeShowsTheHoursComponentWithDaysDropped) {
    const struct {
        game::Ticks span;
        const char* text;
    } cases[] = {
        {Seconds(1), "00:00:01"},
        {Hours(23) + Seconds(59 * 60 + 59), "23:59:59"},
        {Hours(24), "00:00:00"},
        {Hours(25) + Seconds(61), "01:01:01"},
        {game::Ticks{0}, "00:00:00"},
        {game::Ticks{9'999'999}, "00:00:00"},
        {-Seconds(3661), "-01:-01:-01"},
    };
    for (const auto& c : cases) EXPECT_EQ(DailyRewards::GetFormattedTime(c.span), c.text);
}

// --- The calendar ---

class DailyRewardsTest : public test::DailyRewardsFixture {};

TEST_F(DailyRewardsTest, FirstRunOffersDayOneAndItsClaimPaysAndStoresTheMomentInRoundTripForm) {
    // Nothing is seeded, so there is no earlier claim and the offer starts at day 1.
    Launch(MayFirstTen());
    EXPECT_EQ(calendar->availableReward, 1);
    EXPECT_TRUE(manager->IsRewardAvailable) << "the menu, a second in, opens the panel by itself";
    const int32_t coins = manager->Currency;
    calendar->ClaimPrize();
    EXPECT_EQ(manager->Currency, coins + 10);
    EXPECT_FALSE(manager->IsRewardAvailable);
    EXPECT_EQ(calendar->availableReward, 0);
    // On disk at once: the coins' save carries the claim.
    engine::KeyValueStore disk(storeFile);
    // A second store on the same file sees what was saved, not what the running store holds in
    // memory. The -1 default makes a missing key fail the check.
    EXPECT_EQ(disk.GetInt("LastReward", -1), 1);
    const std::string written = disk.GetString("LastRewardTime", "");
    // The text is cut at fixed places: 19 characters to the whole second, 8 for the point and
    // seven digits, and the offset from 27 on. The fraction is zero because the claim follows the
    // first frame, when the calendar still reads the clock's exact time.
    EXPECT_EQ(written.substr(0, 19), "2024-05-01T10:00:00");
    EXPECT_EQ(written.substr(19, 8), ".0000000");
    EXPECT_EQ(written.substr(27), "+02:00");
    EXPECT_EQ(disk.GetInt("DebugTime", -1), 0);
    // The key must be spelled exactly like this, as it is the name under which the coins are
    // stored.
    EXPECT_EQ(disk.GetInt("Curreny", -1), coins + 10);
}

TEST_F(DailyRewardsTest, ASecondClaimTheSameDayPaysNothing) {
    Launch(MayFirstTen());
    calendar->ClaimPrize();
    const int32_t coins = manager->Currency;
    // With availableReward at 0 after the first claim, this call must change neither the coins nor
    // the stored day.
    calendar->ClaimPrize();
    EXPECT_EQ(manager->Currency, coins);
    EXPECT_EQ(store->GetInt("LastReward", -1), 1);
    EXPECT_EQ(calendar->availableReward, 0);
}

// The day on offer after a stored claim, by the time since it and the stored day.
TEST_F(DailyRewardsTest, TheOfferFollowsTheTimeSinceTheLastClaim) {
    // The boundaries are 24 and 48 hours: below 24 nothing is offered, from 24 up to 48 the
    // following day is, and from 48 the run starts again at day 1 with lastReward 0. At 47 hours
    // after day 3 the offer is day 4; at 48 it is day 1. A clock 24 hours back also offers the
    // next day. A stored 9 is cut to 7, the list's length, so a day later the week wraps to day 1.
    const struct {
        const char* name;
        int32_t lastDay;
        game::Ticks since;
        int32_t available;
        int32_t lastReward;
    } cases[] = {
        {"an hour later", 1, Hours(1), 0, 1},
        {"a second short of a day", 1, Hours(24) - Seconds(1), 0, 1},
        {"a day later", 1, Hours(24), 2, 1},
        {"a day and 23 hours later", 3, Hours(47), 4, 3},
        {"two days later", 3, Hours(48), 1, 0},
        {"fifty hours later", 5, Hours(50), 1, 0},
        {"the clock a day back", 2, -Hours(24), 3, 2},
        {"the day after the last day", 7, Hours(24), 1, 0},
        {"a stored day past the list", 9, Hours(24), 1, 0},
        {"a stored day past the list, same day", 9, Hours(2), 0, 7},
        {"a stored day below zero", -3, Hours(24), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewrites the claim for each row, so a row does not depend on what the one before it left
        // in the file.
        SeedClaim(c.lastDay, "2024-05-01T10:00:00.0000000+02:00");
        // The stored time stays fixed and the clock moves, so since is exactly the gap the
        // calendar measures.
        Launch(MayFirstTen() + c.since);
        EXPECT_EQ(calendar->availableReward, c.available);
        EXPECT_EQ(calendar->lastReward, c.lastReward);
        // The manager's flag must agree with the offer on the very first frame, before any claim.
        EXPECT_EQ(manager->IsRewardAvailable, c.available > 0);
    }
}

TEST_F(DailyRewardsTest, AClaimADayLaterMovesOnAndTheWeekWrapsAfterItsLastDay) {
    game::LocalDateTime now = MayFirstTen();
    // A session without a claim, just to read the opening coins. The loop then launches at the
    // same moment and still finds day 1 on offer.
    const int32_t start = [&] {
        Launch(now);
        return manager->Currency;
    }();
    int32_t paid = 0;
    for (int day = 1; day <= 8; ++day) {
        Launch(now);
        // Days 1 to 7 follow the list and the eighth visit is day 1 again.
        const int32_t expected = day <= 7 ? day : 1;
        ASSERT_EQ(calendar->availableReward, expected) << "day " << day;
        calendar->ClaimPrize();
        // Adds up what should have been paid: 10 + 20 + ... + 70 is 280, and the second day 1
        // makes 290.
        paid += prizes[static_cast<size_t>(expected - 1)];
        // Five seconds past the full day keep each visit clear of the 24-hour boundary and far
        // below the 48 hours that would break the run.
        now = now + Hours(24) + Seconds(5);
    }
    // The coins were earned over eight separate sessions, so this also shows that the balance is
    // carried by the store file.
    EXPECT_EQ(manager->Currency, start + paid);
    EXPECT_EQ(store->GetInt("LastReward", -1), 1);
}

TEST_F(DailyRewardsTest, AnUnreadableStoredTimeCountsAsNoClaim) {
    // A different date form, an offset cut short, and two bytes that cannot occur in UTF-8.
    for (const char* stored : {"01/05/2024 10:00:00", "2024-05-01T10:00:00.0000000+02", "\xff\xfe"}) {
        SCOPED_TRACE(stored);
        // Day 4 is stored with it, so an offer of day 1 shows that the day is not used when its
        // time cannot be read; otherwise day 5 could come up.
        SeedClaim(4, stored);
        Launch(MayFirstTen());
        EXPECT_EQ(calendar->availableReward, 1);
        calendar->ClaimPrize();
        EXPECT_EQ(Stored("LastRewardTime"), "2024-05-01T10:00:00.0000000+02:00") << "the claim mends it";
        EXPECT_EQ(calendar->availableReward, 0);
    }
}

TEST_F(DailyRewardsTest, TheStoredClockOffsetShiftsTheClockUnlessItIsBeyondAHundredYears) {
    const struct {
        // The first number is the stored offset in hours, the second the one put to use. 876600 is
        // 100 years of 365.25 days at 24 hours and is still accepted; one hour more, in either
        // direction, counts as 0. The largest int32 would come to about 7.7e19 ticks, more than a
        // signed 64-bit number holds.
        int32_t hours;
        int32_t used;
    } cases[] = {{5, 5}, {-30, -30}, {876600, 876600}, {876601, 0}, {-876601, 0}, {2147483647, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hours);
        Seed([&](engine::KeyValueStore& s) {
            // Clears the claim made for the previous row; without this there might be no prize to
            // claim.
            s.DeleteAll();
            s.SetInt("DebugTime", c.hours);
        });
        Launch(MayFirstTen());
        EXPECT_EQ(calendar->debugTime, Hours(c.used));
        calendar->ClaimPrize();
        // The stored moment includes the shift: with 5 hours, a claim at 10:00 is written as
        // 15:00.
        EXPECT_EQ(Stored("LastRewardTime"), FormatRoundTrip(MayFirstTen() + Hours(c.used)));
        // The claim writes back the offset in use, so a rejected value is replaced by 0 in the
        // store.
        EXPECT_EQ(store->GetInt("DebugTime", -1), c.used);
    }
}

TEST_F(DailyRewardsTest, APrizeOfNothingPaysNothingButIsStillClaimed) {
    // Day 1 is worth nothing and day 2 is negative; the list must still move on from one to the
    // other.
    prizes = {0, -5, 30};
    Launch(MayFirstTen());
    const int32_t coins = manager->Currency;
    calendar->ClaimPrize();
    EXPECT_EQ(manager->Currency, coins);
    // Opened from disk because no coins change here, so the claim must reach the file without the
    // save that a payment brings.
    engine::KeyValueStore disk(storeFile);
    EXPECT_EQ(disk.GetInt("LastReward", -1), 1) << "saved without a coin change";
    Launch(MayFirstTen() + Hours(24));
    calendar->ClaimPrize();
    // Day 2's -5 must not be taken off the balance.
    EXPECT_EQ(manager->Currency, coins);
}

// Claim at 10:00:00; the next run at 09:59:59 the next day counts down one second, and the
// calendar's own clock makes the prize due while the panel stays hidden.
TEST_F(DailyRewardsTest, TheNextPrizeFallsDueOnTheCalendarsOwnClockWithThePanelHidden) {
    SeedClaim(1, "2024-05-01T10:00:00.0000000+02:00");
    Launch(MayFirstTen() + (Hours(24) - Seconds(1)));
    EXPECT_EQ(calendar->availableReward, 0);
    EXPECT_EQ(DailyRewards::GetFormattedTime(calendar->GetTimeDifference()), "00:00:01");
    EXPECT_FALSE(manager->IsRewardAvailable);
    // 50 frames are about 0.83 seconds, still short of the one second left.
    Frames(50);
    EXPECT_FALSE(manager->IsRewardAvailable);
    // 70 frames in all make about 1.17 seconds, past the due time, so the flag must have been
    // raised without the panel's help.
    Frames(20);
    EXPECT_FALSE(panel->Object().ActiveInHierarchy());
    EXPECT_EQ(calendar->availableReward, 2);
    EXPECT_TRUE(manager->IsRewardAvailable);
}

// --- The panel ---

TEST_F(DailyRewardsTest, ThePanelMakesOneViewADayAndShowsTheirStates) {
    SeedClaim(2, "2024-05-01T10:00:00.0000000+02:00");
    // 25 hours after day 2 falls within the day in which day 3 can be claimed, which puts all
    // three states on the panel at once.
    Launch(MayFirstTen() + Hours(25));
    OpenPanel();
    ASSERT_EQ(panel->dailyRewardsUI.size(), 7u);
    for (int32_t day = 1; day <= 7; ++day) {
        game::DailyRewardUI* view = View(day);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->day, day);
        EXPECT_EQ(view->textDay->text, "Day " + std::to_string(day));
        EXPECT_EQ(view->textReward->text, std::to_string(10 * day) + " Coins");
        EXPECT_EQ(view->colorUnclaimed, test::kUnclaimedColour) << "taken from the picture when made";
        EXPECT_EQ(view->Object().LocalScale().z, 0.0f);
    }
    // Days up to the last claimed one show as claimed, the following one as available, and later
    // ones as not yet reached.
    EXPECT_EQ(View(1)->state, DailyRewardState::CLAIMED);
    EXPECT_EQ(View(2)->imageRewardBackground->color, test::kClaimedColour);
    EXPECT_EQ(View(3)->state, DailyRewardState::UNCLAIMED_AVAILABLE);
    EXPECT_TRUE(View(3)->Glow->ActiveInHierarchy());
    EXPECT_EQ(View(4)->state, DailyRewardState::UNCLAIMED_UNAVAILABLE);
    // The background was built black, so this colour shows that the view painted it from its
    // unclaimed colour.
    EXPECT_EQ(View(4)->imageRewardBackground->color, test::kUnclaimedColour);
    EXPECT_FALSE(View(4)->Glow->ActiveInHierarchy());
    EXPECT_TRUE(panel->buttonClaim->Object().ActiveInHierarchy());
    EXPECT_EQ(TimeDue(), "You can claim your reward!");
    // The row is laid out in day order across the group.
    EXPECT_LT(View(1)->Object().GetComponent<engine::RectTransform>()->anchoredPosition.x,
              View(7)->Object().GetComponent<engine::RectTransform>()->anchoredPosition.x);
}

TEST_F(DailyRewardsTest, ClaimingOnThePanelPaysAnnouncesAndCountsDown) {
    Launch(MayFirstTen());
    OpenPanel();
    const int32_t coins = manager->Currency;
    // Goes through the button, so the payment, the popup and the refreshed views are tested as one
    // path.
    ASSERT_TRUE(panel->buttonClaim->Click());
    EXPECT_EQ(manager->Currency, coins + 10);
    EXPECT_TRUE(panel->panelReward->ActiveInHierarchy());
    EXPECT_EQ(panel->textReward->text, "You got 10 Coins!");
    EXPECT_FALSE(panel->buttonClaim->Object().ActiveInHierarchy());
    EXPECT_EQ(View(1)->state, DailyRewardState::CLAIMED);
    // 61 frames are about 1.017 seconds, which leaves 23:59:58.98; with the fraction cut, the text
    // reads 58.
    Frames(61);
    EXPECT_EQ(TimeDue(), "Come back in 23:59:58 for your next reward");
    ASSERT_TRUE(panel->buttonCloseReward->Click());
    EXPECT_FALSE(panel->panelReward->ActiveInHierarchy());
    EXPECT_TRUE(panel->Object().ActiveInHierarchy()) << "kept open";
}

TEST_F(DailyRewardsTest, TheCountdownReadsOneSecondThenThePrizeIsOffered) {
    SeedClaim(1, "2024-05-01T10:00:00.0000000+02:00");
    Launch(MayFirstTen() + (Hours(24) - Seconds(2)));
    OpenPanel();
    // Sets the calendar's own time, because the fixture's clock is not what advances during a
    // session.
    calendar->now = MayFirstTen() + (Hours(24) - Seconds(1));  // 09:59:59 the next day
    // Refreshes the text directly. Stepping a frame instead would use up part of the last second
    // and the countdown would already read 00:00:00.
    panel->CheckTimeDifference();
    EXPECT_EQ(TimeDue(), "Come back in 00:00:01 for your next reward");
    EXPECT_FALSE(panel->buttonClaim->Object().ActiveInHierarchy());
    // 62 frames are about 1.03 seconds, just past the second that was left.
    Frames(62);
    EXPECT_EQ(TimeDue(), "You can claim your reward!");
    EXPECT_TRUE(panel->readyToClaim);
    EXPECT_TRUE(panel->buttonClaim->Object().ActiveInHierarchy());
    EXPECT_EQ(View(2)->state, DailyRewardState::UNCLAIMED_AVAILABLE);
}

TEST_F(DailyRewardsTest, APrizeWithoutAnAmountShowsItsUnitAlone) {
    prizes = {0, 20};
    Launch(MayFirstTen());
    // Changed between Launch and OpenPanel, because the views take their texts when the panel
    // starts.
    calendar->rewards[0].unit = "Mystery box";
    OpenPanel();
    // For an amount of 0 the number is dropped, in the view and in the announcement, instead of
    // showing "0 Mystery box".
    EXPECT_EQ(View(1)->textReward->text, "Mystery box");
    ASSERT_TRUE(panel->buttonClaim->Click());
    EXPECT_EQ(panel->textReward->text, "You got Mystery box!");
}

TEST_F(DailyRewardsTest, AfterAFiftyHourGapTheEarlierDaysShowAsNotReached) {
    SeedClaim(4, "2024-05-01T10:00:00.0000000+02:00");
    // 50 hours is past the 48 that keep a run going, so the stored day 4 no longer counts and days
    // 2 to 4 must not show as claimed.
    Launch(MayFirstTen() + Hours(50));
    OpenPanel();
    EXPECT_EQ(View(1)->state, DailyRewardState::UNCLAIMED_AVAILABLE);
    for (int32_t day = 2; day <= 7; ++day) EXPECT_EQ(View(day)->state, DailyRewardState::UNCLAIMED_UNAVAILABLE);
}

// A later visit's calendar gives way to the run's, which the new panel then shows.
TEST_F(DailyRewardsTest, ALaterVisitsCalendarGivesWayToTheRunsOne) {
    Launch(MayFirstTen());
    // Kept for comparison: after the reload the run's instance must still be this same object,
    // with its claim.
    game::DailyRewards* first = calendar;
    first->ClaimPrize();
    // Builds the scene again in the same world, which adds a second DailyRewards. Launch would not
    // do here, as it starts a whole new world.
    world->LoadScene("Menu");
    Frames(2);
    EXPECT_EQ(game::DailyRewards::Instance(), first);
    int calendars = 0;
    // Destroyed objects may still be listed, so they are left out of the count.
    for (const auto& o : world->Objects())
        if (!o->IsDestroyed() && o->GetComponent<game::DailyRewards>()) ++calendars;
    EXPECT_EQ(calendars, 1);
    auto* newPanel = world->FindComponent<game::DailyRewardsInterface>(true);
    ASSERT_NE(newPanel, nullptr);
    EXPECT_EQ(newPanel->Calendar(), first);
    // OpenPanel and View work through this pointer, and the old panel went with its scene.
    panel = newPanel;
    OpenPanel();
    // Day 1 shows as claimed although the claim was made before this panel existed, so the panel
    // reads the surviving calendar.
    EXPECT_EQ(View(1)->state, DailyRewardState::CLAIMED);
    EXPECT_FALSE(panel->readyToClaim);
}

}  // namespace
