// Loading full-screen ads, initialization and the request log: answers come from the network's
// thread but are delivered on the main thread at the start of the frame their latency ends in.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "mobileads_fixture.h"

namespace {

using adtest::AdsWorld;
using adtest::Profile;
using mobileads::AdFormat;

// Loads one ad of `format` with a handler that notes what it got into `journal`.
void StartLoad(AdsWorld& w, AdFormat format, std::vector<std::string>& journal, const std::string& unit = "unit",
               const mobileads::AdRequest& request = {}) {
    // A generic lambda, because the three load calls hand over three different ad types. It refers
    // to the caller's journal, which must outlive the frames that can still answer.
    auto note = [&journal, format](auto ad, const mobileads::LoadAdError* error) {
        std::string line = mobileads::AdFormatName(format);
        if (ad) line += ad->Format() == format ? " ad" : " ad of the wrong format";
        if (error) line += " error " + std::to_string(error->code) + " " + error->message;
        // Exactly one of ad and error may be set. The two null tests are equal when both are
        // missing or both are present, and the added text then breaks the exact comparisons in the
        // tests.
        if ((ad == nullptr) == (error == nullptr)) line += " (ad and error do not match)";
        journal.push_back(line);
    };
    switch (format) {
        case AdFormat::Interstitial: w.ads->LoadInterstitialAd(unit, request, note); break;
        case AdFormat::Rewarded: w.ads->LoadRewardedAd(unit, request, note); break;
        case AdFormat::RewardedInterstitial: w.ads->LoadRewardedInterstitialAd(unit, request, note); break;
        // FAIL returns from the function it stands in, which works here because StartLoad returns
        // void. It does not stop the calling test.
        case AdFormat::Banner: FAIL() << "not a full-screen format";
    }
}

// ---- latency ------------------------------------------------------------------------------

struct LatencyCase {
    const char* profile;
    AdFormat format;
    int frames;  // the frame the answer comes in, counted from the request
};
void PrintTo(const LatencyCase& c, std::ostream* out) { *out << c.profile << " " << mobileads::AdFormatName(c.format); }

class MobileAdsLoadLatency : public ::testing::TestWithParam<LatencyCase> {};

TEST_P(MobileAdsLoadLatency, FillArrivesExactlyWhenTheLatencyEnds) {
    const LatencyCase& c = GetParam();
    AdsWorld w(Profile(c.profile));
    // Shows that latency counts from the request and not from the SDK's creation: with 15 frames
    // of latency the answer is due at the world's 18th frame.
    w.Frames(3);  // the SDK clock is not at zero any more
    std::vector<std::string> journal;
    StartLoad(w, c.format, journal);
    EXPECT_TRUE(journal.empty()) << "never inside the load call";
    // Stops one frame short of the due one. For a latency of 0 that is no frame at all, and the
    // answer is then expected in the first frame after the call.
    w.Frames(c.frames - 1);
    EXPECT_TRUE(journal.empty()) << "early";
    w.Frame();
    EXPECT_EQ(journal, std::vector<std::string>{std::string(mobileads::AdFormatName(c.format)) + " ad"});
    // Two more seconds, so that a repeated answer would have time to show up.
    w.Frames(120);
    EXPECT_EQ(journal.size(), 1u) << "one handler call per load";
}

// Latency times 60 gives the frame: 0.25 s is 15, 0.5 s is 30 and 1.5 s is 90. A latency of 0
// still takes one frame, since answers are delivered at a frame's start.
INSTANTIATE_TEST_SUITE_P(Table, MobileAdsLoadLatency,
                         ::testing::Values(LatencyCase{"fill=1,latency=0", AdFormat::Interstitial, 1},
                                           LatencyCase{"fill=1,latency=0.25", AdFormat::Rewarded, 15},
                                           LatencyCase{"fill=1,latency=0.5", AdFormat::RewardedInterstitial, 30},
                                           LatencyCase{"fill=1,latency=1.5", AdFormat::Interstitial, 90}));

// ---- no fill -------------------------------------------------------------------------------

class MobileAdsNoFill : public ::testing::TestWithParam<const char*> {};

TEST_P(MobileAdsNoFill, GivesNullAndTheNoFillError) {
    AdsWorld w(Profile(GetParam()));
    std::vector<std::string> journal;
    // Fifteen requests, five for each format, are all waiting together before the first frame.
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial})
        for (int i = 0; i < 5; ++i) StartLoad(w, format, journal);
    // Thirty frames are 0.5 s, which covers both profiles: the one that sets this latency and
    // "off", which keeps it as the default.
    w.Frames(30);
    ASSERT_EQ(journal.size(), 15u);
    for (const std::string& line : journal) EXPECT_NE(line.find(" error 3 No fill."), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Table, MobileAdsNoFill, ::testing::Values("fill=0,latency=0.5", "off"));

