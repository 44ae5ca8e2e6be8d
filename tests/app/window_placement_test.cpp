// The remembered window without a window: kept in the store across runs, fitted to the
// displays there are now, overridden for one run by the command line; and the mouse pointer
// hidden while a level is driven by keys or a gamepad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driving_window.h"
#include "app/window_placement.h"
#include "engine/store/key_value_store.h"
#include "support/temp_dir.h"

namespace {

using app::DesktopRect;
using app::WindowPlacement;

WindowPlacement Placed(int width, int height, std::optional<int> x, std::optional<int> y, bool fullscreen = false) {
    WindowPlacement p;
    p.width = width;
    p.height = height;
    p.x = x;
    p.y = y;
    p.fullscreen = fullscreen;
    return p;
}

std::string Text(const WindowPlacement& p) {
    return std::to_string(p.width) + "x" + std::to_string(p.height) + " at " + (p.x ? std::to_string(*p.x) : "-") + "," +
           (p.y ? std::to_string(*p.y) : "-") + (p.fullscreen ? " full" : "");
}

class RememberedWindowTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path file = dir.Path() / "store.sqlite";
};

TEST_F(RememberedWindowTest, SurvivesARestartOfTheStore) {
    const WindowPlacement left = Placed(900, 600, -40, 1100, true);
    {
        engine::KeyValueStore store(file);
        app::SaveWindowPlacement(store, left);
        ASSERT_TRUE(store.Save());
    }
    engine::KeyValueStore reopened(file);
    EXPECT_EQ(Text(app::LoadWindowPlacement(reopened)), Text(left));
    EXPECT_EQ(reopened.GetInt(app::kWindowWidthKey), 900);
    EXPECT_EQ(reopened.GetInt(app::kWindowFullscreenKey), 1);

    // A centred window forgets the old corner, so it is not put back there next time.
    app::SaveWindowPlacement(reopened, Placed(1024, 640, std::nullopt, std::nullopt));
    ASSERT_TRUE(reopened.Save());
    engine::KeyValueStore third(file);
    EXPECT_EQ(Text(app::LoadWindowPlacement(third)), "1024x640 at -,-");
    EXPECT_FALSE(third.HasKey(app::kWindowXKey));
}

TEST_F(RememberedWindowTest, MissingOrUnusableValuesGiveTheDefaults) {
    engine::KeyValueStore store(file);
    EXPECT_EQ(Text(app::LoadWindowPlacement(store)), "1280x720 at -,-");
    const struct {
        int width, height;
    } unusable[] = {{10, 600}, {800, 0}, {-800, 600}, {800, 16385}, {70000, 70000}};
    for (const auto& u : unusable) {
        SCOPED_TRACE(std::to_string(u.width) + "x" + std::to_string(u.height));
        store.SetInt(app::kWindowWidthKey, u.width);
        store.SetInt(app::kWindowHeightKey, u.height);
        EXPECT_EQ(Text(app::LoadWindowPlacement(store)), "1280x720 at -,-");
    }
    store.SetInt(app::kWindowWidthKey, 320);
    store.SetInt(app::kWindowHeightKey, 200);
    store.SetInt(app::kWindowXKey, 5);  // a corner needs both coordinates
    store.SetString(app::kWindowFullscreenKey, "yes");  // not an int: windowed
    EXPECT_EQ(Text(app::LoadWindowPlacement(store)), "320x200 at -,-");
}

