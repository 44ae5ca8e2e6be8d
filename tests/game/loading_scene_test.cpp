// The first scene as the game builds it: its objects by the names scripts use, the mouse and the
// Enter key on the consent screen, and a layout whose pieces stay inside their plates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/platform.h"
#include "engine/platform/system_link_opener.h"
#include "engine/platform/settings.h"
#include "engine/render/overlay_registry.h"
#include "engine/render/screen.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/menus/loading.h"
#include "scenes/loading_scene.h"
#include "support/temp_dir.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class LoadingSceneTest : public ::testing::Test {
protected:
    // Members are destroyed from the last to the first: the world goes before the services it
    // points to, and the store closes its file before the directory that holds it is removed.
    test::TempDir dir;
    engine::KeyValueStore store{dir.Path() / "store.sqlite"};
    engine::Settings settings;
    engine::RecordingLinkOpener links;
    // Optional so that a test can build it again with another opener. The new one takes the same
    // storage, so the pointer given to the world in the constructor still holds.
    std::optional<engine::Platform> platform;
    // The banner rectangles and the distances in the tests below are written for this size.
    engine::Screen screen{1920, 1080};
    engine::OverlayRegistry overlays;
    engine::FontCache fonts;
    engine::InputState input;
    engine::World world;

    LoadingSceneTest() {
        settings.Set("PrivacyLink", "https://example.org/privacy");
        platform.emplace(settings, links);
        world.ProvideService(&store);
        world.ProvideService(&*platform);
        world.ProvideService(&screen);
        world.ProvideService(&overlays);
        world.ProvideService(&fonts);
        world.ProvideService(&input);
        world.RegisterScene("Loading", scenes::BuildLoadingScene);
    }
    // Shut down here, while every service the scene may still use is alive.
    ~LoadingSceneTest() override { world.Shutdown(); }

    // Can be called again within a test: the scene is then loaded afresh over the same store and
    // services, which is how a changed platform gets a new consent screen.
    void Open() {
        world.LoadSceneNow("Loading");
        Frame();
    }
    // The input state moves on after the step, not before it, so whatever a test fed in before the
    // call is still new when the scene looks at it.
    void Frame() {
        world.Step(kFrame);
        input.BeginFrame();
    }
    // Also finds inactive objects, and looks at the whole chain of parents. A name that does not
    // exist counts as not shown.
    bool Shown(const char* name) const {
        const engine::GameObject* o = world.FindObject(name, true);
        return o && o->ActiveInHierarchy();
    }
    // Works for hidden objects too, so the layout of a panel can be checked while another one is
    // on screen.
    engine::RectTransform* RectNamed(const char* name) const {
        engine::GameObject* o = world.FindObject(name, true);
        return o ? o->GetComponent<engine::RectTransform>() : nullptr;
    }
    // A mouse click at the middle of `button`, through the scene's UI input.
    void ClickWithTheMouse(const engine::Button& button) {
        // The point comes from the laid-out button, so the click goes through the same hit test as
        // a player's and fails if something covers the button. Press and release fall in separate
        // frames, as with a real mouse.
        const engine::UiVec2 at = button.Object().GetComponent<engine::RectTransform>()->ScreenCenter();
        input.PointerDown(engine::InputState::kMousePointer, at.x, at.y);
        Frame();
        input.PointerUp(engine::InputState::kMousePointer, at.x, at.y);
        Frame();
    }
    // Touching edges count as inside.
    static bool Inside(const engine::UiRect& inner, const engine::UiRect& outer) {
        return inner.XMin() >= outer.XMin() && inner.XMax() <= outer.XMax() && inner.YMin() >= outer.YMin() &&
               inner.YMax() <= outer.YMax();
    }
};