TEST(MobileAdsLoad, EmptyAdUnitIsAnInvalidRequest) {
    AdsWorld w(Profile("fill=1,latency=0"));
    std::vector<std::string> journal;
    // The profile fills every valid request, so this error can only come from the empty id. It
    // still arrives through the handler in a frame, like any other answer.
    StartLoad(w, AdFormat::Rewarded, journal, "");
    w.Frame();
    EXPECT_EQ(journal, std::vector<std::string>{"rewarded error 1 Invalid request: the ad unit id is empty."});
}

// ---- order and frame start -----------------------------------------------------------------

TEST(MobileAdsLoad, AnswersComeInRequestOrderBeforeTheScenesUpdate) {
    AdsWorld w(Profile("fill=1,latency=0.1"));
    std::vector<std::string> journal;
    // The component and the load handlers write into one journal, so its order shows what ran
    // first within a frame.
    w.world.CreateObject("scene").AddComponent<adtest::UpdateNotes>(journal);
    w.Frame();
    // Drops the "update" of the warm-up frame, so that the expected list starts at the first
    // request.
    journal.clear();
    // All three loads fall due in the same frame, and the formats are requested out of their enum
    // order, so the result has to follow the order of the calls.
    StartLoad(w, AdFormat::Rewarded, journal);
    StartLoad(w, AdFormat::Interstitial, journal);
    StartLoad(w, AdFormat::RewardedInterstitial, journal);
    EXPECT_TRUE(journal.empty());
    w.Frames(6);  // the answers are due at the sixth frame: they come before its update
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "update", "update", "update", "update", "rewarded ad",
                                                 "interstitial ad", "rewarded_interstitial ad", "update"}));
}

TEST(MobileAdsLoad, ALoadFromAHandlerIsAnsweredInALaterFrame) {
    AdsWorld w(Profile("fill=1,latency=0"));
    std::vector<std::string> journal;
    // Stays at -1 if the inner handler does not run, which the last check would then report.
    int framesAtSecond = -1;
    int frame = 0;
    w.ads->LoadRewardedAd("unit", {}, [&](auto, const mobileads::LoadAdError*) {
        journal.push_back("first");
        // With no latency this load is due at once, yet it must wait for the next frame instead of
        // being answered in the pass that is running. A game that reloads from its handler thus
        // cannot keep one frame busy forever.
        w.ads->LoadRewardedAd("unit", {}, [&](auto, const mobileads::LoadAdError*) {
            journal.push_back("second");
            framesAtSecond = frame;
        });
    });
    // The loop counts in the captured variable, so the inner handler notes the frame it runs in:
    // the first answer comes in frame 1 and the second in frame 2.
    for (frame = 1; frame <= 3; ++frame) w.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(framesAtSecond, 2);
}

// ---- repeatable runs -----------------------------------------------------------------------

std::string FillSequence(uint64_t seed) {
    AdsWorld w(Profile("fill=0.5,latency=0.2", false, seed));
    std::vector<std::string> journal;
    for (int i = 0; i < 24; ++i) {
        StartLoad(w, i % 2 ? AdFormat::Rewarded : AdFormat::Interstitial, journal);
        // Steps after requests 0, 5, 10, 15 and 20, so some answers arrive while later loads are
        // still being made. The fills must not depend on that timing.
        if (i % 5 == 0) w.Frame();  // requests spread over frames
    }
    w.Frames(30);
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
    EXPECT_EQ(journal.size(), 24u);
    std::string fills;
    // Error lines such as "rewarded error 3 No fill." do not contain " ad", so the search tells
    // the two outcomes apart.
    for (const std::string& line : journal) fills += line.find(" ad") != std::string::npos ? '1' : '0';
    return fills;
}

