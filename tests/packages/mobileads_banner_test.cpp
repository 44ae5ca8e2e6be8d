// Banners: drawn over the game while loaded, visible and not destroyed, at their position and
// size (dp are two canvas units); they take the pointers that land on them.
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
using mobileads::AdPosition;
using mobileads::AdSize;
using mobileads::BannerView;
using Journal = std::vector<std::string>;

// Both handlers hold a reference to the journal, so it has to stay alive for as long as frames can
// still deliver answers to this view. A failure is written with its code, so a load that finds no
// ad becomes "failed 3".
void Watch(BannerView& view, Journal& journal) {
    view.OnBannerAdLoaded = [&journal] { journal.push_back("loaded"); };
    view.OnBannerAdLoadFailed = [&journal](const mobileads::LoadAdError& e) {
        journal.push_back("failed " + std::to_string(e.code));
    };
}

// ---- visibility --------------------------------------------------------------------------

struct VisibilityCase {
    const char* name;
    const char* profile;
    // The test steps one more frame after the script. A script that stops after 4 frames is
    // therefore checked at frame 5, about 0.083 s after its request and still short of the answer.
    std::function<void(AdsWorld&, BannerView&)> script;  // latency is 0.1 s: 6 frames
    // Kept apart from `drawn` because a banner that was hidden or destroyed after its ad arrived
    // still reports itself loaded.
    bool loaded;
    bool drawn;
    // The whole journal, compared exactly: a repeated or unexpected event fails the case just as a
    // missing one does.
    Journal events;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name when a
// test fails, instead of the bytes of the struct.
void PrintTo(const VisibilityCase& c, std::ostream* out) { *out << c.name; }

class MobileAdsBannerVisibility : public ::testing::TestWithParam<VisibilityCase> {};

TEST_P(MobileAdsBannerVisibility, DrawnOnlyWhileLoadedVisibleAndNotDestroyed) {
    const VisibilityCase& c = GetParam();
    AdsWorld w(Profile(c.profile));
    auto view = w.ads->CreateBannerView("ca-app-pub-1/banner", AdSize::Banner(), AdPosition::Bottom);
    Journal events;
    Watch(*view, events);
    EXPECT_TRUE(view->IsVisible()) << "visible from creation";
    c.script(w, *view);
    // Lets the script's last call, such as a Hide or a Show, show its effect before anything is
    // checked.
    w.Frame();
    EXPECT_EQ(view->IsLoaded(), c.loaded);
    EXPECT_EQ(view->IsOnScreen(), c.drawn);
    // IsOnScreen is the view's own report, while Shown looks for the banner object in the world by
    // name. Checking both catches a view that says one thing while the screen shows another.
    EXPECT_EQ(w.Shown("Ad Banner") != nullptr, c.drawn);
    EXPECT_EQ(events, c.events);
}

// The world parameter is unused, but it gives this the same signature as the other scripts.
const auto Load = [](AdsWorld&, BannerView& v) { v.LoadAd({}); };
// Six frames at 1/60 s make exactly the 0.1 s latency, so the answer has been delivered when this
// returns, unless the profile sets a longer one.
const auto LoadAndWait = [](AdsWorld& w, BannerView& v) {
    v.LoadAd({});
    w.Frames(6);
};

INSTANTIATE_TEST_SUITE_P(
    Table, MobileAdsBannerVisibility,
    ::testing::Values(
        VisibilityCase{"NotLoaded", "fill=1,latency=0.1", [](AdsWorld& w, BannerView&) { w.Frames(10); }, false, false, {}},
        VisibilityCase{"Loaded", "fill=1,latency=0.1", LoadAndWait, true, true, {"loaded"}},
        VisibilityCase{"BeforeTheAnswer", "fill=1,latency=0.1",
                       [](AdsWorld& w, BannerView& v) {
                           // Four frames here and one in the test make five, and the sixth would
                           // bring the ad. Neither the loaded state nor an event may show up
                           // early.
                           v.LoadAd({});
                           w.Frames(4);
                       },
                       false, false, {}},
        VisibilityCase{"HiddenBeforeTheAnswer", "fill=1,latency=0.1",
                       [](AdsWorld& w, BannerView& v) {
                           // Hiding does not cancel the load on its way. The ad still arrives and
                           // is reported, but it stays off the screen until Show.
                           v.LoadAd({});
                           v.Hide();
                           w.Frames(6);
                       },
                       true, false, {"loaded"}},
        VisibilityCase{"HiddenAfterLoading", "fill=1,latency=0.1",
                       [](AdsWorld& w, BannerView& v) {
                           LoadAndWait(w, v);
                           v.Hide();
                       },
                       true, false, {"loaded"}},
        VisibilityCase{"HiddenThenShown", "fill=1,latency=0.1",
                       [](AdsWorld& w, BannerView& v) {
                           // Showing again needs no new load: the ad that was already there comes
                           // back, and the journal still holds a single "loaded".
                           LoadAndWait(w, v);
                           v.Hide();
                           w.Frame();
                           v.Show();
                       },
                       true, true, {"loaded"}},
        VisibilityCase{"Destroyed", "fill=1,latency=0.1",
                       [](AdsWorld& w, BannerView& v) {
                           // Destroy is final. Show does not bring the banner back, and the second
                           // LoadAd gets no answer even though ten frames are more than its
                           // latency needs. IsLoaded keeps the value it had before.
                           LoadAndWait(w, v);
                           v.Destroy();
                           v.Show();
                           v.LoadAd({});
                           w.Frames(10);
                       },
                       true, false, {"loaded"}},
        VisibilityCase{"DestroyedBeforeTheAnswer", "fill=1,latency=0.1",
                       [](AdsWorld& w, BannerView& v) {
                           // The answer to the pending load is dropped, so the view neither
                           // becomes loaded nor raises an event.
                           Load(w, v);
                           v.Destroy();
                           w.Frames(10);
                       },
                       false, false, {}},
        VisibilityCase{"NoFill", "fill=0,latency=0.1", LoadAndWait, false, false, {"failed 3"}},
        VisibilityCase{"Off", "off",  // the default latency: 0.5 s
                       [](AdsWorld& w, BannerView& v) {
                           v.LoadAd({});
                           w.Frames(30);
                       },
                       false, false, {"failed 3"}}));

TEST(MobileAdsBanner, LoadsAreLoggedRequests) {
    AdsWorld w(Profile("fill=1,latency=0"));
    auto view = w.ads->CreateBannerView("ca-app-pub-1/banner", AdSize::Banner(), AdPosition::Top);
    // No frame is stepped in this test, so both the log line and the kept request must be written
    // inside LoadAd itself. The part in brackets shows the default configuration, since the test
    // sets none.
    view->LoadAd(mobileads::AdRequest::Builder().AddExtra("npa", "1").Build());
    EXPECT_TRUE(w.log.Contains("ads: request banner unit=ca-app-pub-1/banner extras npa=1 (max rating unspecified, "
                               "same-app key on, child-directed unspecified)"));
    ASSERT_EQ(w.ads->Requests().size(), 1u);
    EXPECT_EQ(w.ads->Requests()[0].format, mobileads::AdFormat::Banner);
}

TEST(MobileAdsBanner, AFailedReloadKeepsTheAdOnScreen) {
    // The fill of 0.5 makes loads succeed or fail by chance, and the fixed seed makes the sequence
    // the same on each run.
    AdsWorld w(Profile("fill=0.5,latency=0", false, 3));
    auto view = w.ads->CreateBannerView("unit", AdSize::Banner(), AdPosition::Bottom);
    Journal events;
    Watch(*view, events);
    // Reload once a frame until a load that filled is followed by one that did not.
    bool filled = false, failedAfter = false;
    for (int i = 0; i < 64 && !failedAfter; ++i) {
        view->LoadAd({});
        w.Frame();
        // With no latency each reload is answered in the very next frame, so after pass i there
        // must be i + 1 events, whether the load filled or not.
        ASSERT_EQ(events.size(), static_cast<size_t>(i + 1));
        // A failure counts once something has filled. For "failed 3", "loaded", "failed 3" the
        // first failure is passed over and the loop ends at the third load.
        if (events.back() == "loaded")
            filled = true;
        else if (filled)
            failedAfter = true;
    }
    // Guards the checks below: without a fill followed by a failure within 64 loads they would
    // prove nothing.
    ASSERT_TRUE(failedAfter);
    EXPECT_TRUE(view->IsLoaded());
    EXPECT_TRUE(view->IsOnScreen());
    EXPECT_NE(w.Shown("Ad Banner"), nullptr);
}

TEST(MobileAdsBanner, ReleasedByTheGameItLeavesTheScreen) {
    AdsWorld w(Profile("fill=1,latency=0"));
    auto view = w.ads->CreateBannerView("unit", AdSize::Banner(), AdPosition::Bottom);
    int events = 0;
    view->OnBannerAdLoaded = [&events] { ++events; };
    view->LoadAd({});
    w.Frame();
    ASSERT_NE(w.Shown("Ad Banner"), nullptr);
    // Leaves a second load unanswered when the view is released on the next line. Its answer would
    // be due in the next frame, and `events` staying at 1 shows that it is dropped.
    view->LoadAd({});
    view.reset();
    w.Frames(2);
    EXPECT_EQ(w.Shown("Ad Banner"), nullptr);
    EXPECT_EQ(events, 1) << "nothing for a view that is gone";
}

TEST(MobileAdsBanner, NothingArrivesOnceTheSdkIsGone) {
    engine::World world;
    // Built by hand instead of through AdsWorld, where the world owns the SDK, because here the
    // SDK has to go first while the world keeps running.
    auto sdk = std::make_unique<mobileads::MobileAds>(world, Profile("fill=1,latency=0.1"));
    auto view = sdk->CreateBannerView("unit", AdSize::Banner(), AdPosition::Bottom);
    int events = 0;
    view->OnBannerAdLoaded = [&events] { ++events; };
    view->LoadAd({});
    sdk.reset();
    // Twenty frames are well past the six the pending load would have needed.
    for (int i = 0; i < 20; ++i) world.Step(adtest::kFrame);
    // The view outlives its SDK, so the game may still call it. These calls must do no harm, and
    // the new load must raise no event.
    view->Hide();
    view->Show();
    view->LoadAd({});
    view->Destroy();
    world.Step(adtest::kFrame);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(view->IsLoaded());
}

// ---- placement ---------------------------------------------------------------------------

struct PlacementCase {
    const char* name;
    AdSize size;
    AdPosition position;
    engine::UiRect pixels;  // on a 1920×1080 window (one canvas unit per pixel), y down
    // The label gives the size in dp while `pixels` gives it on screen: "320x50" is drawn 640 by
    // 100.
    const char* label;
};
void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class MobileAdsBannerPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The bottom banner shows the sum: 320x50 dp doubles to 640x100, x is (1920 - 640) / 2 = 640 and y
// is 1080 - 100 = 980. The adaptive one is 81 dp or 162 units tall, so its top edge lies at 1080 -
// 162 = 918.
TEST_P(MobileAdsBannerPlacement, SitsAtItsPositionWithTwoCanvasUnitsPerDp) {
    const PlacementCase& c = GetParam();
    AdsWorld w(Profile("fill=1,latency=0"));
    auto view = w.ads->CreateBannerView("unit", c.size, c.position);
    view->LoadAd({});
    w.Frame();
    const engine::RectTransform* banner = w.Shown("Ad Banner");
    ASSERT_NE(banner, nullptr);
    const engine::UiRect px = banner->ScreenRect();
    EXPECT_NEAR(px.x, c.pixels.x, 0.01f);
    EXPECT_NEAR(px.y, c.pixels.y, 0.01f);
    EXPECT_NEAR(px.width, c.pixels.width, 0.01f);
    EXPECT_NEAR(px.height, c.pixels.height, 0.01f);
    EXPECT_EQ(w.TextOf("Ad Banner Label"), c.label);
    const engine::Canvas* canvas = banner->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GE(canvas->sortOrder, 10000) << "above every game canvas";
    // The ad must stay up when the game changes scenes, so its canvas may not be unloaded with one
    // of them.
    EXPECT_TRUE(canvas->Object().SurvivesSceneLoads());
    EXPECT_TRUE(canvas->IsRegistered()) << "drawn by the renderer";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MobileAdsBannerPlacement,
    ::testing::Values(
        PlacementCase{"Bottom", AdSize::Banner(), AdPosition::Bottom, {640, 980, 640, 100}, "Test Ad 320x50"},
        PlacementCase{"Top", AdSize::Banner(), AdPosition::Top, {640, 0, 640, 100}, "Test Ad 320x50"},
        PlacementCase{"TopLeft", AdSize::Banner(), AdPosition::TopLeft, {0, 0, 640, 100}, "Test Ad 320x50"},
        PlacementCase{"TopRight", AdSize::Banner(), AdPosition::TopRight, {1280, 0, 640, 100}, "Test Ad 320x50"},
        PlacementCase{"BottomLeft", AdSize::Banner(), AdPosition::BottomLeft, {0, 980, 640, 100}, "Test Ad 320x50"},
        PlacementCase{"BottomRight", AdSize::Banner(), AdPosition::BottomRight, {1280, 980, 640, 100}, "Test Ad 320x50"},
        PlacementCase{"MediumRectangleCentre", AdSize::MediumRectangle(), AdPosition::Center, {660, 290, 600, 500},
                      "Test Ad 300x250"},
        // 15% of the 540 dp tall canvas: 81 dp.
        PlacementCase{"AdaptiveFullWidth",
                      AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth),
                      AdPosition::Bottom, {0, 918, 1920, 162}, "Test Ad 960x81"},
        PlacementCase{"AdaptiveOfAWidth", AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(400),
                      AdPosition::Top, {560, 0, 800, 162}, "Test Ad 400x81"}));

