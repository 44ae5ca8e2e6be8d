// The main menu's coin rewards: the daily panel opening when a prize waits, the free-coins offer,
// 300 coins per watched video, and the rewarded-interstitial countdown with its skip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/key_value_store.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/ads/ads_manager.h"
#include "game/state/game_manager.h"
#include "main_menu_fixture.h"

namespace {

using test::MainMenuFixture;

// The coin tests do not need an ad to play: the menu notes in RewardedAdFor what an ad is wanted
// for, and Purpose() reads that note, while the reward methods are called directly as if the ad
// had ended.
class MainMenuRewardsTest : public MainMenuFixture {
protected:
    // A missing text gives a visible placeholder, which fails the comparison without a null
    // access.
    std::string TimerText() const {
        const engine::Text* t = menu->RewardedInterTimerText.Get();
        return t ? t->text : "<none>";
    }
    std::string Purpose() const { return game::AdsManager::Instance()->RewardedAdFor; }
    // The offer is started through the test access class, so the countdown begins at a known
    // moment.
    void StartOffer() { game::MainMenuTestAccess::StartRewardedInterstitialPopup(*menu); }
};

TEST_F(MainMenuRewardsTest, CountdownReadsFiveToOneASecondEachThenAsksForTheAd) {
    OpenMenu();
    // The expected texts below rest on this starting value, so a changed default stops the test
    // here.
    ASSERT_EQ(menu->RewardedInterTime, 5);
    StartOffer();
    EXPECT_TRUE(ShownSelf(menu->RewardedInterPopup));
    // The first text is there as soon as the offer starts, before any time has passed.
    std::vector<std::string> texts{TimerText()};
    // Four more seconds bring 04, 03, 02 and 01, with the popup still open after each.
    for (int second = 1; second <= 4; ++second) {
        Seconds(1.0);
        texts.push_back(TimerText());
        EXPECT_TRUE(ShownSelf(menu->RewardedInterPopup)) << second;
        EXPECT_NE(Purpose(), game::AdPurpose::FreeCoinsRI) << "no ad before the countdown ends";
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Video will show in 05", "Video will show in 04", "Video will show in 03",
                                               "Video will show in 02", "Video will show in 01"}));
    // The fifth second takes the count from 1 to 0: the popup closes and the ad is requested in
    // the same step, with no 00 text checked in between.
    Seconds(1.0);
    EXPECT_FALSE(ShownSelf(menu->RewardedInterPopup));
    EXPECT_EQ(Purpose(), game::AdPurpose::FreeCoinsRI);
    EXPECT_EQ(menu->RewardedInterTime, 0) << "counted down, never reset during the visit";
}

// A moment to press skip, counted from the start of the offer, and whether the ad is still
// requested after it.
struct SkipCase {
    const char* name;
    double skipAfterSeconds;
    bool adAsked;
};

class MainMenuSkipTest : public MainMenuRewardsTest, public ::testing::WithParamInterface<SkipCase> {};

// The time-out is tested before the skip: a skip after the 01 text no longer stops the ad.
TEST_P(MainMenuSkipTest, SkipStopsTheAdOnlyBeforeTheLastSecond) {
    const SkipCase& c = GetParam();
    OpenMenu();
    StartOffer();
    Seconds(c.skipAfterSeconds);
    engine::Button* skip = engine::FindButtonByHandler(*world, "OnSkipRewardedInterBtnClick", "");
    ASSERT_NE(skip, nullptr);
    ASSERT_TRUE(skip->Click());
    EXPECT_FALSE(ShownSelf(menu->RewardedInterPopup));
    // Outlasts the whole five-second countdown, so an ad that is still coming has been requested
    // by the time of the check.
    Seconds(6.0);
    // Comparing two booleans covers both directions: the ad must come in one case and stay away in
    // the others.
    EXPECT_EQ(Purpose() == game::AdPurpose::FreeCoinsRI, c.adAsked);
    EXPECT_FALSE(ShownSelf(menu->RewardedInterPopup));
}

