// The ad service against the real SDK and its simulated network: loading with retries, the
// move-on handshake, consent extras, reward dispatch by purpose and the banner placements.
#include <ostream>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads_fixture.h"
#include "engine/core/game_object.h"

namespace {

using mobileads::AdFormat;
using test::AdsFixture;

// --- Retries -----------------------------------------------------------------------------

class AdsRetryTest : public AdsFixture {
protected:
    // Scaled seconds between consecutive requests of a format, for `count` requests.
    std::vector<double> RequestGaps(AdFormat format, size_t count) {
        // Polls once per frame and notes the time whenever the request count has grown. Counting
        // starts from the requests already made, so earlier ones are not timed. The eight times
        // asked for below give seven gaps. The waits add up to 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190
        // seconds, well inside the limit of 400.
        std::vector<double> times;
        size_t seen = RequestCount(format);
        EXPECT_TRUE(StepUntil([&] {
            if (RequestCount(format) > seen) {
                seen = RequestCount(format);
                times.push_back(world->GetTime().scaledSeconds);
            }
            return times.size() >= count;
        }, 400.0));
        std::vector<double> gaps;
        for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
        return gaps;
    }
};

TEST_F(AdsRetryTest, ConsecutiveFailuresWaitTwoToTheCounterUpToSixtyFourSecondsPerFormat) {
    // A fill rate of 0 makes every load fail, so the counters only climb.
    StartRun(Network(0.0));
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial}) {
        SCOPED_TRACE(mobileads::AdFormatName(format));
        // The first request comes with the SDK's start; then the seven retries.
        const std::vector<double> gaps = RequestGaps(format, 8);
        // The wait is two to the number of failures in a row: 2 after the first, 64 after the
        // sixth. The seventh would give 128 and is held at 64.
        const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64};
        ASSERT_EQ(gaps.size(), expected.size());
        // Requests go out on frame boundaries and answers arrive on later frames, so a gap may be
        // off by up to two and a half frames, about 0.04 seconds.
        for (size_t i = 0; i < gaps.size(); ++i)
            EXPECT_NEAR(gaps[i], expected[i], 2.5 * test::kAdFrame) << "retry " << i + 1;
        // Each format gets a fresh run whose counters start at zero. The world goes before the
        // store because it holds a pointer to it. After the last format no new run is started, and
        // the fixture's destructor copes with there being no world.
        world.reset();
        store.reset();
        if (format != AdFormat::RewardedInterstitial) StartRun(Network(0.0));
    }
}