TEST(MobileAdsBanner, AdaptiveFullWidthFollowsTheWindow) {
    AdsWorld w(Profile("fill=1,latency=0"));
    auto view = w.ads->CreateBannerView(
        "unit", AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth), AdPosition::Top);
    view->LoadAd({});
    w.Frame();
    for (const auto& [width, height] : {std::pair{2560, 1080}, std::pair{1280, 720}, std::pair{1080, 1920}}) {
        // The screen was handed to the world by pointer, so assigning to it resizes the window for
        // the SDK too. The ad is not reloaded: one frame must be enough for the banner to follow.
        w.screen = {width, height};
        w.Frame();
        const engine::RectTransform* banner = w.Shown("Ad Banner");
        ASSERT_NE(banner, nullptr);
        const engine::UiVec2 canvas = banner->GetCanvas()->Metrics().size;
        // Rect is measured in canvas units with y up, so touching the top means YMax equals the
        // canvas height. ScreenRect, used in the placement test, counts pixels with y down.
        const engine::UiRect units = banner->Rect();
        EXPECT_NEAR(units.width, canvas.x, 0.01f) << width << "x" << height;
        EXPECT_GE(units.height, 100.0f) << "at least 50 dp";
        EXPECT_LE(units.height, 180.0f) << "at most 90 dp";
        EXPECT_NEAR(units.YMax(), canvas.y, 0.01f) << "at the top";
    }
}