TEST(MobileAdsLoad, TheSameSeedGivesTheSameFills) {
    const std::string first = FillSequence(7);
    EXPECT_EQ(FillSequence(7), first);
    // Both outcomes must occur in the sequence. If all loads filled or all failed, two equal
    // strings would say nothing about the seed.
    EXPECT_NE(first.find('0'), std::string::npos) << first;
    EXPECT_NE(first.find('1'), std::string::npos) << first;
    EXPECT_NE(FillSequence(8), first) << "the seed decides";
}

// ---- the request log -----------------------------------------------------------------------

TEST(MobileAdsLoad, RequestsAreLoggedAndKeptWithExtrasAndConfiguration) {
    AdsWorld w(Profile("fill=1,latency=0"));
    std::vector<std::string> journal;
    w.ads->SetRequestConfiguration(
        {mobileads::MaxAdContentRating::MA, false, mobileads::TagForChildDirectedTreatment::False});
    StartLoad(w, AdFormat::Rewarded, journal, "ca-app-pub-xxx/yyy",
              mobileads::AdRequest::Builder().AddExtra("npa", "1").AddExtra("rdp", "1").Build());
    // Changed while the first load is still unanswered. The first request must keep the
    // configuration it was made with, so each record holds its own copy and not a view of the
    // current settings.
    w.ads->SetRequestConfiguration({mobileads::MaxAdContentRating::G, true, mobileads::TagForChildDirectedTreatment::True});
    StartLoad(w, AdFormat::Interstitial, journal, "ca-app-pub-1/2");

    EXPECT_TRUE(w.log.Contains("ads: request rewarded unit=ca-app-pub-xxx/yyy extras npa=1 rdp=1 "
                               "(max rating MA, same-app key off, child-directed false)"));
    EXPECT_TRUE(w.log.Contains("ads: request interstitial unit=ca-app-pub-1/2 extras none "
                               "(max rating G, same-app key on, child-directed true)"));
    const auto& requests = w.ads->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].format, AdFormat::Rewarded);
    EXPECT_EQ(requests[0].adUnitId, "ca-app-pub-xxx/yyy");
    // The extras keep the order in which the builder received them, here and in the log line.
    EXPECT_EQ(requests[0].extras, (std::vector<std::pair<std::string, std::string>>{{"npa", "1"}, {"rdp", "1"}}));
    EXPECT_EQ(requests[0].configuration.maxAdContentRating, mobileads::MaxAdContentRating::MA);
    EXPECT_FALSE(requests[0].configuration.sameAppKeyEnabled);
    EXPECT_EQ(requests[1].configuration.maxAdContentRating, mobileads::MaxAdContentRating::G);
    EXPECT_EQ(requests[1].configuration.tagForChildDirectedTreatment, mobileads::TagForChildDirectedTreatment::True);
    EXPECT_TRUE(requests[1].extras.empty());
}

// ---- expiry ------------------------------------------------------------------------------

TEST(MobileAdsLoad, AnAdExpiresAnHourAfterItLoaded) {
    AdsWorld w(Profile("fill=1,latency=0"));
    auto ad = w.Load(AdFormat::Interstitial);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
    // One long step stands in for the 216,000 frames of an hour. The ad is still good after 3599
    // s, and the next step reaches 3600 s exactly, which already counts as expired.
    w.world.Step(3599.0);
    EXPECT_TRUE(ad->CanShowAd());
    w.world.Step(1.0);
    EXPECT_FALSE(ad->CanShowAd());
}

// ---- initialization ------------------------------------------------------------------------

struct StartupCase {
    const char* profile;
    // A latency of 0.2 s gives 12 frames, while 3 s is cut to 0.5 s and gives 30.
    int frames;  // min(latency, 0.5 s), at least one frame
};
void PrintTo(const StartupCase& c, std::ostream* out) { *out << c.profile; }

class MobileAdsInitialize : public ::testing::TestWithParam<StartupCase> {};