TEST_F(AdsRetryTest, ASuccessResetsOnlyItsOwnFormatsCounter) {
    // The rewarded interstitial's unit is missing, so its loads fail; the rewarded ad fills.
    StartRun(Network(1.0), "Yes", [](game::AdsManager& m) {
        m.RewardedInterstitialAdId_Admob.clear();
        m.InterstitialAdId_Admob.clear();
    });
    // Reaching three failures takes the waits of 2 and 4 seconds, by which time the rewarded ad
    // has long been loaded.
    ASSERT_TRUE(StepUntil([&] { return ads->ReloadRewardedInterstitialAdAttempts >= 3; }));
    EXPECT_NE(ads->rewardedAd_Admob, nullptr);
    EXPECT_EQ(ads->ReloadRewardedAdAttempts, 0);
    // The interstitial has no unit either and goes on failing. Its count serves as a floor: it may
    // rise later but must not fall when another format succeeds.
    const int32_t interstitialFailures = ads->ReloadInterstitialAdAttempts;
    EXPECT_GE(interstitialFailures, 3);

    // Another rewarded load succeeds: the other counters stay where they were.
    ads->LoadRewardedAd_Admob();
    ASSERT_TRUE(StepUntil([&] { return ads->rewardedAd_Admob != nullptr; }));
    EXPECT_GE(ads->ReloadRewardedInterstitialAdAttempts, 3);

    // Its unit comes back: the next retry succeeds and resets its own counter alone.
    ads->RewardedInterstitialAdId_Admob = "unit/rewarded-interstitial";
    // The next retry can be up to 64 seconds away, so the limit of 70 covers the longest wait.
    ASSERT_TRUE(StepUntil([&] { return !ads->IsRewardedInterstitialAdNull(); }, 70.0));
    EXPECT_EQ(ads->ReloadRewardedInterstitialAdAttempts, 0);
    // A retry still pending after a success would drop the ad that was just loaded.
    EXPECT_FALSE(ads->IsInvoking("LoadRewardedInterstitialAd_Admob"));
    EXPECT_GE(ads->ReloadInterstitialAdAttempts, interstitialFailures);

    // After the success, the next failure waits two seconds again.
    ads->RewardedInterstitialAdId_Admob.clear();
    ads->LoadRewardedInterstitialAd_Admob();
    EXPECT_TRUE(ads->IsRewardedInterstitialAdNull()) << "a load drops the ad it held";
    // Taken after the load that is bound to fail, so only the retry can raise the count above it.
    const size_t before = RequestCount(AdFormat::RewardedInterstitial);
    // The limit of one second is shorter than the first retry wait, so this catches the failure
    // itself before any retry has run.
    ASSERT_TRUE(StepUntil([&] { return ads->ReloadRewardedInterstitialAdAttempts == 1; }, 1.0));
    const double failedAt = world->GetTime().scaledSeconds;
    // The unit is put back while the retry is pending, so that the retry goes out as a real
    // request and can be timed.
    ads->RewardedInterstitialAdId_Admob = "unit/rewarded-interstitial";
    ASSERT_TRUE(StepUntil([&] { return RequestCount(AdFormat::RewardedInterstitial) > before; }, 5.0));
    EXPECT_NEAR(world->GetTime().scaledSeconds - failedAt, 2.0, 2.5 * test::kAdFrame);
}

// --- The move-on handshake ---------------------------------------------------------------

class AdsMoveOnTest : public AdsFixture, public ::testing::WithParamInterface<float> {};

// Runs at time scales 1 and 0. At 0 the scaled clock stands still, so the flag can rise again only
// if the wait is measured in real time.
TEST_P(AdsMoveOnTest, WithNoInterstitialMovesOnOneRealSecondLater) {
    StartRun(Network(0.0));
    // Lets the SDK start and the first loads fail, so that the request count taken below is
    // settled.
    Frames(2);
    world->SetTimeScale(GetParam());
    // Raises the flag first; otherwise the test could not tell a flag that was lowered from one
    // that was never up.
    ads->AfterAd();
    ASSERT_TRUE(ads->MoveOnAfterAd());
    const size_t requests = RequestCount(AdFormat::Interstitial);

    ads->ShowInterstitial();
    EXPECT_FALSE(ads->MoveOnAfterAd()) << "lowered before ShowInterstitial returns";
    EXPECT_TRUE(PanelShown());
    // One second is 60 frames: the flag is still down after 59 and rises on the next.
    Frames(59);
    EXPECT_FALSE(ads->MoveOnAfterAd());
    EXPECT_TRUE(PanelShown());
    Frames(1);
    EXPECT_TRUE(ads->MoveOnAfterAd());
    EXPECT_FALSE(PanelShown());
    // Exactly one more request, because the shortest automatic retry comes after two seconds and
    // the test ends sooner than that. The extra one therefore belongs to the show.
    EXPECT_EQ(RequestCount(AdFormat::Interstitial), requests + 1) << "a new load starts at once";
}

INSTANTIATE_TEST_SUITE_P(TimeScales, AdsMoveOnTest, ::testing::Values(1.0f, 0.0f));