// ---- pointers ----------------------------------------------------------------------------

TEST(MobileAdsBanner, TakesThePointerAndATapOnlyLogs) {
    AdsWorld w(Profile("fill=1,latency=0"));
    int gameClicks = 0;
    w.world.CreateObject("EventSystem").AddComponent<engine::UiInput>();
    engine::Canvas& canvas = engine::CreateCanvas(w.world, "Game Canvas");
    canvas.sortOrder = 100;
    engine::RectTransform& face = engine::CreateUiObject(w.world, "Game Button", canvas.Object());
    // The button fills its canvas, so one point on the banner lies over both and the sort order
    // decides which of them gets the tap.
    face.StretchToParent();
    face.Object().AddComponent<engine::Image>();
    face.Object().AddComponent<engine::Button>().AddClick([&gameClicks] { ++gameClicks; });

    auto view = w.ads->CreateBannerView("unit", AdSize::Banner(), AdPosition::Bottom);
    view->LoadAd({});
    w.Frame();
    // Taken while the banner is up, because Shown would find nothing to measure after Hide.
    const engine::UiVec2 onBanner = w.Shown("Ad Banner")->ScreenCenter();
    w.Tap(onBanner);
    EXPECT_EQ(gameClicks, 0);
    EXPECT_TRUE(w.log.Contains("ads: banner clicked"));
    view->Hide();
    w.Tap(onBanner);
    // This also proves the first half: the same point does reach the button once the banner is
    // gone, so the earlier zero was the banner's doing.
    EXPECT_EQ(gameClicks, 1) << "a hidden banner takes nothing";
    // Ends the world while `gameClicks`, which the click handler refers to, still exists.
    w.world.Shutdown();
}

}  // namespace