// At 3.5 s the text reads 02 and another tick can still notice the skip. At 4.5 s it reads 01, and
// the next tick finds the time used up first, so the ad is requested although the popup has
// already closed.
INSTANTIATE_TEST_SUITE_P(Moments, MainMenuSkipTest,
                         ::testing::Values(SkipCase{"AtOnce", 0.1, false}, SkipCase{"AfterThe02", 3.5, false},
                                           SkipCase{"AfterThe01", 4.5, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MainMenuRewardsTest, SceneCountdownOfZeroAsksAtOnceAndALongerOneKeepsTheLeadingZero) {
    // A start value of 0 leaves no second to count, so the popup is not shown and the request is
    // made within the call.
    OpenMenu([](game::MainMenu& m) { m.RewardedInterTime = 0; });
    StartOffer();
    EXPECT_FALSE(ShownSelf(menu->RewardedInterPopup));
    EXPECT_EQ(Purpose(), game::AdPurpose::FreeCoinsRI);
    EXPECT_EQ(TimerText(), "Video will show in 05") << "the scene's text is never written";

    OpenMenu([](game::MainMenu& m) { m.RewardedInterTime = 12; });
    game::AdsManager::Instance()->RewardedAdFor = game::AdPurpose::None;
    StartOffer();
    // The zero is a fixed part of the text and not padding to two digits: 12 gives 012, and after
    // three seconds 9 gives 09.
    EXPECT_EQ(TimerText(), "Video will show in 012");
    Seconds(3.0);
    EXPECT_EQ(TimerText(), "Video will show in 09");
}

TEST_F(MainMenuRewardsTest, FreeCoinsPanelOpensAsksForTheVideoAndCloses) {
    OpenMenu();
    menu->OnFreeCoinsBtnClick();
    ASSERT_TRUE(ShownSelf(menu->FreeCoinsPanel));
    // Both buttons share one handler and differ in the argument alone.
    engine::Button* yes = engine::FindButtonByHandler(*world, "OnFreeCoinsYesNoBtnClick", "Yes");
    engine::Button* no = engine::FindButtonByHandler(*world, "OnFreeCoinsYesNoBtnClick", "No");
    ASSERT_TRUE(yes && no);
    ASSERT_TRUE(yes->Click());
    // The free-coins video has its own purpose, distinct from that of the countdown offer,
    // although both pay the same.
    EXPECT_EQ(Purpose(), game::AdPurpose::FreeCoinsRV);
    EXPECT_TRUE(ShownSelf(menu->FreeCoinsPanel)) << "open while the video plays";
    // Answers are matched exactly, including the capital letter.
    menu->OnFreeCoinsYesNoBtnClick("yes");
    EXPECT_TRUE(ShownSelf(menu->FreeCoinsPanel)) << "an unknown answer does nothing";
    ASSERT_TRUE(no->Click());
    EXPECT_FALSE(ShownSelf(menu->FreeCoinsPanel));
}

TEST_F(MainMenuRewardsTest, EachWatchedVideoPaysExactlyThreeHundredCoins) {
    OpenMenu();
    const int32_t start = Game().Currency;
    ASSERT_EQ(start, 100) << "a fresh game starts with 100 coins";
    menu->OnFreeCoinsBtnClick();
    // Cleared first, so that finding it set afterwards proves the reward did it.
    Game().IsCurrencyUpdated = false;
    menu->GiveRewardAfterRewardedVideoAd();
    EXPECT_FALSE(ShownSelf(menu->FreeCoinsPanel));
    EXPECT_EQ(Game().Currency, start + 300);
    // The key has to be spelled just as the game stores it, or the balance would not be found.
    EXPECT_EQ(StoredInt("Curreny"), start + 300) << "stored and saved";
    EXPECT_TRUE(Game().IsCurrencyUpdated) << "the coins display follows";
    // The second kind of ad pays by its own method: the balance goes from 100 to 400 and now to
    // 700.
    menu->GiveRewardAfterRewardedInterAd();
    EXPECT_EQ(Game().Currency, start + 600);
    EXPECT_EQ(StoredInt("Curreny"), start + 600);
}

TEST_F(MainMenuRewardsTest, DailyPanelOpensByItselfOnlyWhenAPrizeWaits) {
    OpenMenu();
    // Set by hand, because a new game may have a prize waiting.
    Game().IsRewardAvailable = false;
    menu->CheckDailyReward();
    EXPECT_FALSE(ShownSelf(menu->DailyRewardPanel));
    Game().IsRewardAvailable = true;
    menu->CheckDailyReward();
    EXPECT_TRUE(ShownSelf(menu->DailyRewardPanel));
    // Closed again so that the last check cannot pass on the panel left open by the one before.
    menu->DailyRewardPanel->SetActive(false);
    Game().IsRewardAvailable = false;
    menu->OnDailyRewardButtonClick();
    EXPECT_TRUE(ShownSelf(menu->DailyRewardPanel)) << "its button opens it whatever the calendar says";
}

}  // namespace