TEST_F(AdsFixture, AnInterstitialHoldsTheMoveOnUntilItClosesThenReloads) {
    StartRun(Network(1.0));
    ASSERT_TRUE(StepUntil([&] { return ads->interstitialAd_Admob != nullptr; }, 2.0));
    // A copy of the handle, kept so that the old ad can still be compared and asked about its
    // state once the service holds another.
    const auto shownAd = ads->interstitialAd_Admob;
    ads->ShowInterstitial();
    // The ad is not shown at once: the panel stands for one second first, and the move-on flag
    // stays down both then and while the ad is open.
    Seconds(1.0);
    Frames(1);  // the ad opens at the start of the next frame
    EXPECT_TRUE(sdk->IsShowingFullScreenAd());
    EXPECT_TRUE(world->ScenesSuspended()) << "the game under the ad is paused";
    EXPECT_FALSE(ads->MoveOnAfterAd());
    EXPECT_TRUE(PanelShown());

    // The simulated viewer's ads last three seconds, so ten is ample. Closing the ad must raise
    // the flag, hide the panel and let the scenes run again.
    ASSERT_TRUE(StepUntil([&] { return ads->MoveOnAfterAd(); }, 10.0)) << "a full-screen ad always ends";
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(world->ScenesSuspended());
    ASSERT_TRUE(StepUntil([&] { return ads->interstitialAd_Admob != nullptr; }, 2.0));
    EXPECT_NE(ads->interstitialAd_Admob, shownAd) << "a fresh ad was loaded for the next placement";
    EXPECT_TRUE(shownAd->IsDestroyed());
}

TEST_F(AdsFixture, AnInterstitialThatFailsToShowStillMovesOn) {
    mobileads::NetworkSettings network = Network(1.0);
    // Loads still succeed, so the ad is there when it is asked for and only the showing fails. The
    // flag must rise even then, or the game would wait behind the panel for good.
    network.showFailureRate = 1.0;
    StartRun(network);
    ASSERT_TRUE(StepUntil([&] { return ads->interstitialAd_Admob != nullptr; }, 2.0));
    ads->ShowInterstitial();
    ASSERT_TRUE(StepUntil([&] { return ads->MoveOnAfterAd(); }, 3.0));
    EXPECT_FALSE(PanelShown());
}

// --- Consent -----------------------------------------------------------------------------

struct ConsentCase {
    const char* name;
    // With no value, nothing is written to the store, which differs from a stored refusal.
    std::optional<std::string> stored;
    bool personalised;
};
// Test names and failure messages show the case, not its raw bytes.
void PrintTo(const ConsentCase& c, std::ostream* out) { *out << c.name; }

class AdsConsentTest : public AdsFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(AdsConsentTest, EveryRequestCarriesTheConsentExtrasAndTheConfigurationMatches) {
    StartRun(Network(1.0), GetParam().stored);
    // Both banners are asked for here so that the requests include the banner format as well as
    // the three full-screen ones.
    ads->ShowBanner_Admob(0);
    ads->ShowBigBanner();
    ASSERT_TRUE(StepUntil([&] { return ads->rewardedInterstitialAd_Admob != nullptr; }, 2.0));
    const std::vector<std::pair<std::string, std::string>> noExtras;
    const std::vector<std::pair<std::string, std::string>> restricted = {{"npa", "1"}, {"rdp", "1"}};
    // Guards against an empty success: without a banner request in the list, the loop would prove
    // nothing about banners.
    bool sawBanner = false;
    for (const mobileads::RequestRecord& request : sdk->Requests()) {
        SCOPED_TRACE(mobileads::AdFormatName(request.format));
        sawBanner |= request.format == AdFormat::Banner;
        // The whole list is compared, so a missing, additional or reordered extra fails. Without
        // consent both pairs must be there, and with it there must be none.
        EXPECT_EQ(request.extras, GetParam().personalised ? noExtras : restricted);
    }
    EXPECT_TRUE(sawBanner);
    // Two banners and three full-screen formats make at least five requests.
    EXPECT_GE(sdk->Requests().size(), 5u);
    EXPECT_EQ(sdk->GetRequestConfiguration().sameAppKeyEnabled, GetParam().personalised);
    // The rating and the child-directed tag below are the same for every answer; only the same-app
    // key follows the consent.
    EXPECT_EQ(sdk->GetRequestConfiguration().maxAdContentRating, mobileads::MaxAdContentRating::MA);
    EXPECT_EQ(sdk->GetRequestConfiguration().tagForChildDirectedTreatment,
              mobileads::TagForChildDirectedTreatment::False);
}

