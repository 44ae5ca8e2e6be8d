// Showing full-screen ads: they open over suspended scenes, count down, pay the reward at the
// end, close by the close button or Escape, and always end with closed or failed.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input.h"
#include "mobileads_fixture.h"

namespace {

using adtest::AdsWorld;
using adtest::Profile;
using mobileads::AdFormat;
using Journal = std::vector<std::string>;

// A world whose scene has a full-screen game button under everything and counts its updates.
class ShowWorld : public AdsWorld {
public:
    // The members are already constructed when this body runs, so the scene's objects may keep
    // references to `updates` and `gameClicks`.
    explicit ShowWorld(const mobileads::NetworkSettings& settings) : AdsWorld(settings) {
        world.CreateObject("scene").AddComponent<adtest::UpdateNotes>(updates);
        world.CreateObject("EventSystem").AddComponent<engine::UiInput>();
        engine::Canvas& canvas = engine::CreateCanvas(world, "Game Canvas");
        engine::RectTransform& face = engine::CreateUiObject(world, "Game Button", canvas.Object());
        // The button fills its canvas, so a tap that leaks through the ad at any point would raise
        // gameClicks.
        face.StretchToParent();
        face.Object().AddComponent<engine::Image>();
        face.Object().AddComponent<engine::Button>().AddClick([this] { ++gameClicks; });
    }
    // The world's objects call into the members above until it is gone.
    ~ShowWorld() { world.Shutdown(); }

    // Loads an ad of `format`, watches its events and shows it; it opens in the next frame.
    std::shared_ptr<mobileads::FullScreenAd> LoadAndShow(AdFormat format, const std::string& unit = "ca-app-pub-1/2") {
        // Load gives null when no ad arrived; callers that use the ad assert on the result first.
        auto ad = Load(format, unit);
        if (!ad) return nullptr;
        // Handlers go on before Show, so an event fired too early, inside Show itself, would land
        // in the journal and be caught.
        adtest::Watch(*ad, events);
        adtest::Show(*ad, &events);
        return ad;
    }
    engine::UiVec2 CloseButton() const {
        auto* close = Shown("Ad Close");
        EXPECT_NE(close, nullptr);
        // A missing button has already failed the expectation; the zero point only spares the
        // caller a null dereference.
        return close ? close->ScreenCenter() : engine::UiVec2{};
    }