TEST_P(MobileAdsInitialize, CompletesOnceAfterAShortDelayAndLaterCallsNextFrame) {
    AdsWorld w(Profile(GetParam().profile));
    std::vector<std::string> journal;
    // Makes a handler that signs with its caller's name. An empty adapter list would add to the
    // line, so the plain names expected below also prove that adapters were reported.
    auto note = [&journal](const char* who) {
        return [&journal, who](const mobileads::InitializationStatus& status) {
            journal.push_back(std::string(who) + (status.adapters.empty() ? " without adapters" : ""));
        };
    };
    w.ads->Initialize(note("first"));
    // A second call before completion joins the start already under way: both handlers run in the
    // same frame, in the order of the calls.
    w.ads->Initialize(note("second"));
    EXPECT_TRUE(journal.empty()) << "never inside the call";
    EXPECT_FALSE(w.ads->IsInitialized());
    w.Frames(GetParam().frames - 1);
    EXPECT_TRUE(journal.empty());
    w.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(w.ads->IsInitialized());
    // Once initialized, a call waits for the next frame and not for the whole delay again, even in
    // the cases where the first wait took 30 frames.
    w.ads->Initialize(note("late"));
    EXPECT_EQ(journal.size(), 2u);
    w.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "late"}));
    w.Frames(60);
    EXPECT_EQ(journal.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Table, MobileAdsInitialize,
                         ::testing::Values(StartupCase{"latency=0", 1}, StartupCase{"latency=0.2", 12},
                                           StartupCase{"latency=3", 30}, StartupCase{"off", 30}));

// ---- threads and lifetime ------------------------------------------------------------------

TEST(MobileAdsLoad, EventsStayOnTheMainThreadWhateverTheGameAsks) {
    AdsWorld w(Profile("fill=1,latency=0.1"));
    w.ads->SetRaiseAdEventsOnMainThread(false);
    // Checked before the loads below, as each request writes a log line of its own.
    EXPECT_EQ(w.log.Lines().size(), 1u);
    EXPECT_TRUE(w.log.Contains("still delivered on the main thread"));
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 4; ++i)
        w.ads->LoadInterstitialAd("unit", {}, [&](auto, const mobileads::LoadAdError*) {
            threads.push_back(std::this_thread::get_id());
        });
    w.ads->Initialize([&](const mobileads::InitializationStatus&) { threads.push_back(std::this_thread::get_id()); });
    w.Frames(10);
    // Four loads and one initialization must give five entries, all with this thread's id, so a
    // lost or doubled call fails here as well as one from another thread.
    EXPECT_EQ(threads, std::vector<std::thread::id>(5, mainThread));
}

TEST(MobileAdsLoad, NothingArrivesOnceTheSdkIsGone) {
    engine::World world;
    int calls = 0;
    auto sdk = std::make_unique<mobileads::MobileAds>(world, Profile("fill=1,latency=0.1"));
    EXPECT_EQ(world.Service<mobileads::MobileAds>(), sdk.get());
    std::shared_ptr<mobileads::InterstitialAd> kept;
    sdk->LoadInterstitialAd("unit", {}, [&](auto ad, const mobileads::LoadAdError*) { kept = ad; });
    // A single step of six frames' length is enough to end the 0.1 s latency and deliver the ad.
    world.Step(adtest::kFrame * 6);
    ASSERT_TRUE(kept);
    kept->OnAdFullScreenContentFailed = [&](const mobileads::AdError&) { ++calls; };
    {
        std::vector<std::string> local;  // dies right after the SDK: a late call would write into it
        sdk->LoadRewardedAd("unit", {}, [&local, &calls](auto, const mobileads::LoadAdError*) {
            local.push_back("late");
            ++calls;
        });
        sdk->Initialize([&local, &calls](const mobileads::InitializationStatus&) {
            local.push_back("late");
            ++calls;
        });
        // The SDK is destroyed right after this call, with the show, a load and an initialization
        // all begun. None of their handlers may run afterwards, including the failure handler that
        // counts into `calls`.
        kept->Show();
        sdk.reset();
    }
    // The SDK takes itself out of the world's services when it goes, so a later lookup does not
    // return a dangling pointer.
    EXPECT_EQ(world.Service<mobileads::MobileAds>(), nullptr);
    for (int i = 0; i < 60; ++i) world.Step(adtest::kFrame);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(kept->CanShowAd());
    kept->Show();  // harmless without the SDK
    world.Step(adtest::kFrame);
    EXPECT_EQ(calls, 0);
    // Showing an ad just before the SDK went, or again without it, must not leave the game's
    // scenes paused with nothing left to resume them.
    EXPECT_FALSE(world.ScenesSuspended());
}

}  // namespace