// Only the exact string "Yes" counts as consent. A refusal, a missing answer and a lower-case
// "yes" are all handled as not given.
INSTANTIATE_TEST_SUITE_P(Answers, AdsConsentTest,
                         ::testing::Values(ConsentCase{"Accepted", "Yes", true}, ConsentCase{"Refused", "No", false},
                                           ConsentCase{"NeverAsked", std::nullopt, false},
                                           ConsentCase{"LowerCase", "yes", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdsFixture, ConsentGivenAfterStartReachesBannersButNotTheFullScreenFormats) {
    // The latency of half a second leaves a gap between the service's creation and the SDK being
    // ready, and the stored answer changes inside that gap.
    StartRun(Network(1.0, 0.5), "No");
    store->SetString("IsPrivacyPolicyAccepted", "Yes");  // accepted before the SDK is ready
    ASSERT_TRUE(StepUntil([&] { return ads->interstitialAd_Admob != nullptr; }, 3.0));
    ads->LoadRewardedAd_Admob();  // a later reload in the same run
    for (const mobileads::RequestRecord& request : sdk->Requests()) {
        SCOPED_TRACE(mobileads::AdFormatName(request.format));
        // Holds in both directions: banner requests carry no extras because they go by the new
        // answer, while full-screen requests still carry the restrictions from the start of the
        // run, even in the later reload.
        EXPECT_EQ(request.extras.empty(), request.format == AdFormat::Banner);
    }
    // Makes sure that both banner placements did send a request, so the banner side of the check
    // above was exercised.
    EXPECT_EQ(RequestCount(AdFormat::Banner), 2u);
}

// --- Reward dispatch ---------------------------------------------------------------------

struct DispatchCase {
    const char* name;
    bool menu;
    bool play;
    const char* purpose;
    bool earned;
    std::vector<std::string> menuCalls;
    std::vector<std::string> playCalls;
};
void PrintTo(const DispatchCase& c, std::ostream* out) { *out << c.name; }

class AdsDispatchTest : public AdsFixture, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(AdsDispatchTest, EarnedRewardsGoToTheScreenOfTheirPurpose) {
    const DispatchCase& c = GetParam();
    // The result handler is called directly further down, so no ad has to load or be shown.
    StartRun(Network(0.0));
    auto& menu = world->CreateObject("MainMenu").AddComponent<test::MenuScreenProbe>();
    auto& play = world->CreateObject("PlayUI").AddComponent<test::PlayScreenProbe>();
    menu.Publish();
    play.Publish();
    // Both screens are created and published first and then removed, so the service is left with a
    // publication whose screen is gone and must treat it as no screen.
    if (!c.menu) menu.Object().Destroy();  // a screen of an unloaded scene reads as absent
    if (!c.play) play.Object().Destroy();
    ads->RewardedAdFor = c.purpose;
    ads->RewardedVideoAdResult(c.earned);
    // A destroyed screen's call list must not be read, so only the screens still alive are
    // compared.
    if (c.menu) {
        EXPECT_EQ(menu.calls, c.menuCalls);
    }
    if (c.play) {
        EXPECT_EQ(play.calls, c.playCalls);
    }
    EXPECT_EQ(ads->RewardedAdFor, c.purpose) << "the tag is never cleared";
}

using Calls = std::vector<std::string>;
// The menu comes first: in MenuIgnoresPlayTags both screens are alive and the tag belongs to the
// play screen, yet neither is called. Tags are compared exactly, so "trybus" matches nothing. A
// reward that was not earned is reported only by the menu, as a notice that there is no ad.
INSTANTIATE_TEST_SUITE_P(
    Table, AdsDispatchTest,
    ::testing::Values(
        DispatchCase{"MenuFreeCoins", true, false, "FreeCoinsRV", true, {"GiveRewardAfterRewardedVideoAd"}, {}},
        DispatchCase{"MenuRewardedInterstitial", true, false, "FreeCoinsRI", true, {"GiveRewardAfterRewardedInterAd"}, {}},
        DispatchCase{"MenuTryBus", true, false, "TryBus", true, {"UnlockBusAfterAd"}, {}},
        DispatchCase{"MenuIgnoresPlayTags", true, true, "DoubleReward", true, {}, {}},
        DispatchCase{"MenuIgnoresNone", true, false, "None", true, {}, {}},
        DispatchCase{"MenuTagsCompareExactly", true, false, "trybus", true, {}, {}},
        DispatchCase{"PlayDoubleReward", false, true, "DoubleReward", true, {}, {"GiveDoubleReward"}},
        DispatchCase{"PlayExtraTime", false, true, "ExtraTime", true, {}, {"GiveRewardOfExtraTime"}},
        DispatchCase{"PlayIgnoresMenuTags", false, true, "TryBus", true, {}, {}},
        DispatchCase{"NotEarnedInMenuShowsNoAd", true, false, "FreeCoinsRV", false, {"NoAd"}, {}},
        DispatchCase{"NotEarnedInPlayReportsNothing", false, true, "ExtraTime", false, {}, {}},
        DispatchCase{"NoScreenAtAll", false, false, "TryBus", true, {}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdsFixture, ARewardedShowWithNothingLoadedReportsNoAdInTheMenuAndReloads) {
    StartRun(Network(0.0));
    Frames(2);
    auto& menu = world->CreateObject("MainMenu").AddComponent<test::MenuScreenProbe>();
    menu.Publish();
    // No frame runs inside the loop, so both the notice and the new request must happen within the
    // show call itself. That also keeps automatic retries out of the count.
    for (bool interstitialFormat : {false, true}) {
        const AdFormat format = interstitialFormat ? AdFormat::RewardedInterstitial : AdFormat::Rewarded;
        const size_t before = RequestCount(format);
        ads->RewardedAdFor = "FreeCoinsRV";
        interstitialFormat ? ads->ShowRewardedInterstitialAd() : ads->ShowRewardedVideoAd();
        EXPECT_EQ(RequestCount(format), before + 1) << "a new load starts at once";
    }
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"NoAd", "NoAd"}));
}

// The purpose is fixed when the ad is shown. The tag changes straight afterwards, and the reward
// must still unlock the bus and not pay the coins.
TEST_F(AdsFixture, TheRewardGoesWhereTheTagPointedWhenTheAdWasShown) {
    StartRun(Network(1.0));
    auto& menu = world->CreateObject("MainMenu").AddComponent<test::MenuScreenProbe>();
    menu.Publish();
    ASSERT_TRUE(StepUntil([&] { return ads->rewardedAd_Admob != nullptr; }, 2.0));
    // Raises the move-on flag beforehand, so that the check near the end would notice a rewarded
    // ad lowering it.
    ads->AfterAd();
    ads->RewardedAdFor = "TryBus";
    ads->ShowRewardedVideoAd();
    ads->RewardedAdFor = "FreeCoinsRV";  // another placement sets its tag while the video plays
    ASSERT_TRUE(StepUntil([&] { return !sdk->IsShowingFullScreenAd() && !world->ScenesSuspended(); }, 10.0));
    EXPECT_EQ(menu.calls, std::vector<std::string>{"UnlockBusAfterAd"});
    EXPECT_TRUE(ads->MoveOnAfterAd()) << "a rewarded ad never touches the move-on flag";
    ASSERT_TRUE(StepUntil([&] { return ads->rewardedAd_Admob != nullptr; }, 2.0)) << "reloaded after closing";
}

TEST_F(AdsFixture, ARewardedAdClosedBeforeItsEndPaysNothing) {
    mobileads::NetworkSettings network = Network(1.0);
    // The simulated viewer now closes each rewarded ad before its end.
    network.watchedToEndRate = 0.0;
    StartRun(network);
    auto& menu = world->CreateObject("MainMenu").AddComponent<test::MenuScreenProbe>();
    menu.Publish();
    ASSERT_TRUE(StepUntil([&] { return ads->rewardedAd_Admob != nullptr; }, 2.0));
    ads->RewardedAdFor = "FreeCoinsRV";
    ads->ShowRewardedVideoAd();
    // Showing uses up the loaded ad, so one being there again, with the scenes running, means that
    // the old one has closed and been replaced.
    ASSERT_TRUE(StepUntil([&] { return ads->rewardedAd_Admob != nullptr && !world->ScenesSuspended(); }, 10.0));
    // The menu hears nothing at all: neither a reward nor the notice that there was no ad.
    EXPECT_TRUE(menu.calls.empty());
}

TEST_F(AdsFixture, AReloadWhileTheAdIsOnScreenNeverDestroysItUnderThePlayer) {
    StartRun(Network(1.0));
    ASSERT_TRUE(StepUntil([&] { return ads->interstitialAd_Admob != nullptr; }, 2.0));
    ads->ShowInterstitial();
    Seconds(1.0);
    ASSERT_TRUE(sdk->IsShowingFullScreenAd());
    // A load normally drops the ad that the service holds. Here that ad is on the screen, and if
    // it were destroyed its closing would never be reported and the flag would stay down.
    ads->LoadInterstitialAd_Admob();  // an overlapping retry
    Frames(1);
    ASSERT_TRUE(StepUntil([&] { return ads->MoveOnAfterAd(); }, 10.0)) << "the shown ad still ended the wait";
}

// --- Banners -----------------------------------------------------------------------------

TEST_F(AdsFixture, BannerIndicesOutsideThePlacementsDoNothing) {
    StartRun(Network(1.0));
    ASSERT_TRUE(StepUntil([&] { return sdk->IsInitialized(); }, 2.0));
    Frames(2);
    const size_t requests = RequestCount(AdFormat::Banner);
    // There are two placements, so 2 is the first index past the end. The negative values would
    // turn into huge ones if they were used unsigned without a check.
    for (int32_t index : {-1, 2, 1000, INT32_MIN}) {
        ads->ShowBanner_Admob(index);
        ads->HideBanner_Admob(index);
        ads->DestroyBanner_Admob(index);
    }
    EXPECT_EQ(RequestCount(AdFormat::Banner), requests);
    // The big banner is the second placement. With only one left, its calls must do nothing, just
    // like an index out of range.
    ads->bannerAd_Admob.resize(1);
    ads->ShowBigBanner();
    ads->HideBigBanner();
    EXPECT_EQ(RequestCount(AdFormat::Banner), requests);
}

TEST_F(AdsFixture, BannersLoadHiddenShowOnRequestAndComeBackAfterADestroy) {
    // The third placement keeps its default fields, and it must still get a view when the SDK
    // starts.
    StartRun(Network(1.0), "Yes", [](game::AdsManager& m) { m.bannerAd_Admob.resize(3); });
    ASSERT_TRUE(StepUntil([&] { return sdk->IsInitialized(); }, 2.0));
    // Gives the views made at the SDK's start time to finish loading before they are inspected.
    Frames(2);
    for (const game::Banner_Admob& banner : ads->bannerAd_Admob) {
        ASSERT_NE(banner.BannerAdView, nullptr);
        EXPECT_FALSE(banner.BannerAdView->IsOnScreen()) << "loaded hidden";
    }
    ads->ShowBanner_Admob(0);
    EXPECT_TRUE(ads->bannerAd_Admob[0].BannerAdView->IsOnScreen());
    EXPECT_EQ(ads->bannerAd_Admob[1].BannerAdView->Size(), mobileads::AdSize::MediumRectangle());
    EXPECT_EQ(ads->bannerAd_Admob[1].BannerAdView->Position(), mobileads::AdPosition::BottomLeft);

    // Hiding keeps the loaded view, so showing it again must not add to this count. Only showing
    // after a destroy may, and then by exactly one.
    const size_t requests = RequestCount(AdFormat::Banner);
    ads->HideBanner_Admob(0);
    ads->ShowBanner_Admob(0);
    EXPECT_EQ(RequestCount(AdFormat::Banner), requests) << "showing a loaded banner needs no new load";

    // A copy of the handle, so that the old view can still be asked whether it was destroyed and
    // told apart from its replacement.
    const auto oldView = ads->bannerAd_Admob[0].BannerAdView;
    ads->DestroyBanner_Admob(0);
    EXPECT_EQ(ads->bannerAd_Admob[0].BannerAdView, nullptr);
    EXPECT_TRUE(oldView->IsDestroyed());
    ads->ShowBanner_Admob(0);
    ASSERT_NE(ads->bannerAd_Admob[0].BannerAdView, nullptr);
    EXPECT_NE(ads->bannerAd_Admob[0].BannerAdView, oldView);
    EXPECT_EQ(RequestCount(AdFormat::Banner), requests + 1);
    // The new view has to load first, so it reaches the screen a little later, unlike the loaded
    // one above, which showed at once.
    Frames(2);
    EXPECT_TRUE(ads->bannerAd_Admob[0].BannerAdView->IsOnScreen());
}

TEST_F(AdsFixture, HidingAPlacementThatWasNeverShownMakesNoView) {
    StartRun(Network(1.0));
    // No frame has run yet, so the SDK's start has not created the views, and hiding must not
    // create one either.
    ads->HideBanner_Admob(0);
    EXPECT_EQ(ads->bannerAd_Admob[0].BannerAdView, nullptr);
}

TEST_F(AdsFixture, ABannerShownBeforeTheSdkIsReadyIsReloadedHiddenWhenItIs) {
    StartRun(Network(1.0, 0.5));
    // The view is created at once although the SDK cannot serve it yet. When the SDK becomes ready
    // the service loads its banners afresh and hidden, so this early request to show is not
    // remembered and has to be made again.
    ads->ShowBanner_Admob(0);
    ASSERT_NE(ads->bannerAd_Admob[0].BannerAdView, nullptr);
    ASSERT_FALSE(sdk->IsInitialized());
    ASSERT_TRUE(StepUntil([&] { return sdk->IsInitialized(); }, 2.0));
    // Longer than the latency of half a second, so the reload has finished by the time the view is
    // checked.
    Seconds(1.0);
    EXPECT_TRUE(ads->bannerAd_Admob[0].BannerAdView->IsLoaded());
    EXPECT_FALSE(ads->bannerAd_Admob[0].BannerAdView->IsOnScreen());
    ads->ShowBanner_Admob(0);
    EXPECT_TRUE(ads->bannerAd_Admob[0].BannerAdView->IsOnScreen());
}

// --- The service itself ------------------------------------------------------------------

TEST_F(AdsFixture, ALaterCopyDestroysItselfAndTheFirstKeepsItsState) {
    StartRun(Network(0.0));
    ads->RewardedAdFor = "TryBus";
    // The copy is checked before another frame runs, because it must give way during its own
    // creation. The first service keeps its fields, here shown by the tag set above.
    auto& second = world->CreateObject("AdsManager (2)").AddComponent<game::AdsManager>();
    EXPECT_TRUE(second.Object().IsDestroyed()) << "at once, when it is created";
    Frames(1);
    EXPECT_EQ(game::AdsManager::Instance(), ads);
    EXPECT_EQ(ads->RewardedAdFor, "TryBus");
    world->RegisterScene("Next", [](engine::World&) {});
    // The load happens in the next frame. The panel is a child of the service's object, so it has
    // to survive along with it.
    world->LoadScene("Next");
    Frames(1);
    EXPECT_EQ(game::AdsManager::Instance(), ads) << "survives scene loads";
    EXPECT_NE(ads->AdMayAppearPanel.Get(), nullptr) << "with its panel";
}

// No scene, SDK or store here: Instance itself creates the object when none exists, and a second
// call returns the same one.
TEST(AdsManagerBare, InstanceMakesABareServiceThatMovesOnWithoutAnSdk) {
    engine::World world;
    game::AdsManager* ads = game::AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->Object().Name(), "AdsManager");
    EXPECT_EQ(game::AdsManager::Instance(), ads);
    EXPECT_EQ(ads->RewardedAdFor, "None");
    ads->ShowInterstitial();
    // Sixty frames make up the one-second wait. With no ad to show, that wait alone must raise the
    // flag.
    for (int i = 0; i < 60; ++i) world.Step(test::kAdFrame);
    EXPECT_TRUE(ads->MoveOnAfterAd());
    ads->ShowRewardedVideoAd();  // no SDK, no screen: nothing to report, nothing breaks
    EXPECT_TRUE(ads->bannerAd_Admob.empty());
}

}  // namespace