    // Ad events and rewards share one journal, so a comparison checks their order as well as their
    // presence.
    Journal events;
    // Gains one "update" for each frame in which the scene runs; it stays empty while the scenes
    // are suspended.
    Journal updates;
    int gameClicks = 0;
};

// What one successful opening frame reports, in this order. Most expected journals below start
// with it.
const Journal kOpening{"opened", "impression", "paid"};

// Takes `a` by value and appends to that copy, so kOpening itself stays unchanged and calls can be
// nested.
Journal Concat(Journal a, const Journal& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- a show watched to the end ------------------------------------------------------------

struct FormatCase {
    AdFormat format;
    const char* title;
    const char* countdown;  // the countdown's words
    // Whether "reward coins 10" must appear between the opening events and "closed".
    bool rewarded;
};
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.title; }

class MobileAdsShowFormat : public ::testing::TestWithParam<FormatCase> {};

// The timeline at 60 frames a second for a 5 s ad: frame 1 opens it, frame 301 reaches the end,
// pays the reward and hides the card, and frame 302 reports "closed" and resumes the scenes.
TEST_P(MobileAdsShowFormat, OpensOverSuspendedScenesCountsDownThenRewardsAndCloses) {
    const FormatCase& c = GetParam();
    ShowWorld w(Profile("fill=1,latency=0,length=5"));
    auto ad = w.LoadAndShow(c.format, "ca-app-pub-3940/5224");
    ASSERT_TRUE(ad);
    EXPECT_TRUE(w.events.empty()) << "never inside Show";
    EXPECT_TRUE(w.ads->IsShowingFullScreenAd());
    // A running show already uses the ad up, before it has even opened.
    EXPECT_FALSE(ad->CanShowAd());

    // Drops the updates noted before the show, so the check below speaks of the opening frame
    // alone.
    w.updates.clear();
    w.Frame();
    EXPECT_EQ(w.events, kOpening);
    EXPECT_TRUE(w.world.ScenesSuspended());
    EXPECT_TRUE(w.updates.empty());
    EXPECT_EQ(w.TextOf("Ad Title"), "Test Ad");
    EXPECT_EQ(w.TextOf("Ad Format"), c.title);
    EXPECT_EQ(w.TextOf("Ad Unit"), "ca-app-pub-3940/5224");
    EXPECT_EQ(w.TextOf("Ad Countdown"), std::string(c.countdown) + " 5 s");
    EXPECT_EQ(w.TextOf("Ad Close Label"), "X");
    // Taken after the opening frame, to compare with the clock at the end of the ad.
    const double frozen = w.world.GetTime().realSeconds;

    // The opening frame does not count towards the length: 60 more frames are exactly 1 s, which
    // leaves 4 s.
    w.Frames(60);
    EXPECT_EQ(w.TextOf("Ad Countdown"), std::string(c.countdown) + " 4 s");
    w.Frames(239);  // 4.98 s
    // The countdown rounds up: 299 frames are about 4.98 s, and the remaining 0.02 s still read as
    // 1 s, so it does not show 0 while the ad is open.
    EXPECT_EQ(w.TextOf("Ad Countdown"), std::string(c.countdown) + " 1 s");
    EXPECT_EQ(w.events, kOpening);
    EXPECT_NE(w.Shown("Ad Card"), nullptr);

    w.Frame();  // 5 s: the end
    // The reward is paid in the frame the ad ends, one frame before "closed", so a game can rely
    // on having it when the closed event comes.
    const Journal rewarded = c.rewarded ? Journal{"reward coins 10"} : Journal{};
    EXPECT_EQ(w.events, Concat(kOpening, rewarded));
    EXPECT_EQ(w.Shown("Ad Card"), nullptr) << "it disappears at once";
    EXPECT_TRUE(w.world.ScenesSuspended()) << "until the next frame";
    EXPECT_TRUE(w.updates.empty());
    EXPECT_EQ(w.world.GetTime().realSeconds, frozen) << "no clock moves under the ad";

    w.Frame();
    EXPECT_EQ(w.events, Concat(Concat(kOpening, rewarded), {"closed"}));
    EXPECT_FALSE(w.world.ScenesSuspended());
    // Exactly one update: the scenes run again in the same frame that reports "closed", not one
    // later.
    EXPECT_EQ(w.updates, Journal{"update"});
    EXPECT_FALSE(w.ads->IsShowingFullScreenAd());
    EXPECT_FALSE(ad->CanShowAd()) << "spent";
    // Over 6 s more, longer than the whole ad, to catch a late or repeated event. A rewarded ad
    // ends with 3 + 1 + 1 = 5 entries, an interstitial with 4.
    w.Frames(400);
    EXPECT_EQ(w.events.size(), kOpening.size() + rewarded.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, MobileAdsShowFormat,
                         ::testing::Values(FormatCase{AdFormat::Interstitial, "Interstitial", "Closes in", false},
                                           FormatCase{AdFormat::Rewarded, "Rewarded", "Reward in", true},
                                           FormatCase{AdFormat::RewardedInterstitial, "Rewarded interstitial",
                                                      "Reward in", true}));

TEST(MobileAdsShow, TheOverlayCoversEveryGameCanvasAndTakesEveryPointer) {
    ShowWorld w(Profile("fill=1,latency=0"));
    w.LoadAndShow(AdFormat::Interstitial);
    w.Frame();
    engine::RectTransform* background = w.Shown("Ad Background");
    ASSERT_NE(background, nullptr);
    const engine::Canvas* canvas = background->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    // The higher sort order puts the ad above the game's canvas for drawing and for pointer hits.
    EXPECT_GT(canvas->sortOrder, w.world.FindObject("Game Canvas")->GetComponent<engine::Canvas>()->sortOrder);
    // The game may load another scene during the ad; the overlay must not be destroyed with the
    // old one.
    EXPECT_TRUE(canvas->Object().SurvivesSceneLoads());
    EXPECT_TRUE(canvas->IsRegistered()) << "drawn by the renderer";
    const engine::UiRect px = background->ScreenRect();
    EXPECT_EQ(px, (engine::UiRect{0, 0, 1920, 1080}));
    // Without this the background would let pointers through to the game button under it.
    EXPECT_TRUE(background->Object().GetComponent<engine::Image>()->raycastTarget);
}

// ---- closing early -------------------------------------------------------------------------

struct CloseCase {
    const char* name;
    std::function<void(ShowWorld&)> close;  // runs from the first frame the ad is open
};
void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class MobileAdsShowClose : public ::testing::TestWithParam<CloseCase> {};

// Closing takes two steps: the card goes in the frame of the input, while "closed" and the resumed
// scenes come one frame later. That gap keeps the closing tap from reaching the button beneath.
TEST_P(MobileAdsShowClose, ClosesWithoutRewardAndTheTapReachesNothingUnderIt) {
    ShowWorld w(Profile("fill=1,latency=0,length=5"));
    auto ad = w.LoadAndShow(AdFormat::Rewarded);
    ASSERT_TRUE(ad);
    // One opening frame and 60 more: 1 s into the 5 s ad, so the reward is not yet due.
    w.Frames(61);
    ASSERT_EQ(w.events, kOpening);
    GetParam().close(w);
    EXPECT_EQ(w.Shown("Ad Card"), nullptr) << "gone in the frame it was closed";
    EXPECT_EQ(w.events, kOpening);
    // Clears the journal so that the single "update" expected below belongs to the frame after
    // closing.
    w.updates.clear();
    w.Frame();
    EXPECT_EQ(w.events, Concat(kOpening, {"closed"}));
    EXPECT_FALSE(w.world.ScenesSuspended());
    EXPECT_EQ(w.updates, Journal{"update"});
    // 600 frames are 10 s, well past the moment the 5 s ad would have paid.
    w.Frames(600);
    EXPECT_EQ(w.events, Concat(kOpening, {"closed"})) << "no reward later either";
    EXPECT_EQ(w.gameClicks, 0);
    // The middle of the 1920 x 1080 screen, where the stretched game button lies. It proves that
    // the zero above came from the ad blocking taps, not from a dead button.
    w.Tap({960, 540});
    EXPECT_EQ(w.gameClicks, 1) << "the game's button works again";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MobileAdsShowClose,
    ::testing::Values(CloseCase{"TapOnTheCloseButton", [](ShowWorld& w) { w.Tap(w.CloseButton()); }},
                      CloseCase{"PressThenLiftOnTheCloseButton",
                                [](ShowWorld& w) {
                                    const engine::UiVec2 at = w.CloseButton();
                                    // Press and release use the same pointer id, 7, in separate
                                    // frames, so the close has to wait for the release.
                                    w.Frame([&] { w.input.PointerDown(7, at.x, at.y); });
                                    ASSERT_NE(w.Shown("Ad Card"), nullptr) << "a press alone does not close";
                                    w.Frame([&] { w.input.PointerUp(7, at.x, at.y); });
                                }},
                      CloseCase{"EscapeKey", [](ShowWorld& w) {
                                    // Key down and key up arrive within one frame; the press must
                                    // count although the key is already up when the frame ends.
                                    w.Frame([&] {
                                        w.input.SetKey(engine::Key::Escape, true);
                                        w.input.SetKey(engine::Key::Escape, false);
                                    });
                                }}));

// A click needs press and release on the same element. Both slides below start on one element and
// end on another, so neither may add "clicked" or close the ad.
TEST(MobileAdsShow, TapsElsewhereOnlyClickTheAd) {
    ShowWorld w(Profile("fill=1,latency=0,length=5"));
    auto ad = w.LoadAndShow(AdFormat::Interstitial);
    w.Frame();
    const engine::UiVec2 card = w.Shown("Ad Card")->ScreenCenter();
    const engine::UiVec2 close = w.CloseButton();
    w.Tap(card);
    EXPECT_EQ(w.events, Concat(kOpening, {"clicked"}));
    w.Tap({20, 1060});  // the dark background around the card
    w.Frame([&] { w.input.PointerDown(3, card.x, card.y); });
    w.Frame([&] { w.input.PointerUp(3, close.x, close.y); });  // slid off the card onto the close button
    w.Frame([&] { w.input.PointerDown(4, close.x, close.y); });
    w.Frame([&] { w.input.PointerUp(4, card.x, card.y); });  // slid off the close button
    EXPECT_EQ(w.events, Concat(kOpening, {"clicked"}));
    EXPECT_NE(w.Shown("Ad Card"), nullptr);
    EXPECT_TRUE(w.world.ScenesSuspended());
}

// With no input there is no way to close early, so the countdown alone has to finish the show.
TEST(MobileAdsShow, WithoutInputServiceTheAdClosesAtTheEnd) {
    AdsWorld w(Profile("fill=1,latency=0,length=2"), false);
    Journal events;
    auto ad = w.Load(AdFormat::Rewarded);
    ASSERT_TRUE(ad);
    adtest::Watch(*ad, events);
    adtest::Show(*ad, &events);
    // One opening frame, 2 s x 60 = 120 frames of ad, and one frame that reports "closed".
    w.Frames(1 + 120 + 1);
    EXPECT_EQ(events, Concat(kOpening, {"reward coins 10", "closed"}));
    EXPECT_FALSE(w.world.ScenesSuspended());
}

// ---- shows that fail -----------------------------------------------------------------------

struct RefusedCase {
    const char* name;
    const char* profile;
    // Brings the ad into the state under test; `other` is a second loaded ad.
    std::function<void(AdsWorld&, mobileads::FullScreenAd& ad, mobileads::FullScreenAd& other)> prepare;
    // The error code expected in the single "failed" entry of the journal.
    int code;
    bool showableLater;  // only a show refused because another ad is showing keeps the ad
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class MobileAdsShowRefused : public ::testing::TestWithParam<RefusedCase> {};

// A refused show still reports through the events, one frame after the call, so callers handle it
// in the same way as a show that opened.
TEST_P(MobileAdsShowRefused, FailsAtTheNextFrameAndLeavesTheScenesRunning) {
    const RefusedCase& c = GetParam();
    AdsWorld w(Profile(c.profile));
    auto ad = w.Load(AdFormat::Rewarded);
    auto other = w.Load(AdFormat::Interstitial);
    ASSERT_TRUE(ad && other);
    // Runs before Watch, so events of a show made in `prepare` stay out of the journal.
    c.prepare(w, *ad, *other);
    Journal events;
    adtest::Watch(*ad, events);
    adtest::Show(*ad, &events);
    EXPECT_TRUE(events.empty()) << "never inside Show";
    w.Frame();
    EXPECT_EQ(events, Journal{"failed " + std::to_string(c.code)});
    // In the AnotherAdShowing case the scenes are suspended by the other ad, and this one stays
    // showable; in the remaining cases neither holds.
    EXPECT_EQ(w.world.ScenesSuspended(), c.showableLater) << "only the other ad suspends them";
    EXPECT_EQ(ad->CanShowAd(), c.showableLater);
    // A refused show is not queued: no second event follows, in whatever state the ad was left.
    w.Frames(400);
    EXPECT_EQ(events.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MobileAdsShowRefused,
    ::testing::Values(
        RefusedCase{"Spent", "fill=1,latency=0,length=1",
                    [](AdsWorld& w, mobileads::FullScreenAd& ad, mobileads::FullScreenAd&) {
                        adtest::Show(ad, nullptr);
                        // The 1 s ad needs 1 + 60 + 1 = 62 frames from opening to "closed", so
                        // after 70 it is over and spent.
                        w.Frames(70);
                    },
                    mobileads::kErrorAdReused, false},
        RefusedCase{"Destroyed", "fill=1,latency=0",
                    [](AdsWorld&, mobileads::FullScreenAd& ad, mobileads::FullScreenAd&) { ad.Destroy(); },
                    mobileads::kErrorAdNotReady, false},
        RefusedCase{"Expired", "fill=1,latency=0",
                    [](AdsWorld& w, mobileads::FullScreenAd&, mobileads::FullScreenAd&) { w.world.Step(3600.0); },
                    mobileads::kErrorAdNotReady, false},
        RefusedCase{"AnotherAdShowing", "fill=1,latency=0",
                    [](AdsWorld& w, mobileads::FullScreenAd&, mobileads::FullScreenAd& other) {
                        adtest::Show(other, nullptr);
                        // The other ad opens only in this frame; the assertion below makes sure
                        // that it really is on screen before the refused show is tried.
                        w.Frame();
                        ASSERT_TRUE(w.world.ScenesSuspended());
                    },
                    mobileads::kErrorAnotherAdShowing, true},
        RefusedCase{"NetworkFailsToShow", "fill=1,latency=0,showfail=1",
                    [](AdsWorld&, mobileads::FullScreenAd&, mobileads::FullScreenAd&) {}, mobileads::kErrorInternal,
                    false}));

// ---- the simulated viewer ------------------------------------------------------------------

struct ViewerCase {
    const char* profile;
    // Counted at 60 frames a second: 120 means the card goes 2 s after the opening frame.
    int closedAtFrame;  // after the opening frame
    bool rewarded;
};
void PrintTo(const ViewerCase& c, std::ostream* out) { *out << c.profile; }

class MobileAdsSimulatedViewer : public ::testing::TestWithParam<ViewerCase> {};

// Runs without input, so only the simulated viewer can close the ad early.
TEST_P(MobileAdsSimulatedViewer, ClosesTheAdByItself) {
    const ViewerCase& c = GetParam();
    AdsWorld w(Profile(c.profile, true), false);
    Journal events;
    auto ad = w.Load(AdFormat::Rewarded);
    ASSERT_TRUE(ad);
    adtest::Watch(*ad, events);
    adtest::Show(*ad, &events);
    w.Frame();
    ASSERT_EQ(events, kOpening);
    // Stops one frame short of the close, so the next Frame() pins the exact frame and not just a
    // range.
    w.Frames(c.closedAtFrame - 1);
    EXPECT_EQ(events, kOpening);
    w.Frame();
    EXPECT_EQ(w.Shown("Ad Card"), nullptr);
    w.Frame();
    EXPECT_EQ(events, Concat(kOpening, c.rewarded ? Journal{"reward coins 10", "closed"} : Journal{"closed"}));
    EXPECT_FALSE(w.world.ScenesSuspended());
}

// A viewer who does not watch to the end leaves at half the length: 4 s gives 2 s or 120 frames, 3
// s gives 90. With watched=1 the ad runs its full 4 s, 240 frames, and pays. Rates of 0 and 1 keep
// the outcome independent of the random draw.
INSTANTIATE_TEST_SUITE_P(Table, MobileAdsSimulatedViewer,
                         ::testing::Values(ViewerCase{"fill=1,latency=0,length=4,watched=0", 120, false},
                                           ViewerCase{"fill=1,latency=0,length=4,watched=1", 240, true},
                                           ViewerCase{"fill=1,latency=0,length=3,watched=0", 90, false}));

// ---- ads the game lets go of ---------------------------------------------------------------

TEST(MobileAdsShow, DestroyDuringTheShowSilencesItButTheAdStillCloses) {
    ShowWorld w(Profile("fill=1,latency=0,length=2"));
    auto ad = w.LoadAndShow(AdFormat::Rewarded);
    w.Frame();
    ASSERT_EQ(w.events, kOpening);
    // Lives outside the inner block, so a handler called after Destroy can still be counted once
    // the journal is gone.
    int late = 0;
    {
        Journal local;  // the handlers now write into a journal that dies right after Destroy
        // Replaces the handlers that wrote into w.events, which is why that journal must stay at
        // kOpening to the end.
        adtest::Watch(*ad, local);
        ad->OnAdClicked = [&local, &late] {
            local.push_back("clicked");
            ++late;
        };
        ad->OnAdFullScreenContentClosed = [&local, &late] {
            local.push_back("closed");
            ++late;
        };
        ad->Destroy();
        // A second Destroy must change nothing.
        ad->Destroy();
    }
    EXPECT_TRUE(ad->IsDestroyed());
    // This tap would report "clicked" on a live ad; here it must neither call the handler nor
    // close the card.
    w.Tap(w.Shown("Ad Card")->ScreenCenter());
    EXPECT_NE(w.Shown("Ad Card"), nullptr) << "still on screen";
    EXPECT_TRUE(w.world.ScenesSuspended());
    // The full 2 s length. The frames spent in the tap come on top, so the end has surely been
    // reached.
    w.Frames(120);
    EXPECT_EQ(w.Shown("Ad Card"), nullptr);
    w.Frame();
    EXPECT_FALSE(w.world.ScenesSuspended());
    EXPECT_FALSE(w.ads->IsShowingFullScreenAd());
    EXPECT_EQ(late, 0);
    EXPECT_EQ(w.events, kOpening) << "and no reward";
}

TEST(MobileAdsShow, DestroyBetweenShowAndOpeningSilencesIt) {
    ShowWorld w(Profile("fill=1,latency=0,length=1"));
    auto ad = w.LoadAndShow(AdFormat::Interstitial);
    // The ad has been asked to show but has not opened yet. Destroy does not cancel the show, it
    // only cuts off the events, so the overlay still appears and later goes by itself.
    ad->Destroy();
    w.Frame();
    EXPECT_NE(w.Shown("Ad Card"), nullptr) << "the show was under way";
    // 60 frames for the 1 s length and one to finish the close.
    w.Frames(61);
    EXPECT_TRUE(w.events.empty());
    EXPECT_FALSE(w.world.ScenesSuspended());
    EXPECT_FALSE(w.ads->IsShowingFullScreenAd());
}

TEST(MobileAdsShow, AnAdTheGameLetsGoOfStillEndsWithClosed) {
    ShowWorld w(Profile("fill=1,latency=0,length=1"));
    auto ad = w.LoadAndShow(AdFormat::Rewarded);
    // Replaces only the opened handler; the others set by Watch stay. The entry is written before
    // the reset, so the handler uses nothing of its own after the handle is dropped.
    ad->OnAdFullScreenContentOpened = [&ad, &w] {
        w.events.push_back("opened");
        ad.reset();  // the game drops its only handle from inside the event
    };
    // 1 + 60 + 1 frames. The impression, paid, reward and closed events all arrive after the
    // reset, so the running show must keep the ad alive itself.
    w.Frames(62);
    EXPECT_FALSE(ad);
    EXPECT_EQ(w.events, Concat(kOpening, {"reward coins 10", "closed"}));
    EXPECT_FALSE(w.world.ScenesSuspended());
}

TEST(MobileAdsShow, TheClosedEventMayShowTheNextAd) {
    ShowWorld w(Profile("fill=1,latency=0,length=1"));
    auto second = w.Load(AdFormat::Interstitial);
    ASSERT_TRUE(second);
    // Both ads write into one journal, which makes the order between them checkable.
    adtest::Watch(*second, w.events);
    auto first = w.LoadAndShow(AdFormat::Rewarded);
    // Set after LoadAndShow, because Watch would otherwise overwrite it. Calling Show here works
    // only if the first show has already given up its place when the event fires.
    first->OnAdFullScreenContentClosed = [&] {
        w.events.push_back("first closed");
        adtest::Show(*second, nullptr);
    };
    w.Frames(1 + 60 + 1);
    EXPECT_EQ(w.events, Concat(kOpening, {"reward coins 10", "first closed"}));
    // The new show opens in the next frame, so the scenes run for a moment between the two ads.
    EXPECT_FALSE(w.world.ScenesSuspended());
    w.Frame();
    EXPECT_TRUE(w.world.ScenesSuspended());
    EXPECT_EQ(w.events, Concat(Concat(kOpening, {"reward coins 10", "first closed"}), kOpening));
}

TEST(MobileAdsShow, TheSdkGoingAwayMidShowResumesTheScenes) {
    engine::World world;
    // Built by hand and held by a pointer, so the test can destroy it while the world lives on.
    auto sdk = std::make_unique<mobileads::MobileAds>(world, Profile("fill=1,latency=0"));
    std::shared_ptr<mobileads::InterstitialAd> ad;
    sdk->LoadInterstitialAd("unit", {}, [&](auto loaded, const mobileads::LoadAdError*) { ad = loaded; });
    world.Step(adtest::kFrame);
    ASSERT_TRUE(ad);
    Journal events;
    adtest::Watch(*ad, events);
    ad->Show();
    world.Step(adtest::kFrame);
    ASSERT_TRUE(world.ScenesSuspended());
    ASSERT_NE(world.FindObject("Ad Card"), nullptr);
    // The game still holds `ad`, but the show ends with the sdk: no "closed" is delivered, while
    // the overlay goes and the scenes resume.
    sdk.reset();
    world.Step(adtest::kFrame);
    EXPECT_FALSE(world.ScenesSuspended());
    EXPECT_EQ(world.FindObject("Ad Card"), nullptr);
    EXPECT_EQ(events, kOpening);
}

}  // namespace