TEST_F(LoadingSceneTest, ConsentButtonsAreNamedAfterTheirHandlersAndTheMouseAccepts) {
    Open();
    EXPECT_TRUE(Shown("PrivacyPanel"));
    EXPECT_FALSE(Shown("LoadingPanel"));
    for (const char* handler : {"OnPrivacyPolicyAcceptButtonClick", "OnPrivacyPolicyButtonClick"}) {
        // The lookup takes an object name or a handler name, so the name is compared separately;
        // otherwise a button found by its handler alone would pass.
        engine::Button* byCall = engine::FindButtonByNameOrCall(world, handler);
        ASSERT_NE(byCall, nullptr) << handler;
        EXPECT_EQ(byCall->Object().Name(), handler);
        EXPECT_TRUE(byCall->HasClickHandler(handler, ""));
    }
    ClickWithTheMouse(*engine::FindButtonByNameOrCall(world, "OnPrivacyPolicyButtonClick"));
    // Exactly one link: a click handled twice would fail here. Reading the policy must not count
    // as consent, hence the check that the panel is still up.
    EXPECT_THAT(links.Opened(), ::testing::ElementsAre("https://example.org/privacy"));
    EXPECT_TRUE(Shown("PrivacyPanel"));

    ClickWithTheMouse(*engine::FindButtonByNameOrCall(world, "OnPrivacyPolicyAcceptButtonClick"));
    EXPECT_FALSE(Shown("PrivacyPanel"));
    EXPECT_TRUE(Shown("LoadingPanel"));
    // The default of "No" makes a missing key fail just like a wrong value.
    EXPECT_EQ(store.GetString("IsPrivacyPolicyAccepted", "No"), "Yes");
}