TEST(WindowFitTest, ClampsToTheDisplayItIsOnAndKeepsItThere) {
    const std::vector<DesktopRect> oneDisplay = {DesktopRect{0, 0, 1366, 740}};
    // Two side by side: a laptop's panel and a larger monitor to its right.
    const std::vector<DesktopRect> twoDisplays = {DesktopRect{0, 0, 1366, 740}, DesktopRect{1366, 0, 2560, 1400}};
    const struct {
        const char* name;
        WindowPlacement remembered;
        std::vector<DesktopRect> displays;
        std::string fitted;
    } cases[] = {
        {"fits as it is", Placed(1280, 720, 40, 10), oneDisplay, "1280x720 at 40,10"},
        {"larger than the display", Placed(3000, 2000, std::nullopt, std::nullopt), oneDisplay, "1366x740 at -,-"},
        {"larger, with a corner", Placed(1920, 1080, 100, 50), oneDisplay, "1366x740 at 0,0"},
        {"over the right edge", Placed(800, 600, 900, 300), oneDisplay, "800x600 at 566,140"},
        {"centre off the display", Placed(800, 600, 1000, 300), oneDisplay, "800x600 at -,-"},
        {"off every display", Placed(800, 600, 5000, 5000), oneDisplay, "800x600 at -,-"},
        {"far off, above and left", Placed(800, 600, -2147483000, -2147483000), oneDisplay, "800x600 at -,-"},
        {"on the second display", Placed(2400, 1300, 1500, 50), twoDisplays, "2400x1300 at 1500,50"},
        {"too large for the second", Placed(3000, 1600, 1500, 50), twoDisplays, "2560x1400 at 1366,0"},
        {"second unplugged", Placed(2400, 1300, 1500, 50), oneDisplay, "1366x740 at -,-"},
        {"full screen is kept", Placed(3000, 2000, 10, 10, true), oneDisplay, "1366x740 at -,- full"},
        {"no display known", Placed(3000, 2000, 10, 10), {}, "3000x2000 at 10,10"},
        {"an empty display is not one", Placed(800, 600, 10, 10), {DesktopRect{0, 0, 0, 0}, DesktopRect{0, 0, 640, 480}},
         "640x480 at 0,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(app::FitToDisplays(c.remembered, c.displays)), c.fitted);
    }
}

TEST(WindowFitTest, OneRunFlagsOverrideTheRememberedWindowAndAreNotRemembered) {
    const WindowPlacement remembered = Placed(900, 600, 30, 40, true);
    app::Options none;
    EXPECT_EQ(Text(app::WithRunFlags(remembered, none)), "900x600 at 30,40 full");
    EXPECT_FALSE(app::RunChoosesWindow(none));

    app::Options windowed;
    windowed.fullscreen = false;
    EXPECT_EQ(Text(app::WithRunFlags(remembered, windowed)), "900x600 at 30,40");
    app::Options sized;
    sized.windowSize = app::WindowSizeFlag{640, 360};
    EXPECT_EQ(Text(app::WithRunFlags(remembered, sized)), "640x360 at -,- full");
    app::Options both = sized;
    both.fullscreen = false;
    EXPECT_EQ(Text(app::WithRunFlags(remembered, both)), "640x360 at -,-");
    for (const app::Options& chosen : {windowed, sized, both}) EXPECT_TRUE(app::RunChoosesWindow(chosen));
}

TEST(PointerVisibilityTest, HiddenByKeysOrPadWhileDrivingShownByTheMouse) {
    using app::PointerHint;
    const struct {
        bool driving;
        PointerHint last;
        bool hidden;
    } frames[] = {
        {false, PointerHint::KeyOrPad, false},  // in the menus a key leaves it shown
        {true, PointerHint::None, false},       // driving alone does not hide it
        {true, PointerHint::KeyOrPad, true},    // the player steers with keys
        {true, PointerHint::None, true},        // and it stays hidden on quiet frames
        {true, PointerHint::Mouse, false},      // the mouse brings it back
        {true, PointerHint::None, false},
        {true, PointerHint::KeyOrPad, true},
        {false, PointerHint::None, false},      // the level paused or ended: shown for the panel
        {true, PointerHint::None, false},       // and not hidden again until a key
    };
    app::PointerVisibility pointer;
    int frame = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(frame++));
        EXPECT_EQ(pointer.Frame(f.driving, f.last), f.hidden);
        EXPECT_EQ(pointer.Hidden(), f.hidden);
    }
}

}  // namespace