// The consent screen's policy link with an opener that fails: said on the card, then gone.
TEST_F(LoadingSceneTest, APolicyLinkNoBrowserCouldOpenIsSaidOnTheConsentCard) {
    const std::filesystem::path fake = dir.Path() / "xdg-open";
    std::ofstream(fake) << "#!/bin/sh\nexit 3\n";  // as xdg-open ends when it finds no browser
    // The opener runs this script as a program, so it needs the right to execute.
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    engine::SystemLinkOpener failing(fake.string());
    // Replaced before the scene opens. The platform now works with a local object, so it has to be
    // given another opener before that object goes out of scope.
    platform.emplace(settings, failing);
    Open();
    EXPECT_FALSE(Shown("PrivacyLinkMessage"));
    ClickWithTheMouse(*engine::FindButtonByNameOrCall(world, "OnPrivacyPolicyButtonClick"));
    // The failure becomes known when the child process ends. Waiting for it makes the next frame
    // certain to find the result, where otherwise the test would depend on timing.
    failing.WaitForChildrenForTest();
    Frame();
    EXPECT_TRUE(Shown("PrivacyLinkMessage"));
    EXPECT_TRUE(Shown("PrivacyPanel")) << "the consent stays";
    const engine::RectTransform* message = RectNamed("PrivacyLinkMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(Inside(message->Rect(), RectNamed("PrivacyCard")->Rect()));
    for (const char* other : {"PrivacyBody", "OnPrivacyPolicyButtonClick", "OnPrivacyPolicyAcceptButtonClick"}) {
        const engine::UiRect a = message->Rect(), b = RectNamed(other)->Rect();
        // Two rectangles overlap when, on both axes, each begins before the other ends. The
        // message may therefore touch its neighbours but not cover them.
        EXPECT_FALSE(a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax()) << other;
    }
    // Five seconds of frames, after which the message must have gone without any input.
    for (int i = 0; i < 60 * 5; ++i) Frame();
    EXPECT_FALSE(Shown("PrivacyLinkMessage"));

    // An opener that cannot be started at all is said at once.
    engine::SystemLinkOpener missing((dir.Path() / "no-such-opener").string());
    platform.emplace(settings, missing);
    Open();
    ClickWithTheMouse(*engine::FindButtonByNameOrCall(world, "OnPrivacyPolicyButtonClick"));
    // No wait and no extra frame here: with no process to wait for, the failure has to show within
    // the two frames of the click.
    EXPECT_TRUE(Shown("PrivacyLinkMessage"));
    platform.emplace(settings, links);  // the openers of this test go before the world
}

TEST_F(LoadingSceneTest, EnterAcceptsOnTheConsentScreen) {
    Open();
    // The key is set down before the frame, so a single step has to notice it and change the
    // panels.
    input.SetKey(engine::Key::Enter, true);
    Frame();
    EXPECT_FALSE(Shown("PrivacyPanel"));
    EXPECT_TRUE(Shown("LoadingPanel"));
    auto* text = world.FindObject("LoadingPercentageText")->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    // The counter must begin at zero on the very frame that shows it.
    EXPECT_EQ(text->text, "0%");
}

TEST_F(LoadingSceneTest, TheBusCrossesTheBarWhileTheCounterRuns) {
    // Stored before the scene opens, so the consent screen is skipped and loading starts at once.
    store.SetString("IsPrivacyPolicyAccepted", "Yes");
    Open();
    EXPECT_TRUE(Shown("LoadingPanel"));
    engine::RectTransform* bus = RectNamed("BusIcon");
    engine::RectTransform* bar = RectNamed("LoadingBar");
    ASSERT_TRUE(bus && bar);
    const float startX = bus->Rect().XMin();
    EXPECT_LT(bus->Rect().x + bus->Rect().width / 2, bar->Rect().XMin() + 150) << "starts at the bar's left end";
    // 310 frames, a little over five seconds, so that the run is over even if it started a frame
    // late.
    for (int i = 0; i < 5 * 60 + 10; ++i) Frame();
    // The distance is checked apart from the end position, so a bus that merely sits near the
    // right end does not pass.
    EXPECT_GT(bus->Rect().XMin(), startX + 1000);
    EXPECT_GT(bus->Rect().x + bus->Rect().width / 2, bar->Rect().XMax() - 150) << "ends at its right end";
    EXPECT_EQ(world.FindObject("LoadingPercentageText")->GetComponent<engine::Text>()->text, "99%");
}

// The big banner (600 × 500 units in the bottom-left corner) and the standing one (640 × 100 at
// the top middle) come three seconds in: the bar, the counter and the title stay clear of them.
TEST_F(LoadingSceneTest, LoadingScreenStaysClearOfTheBannersAndConsentPiecesStayOnTheirCard) {
    store.SetString("IsPrivacyPolicyAccepted", "Yes");
    Open();
    // Rectangles are a corner, a width and a height, with y growing upwards. The standing banner
    // spans x 640 to 1280, centred on 960, and reaches from 980 to the top at 1080.
    const engine::UiRect bigBanner{0, 0, 600, 500};
    const engine::UiRect standingBanner{640, 980, 640, 100};
    for (const char* name : {"LoadingBarEdge", "LoadingPercentage", "GameTitle", "GameSubtitle", "LoadingTip"}) {
        engine::RectTransform* rect = RectNamed(name);
        ASSERT_NE(rect, nullptr) << name;
        const engine::UiRect r = rect->Rect();
        for (const engine::UiRect& banner : {bigBanner, standingBanner}) {
            const bool overlap = r.XMin() < banner.XMax() && banner.XMin() < r.XMax() && r.YMin() < banner.YMax() &&
                                 banner.YMin() < r.YMax();
            EXPECT_FALSE(overlap) << name;
        }
    }
    // The card is hidden at this point, since consent is already stored; its rectangles can be
    // read all the same.
    const engine::UiRect card = RectNamed("PrivacyCard")->Rect();
    for (const char* name : {"PrivacyTitle", "PrivacyBody", "OnPrivacyPolicyButtonClick", "OnPrivacyPolicyAcceptButtonClick"})
        EXPECT_TRUE(Inside(RectNamed(name)->Rect(), card)) << name;
    const engine::UiRect link = RectNamed("OnPrivacyPolicyButtonClick")->Rect();
    const engine::UiRect accept = RectNamed("OnPrivacyPolicyAcceptButtonClick")->Rect();
    EXPECT_LT(link.XMax(), accept.XMin());
    // With y growing upwards, this puts the top of the link under the bottom of the text.
    EXPECT_LT(link.YMax(), RectNamed("PrivacyBody")->Rect().YMin());
}

}  // namespace
