// Motion effects of menu widgets and sliding panels, frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "game/ui/ui_action_manager.h"
#include "game/ui/ui_slide_in.h"

namespace {

// Drives menu widget effects and sliding panels through a world stepped one sixtieth of a second
// at a time, and checks scale, position, colour and image state at exact frames. Widgets are
// created hidden, given their component and settings, and then shown, because showing is what
// starts an effect. The sliding panel tests build on the same fixture and add a helper that sets a
// home position and direction. Several tests stop the time scale or hide a widget midway, to pin
// down which effects go on, freeze, reset or start over.
constexpr double kFrame = 1.0 / 60.0;

class UiMotionTest : public ::testing::Test {
protected:
    engine::World world;
    // The slide tests count on these numbers: side panels travel 1080 and vertical ones 720.
    engine::Screen screen{1080, 720};
    engine::Canvas* canvas = nullptr;

    void SetUp() override {
        world.ProvideService(&screen);
        canvas = &engine::CreateCanvas(world, "Canvas");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    // A hidden widget with an image, set up before it is first shown.
    engine::GameObject& Widget(const char* name, bool withImage = true) {
        auto& rect = engine::CreateUiObject(world, name, canvas->Object());
        // Hidden before anything is added, so a component's settings can be filled in before it is
        // first enabled.
        rect.Object().SetActive(false);
        if (withImage) rect.Object().AddComponent<engine::Image>();
        return rect.Object();
    }
};

// Frames at which the widget's image switched, from the frame it was shown.
std::vector<int> ToggleFrames(UiMotionTest& t, engine::World& world, engine::Image& image, int frames) {
    std::vector<int> toggles;
    // The state is read after the widget was shown and before the first step, so only switches
    // made during frames are listed, counted from 1.
    bool last = image.IsEnabled();
    for (int i = 1; i <= frames; ++i) {
        world.Step(kFrame);
        if (image.IsEnabled() != last) toggles.push_back(i);
        last = image.IsEnabled();
    }
    (void)t;
    return toggles;
}

TEST_F(UiMotionTest, BlinkingTogglesTheImageAtItsPace) {
    // Twelve frames are 0.2 s and thirty are 0.5 s. The run ends on the last expected frame, and
    // whole lists are compared, so an extra or early switch fails too.
    const struct {
        game::ActionType type;
        std::vector<int> frames;
    } cases[] = {{game::ActionType::BLINKEYEFAST, {12, 24, 36, 48}}, {game::ActionType::BLINKEYESLOW, {30, 60}}};
    for (const auto& c : cases) {
        auto& widget = Widget("Eye");
        widget.AddComponent<game::UIActionManager>().actionType = c.type;
        auto& image = *widget.GetComponent<engine::Image>();
        widget.SetActive(true);
        EXPECT_EQ(ToggleFrames(*this, world, image, c.frames.back()), c.frames);
    }
}

TEST_F(UiMotionTest, BlinkingWidgetHiddenWhileOffStaysOffAndTurnsOnAtTheFirstToggle) {
    auto& widget = Widget("Eye");
    widget.AddComponent<game::UIActionManager>().actionType = game::ActionType::BLINKEYEFAST;
    auto& image = *widget.GetComponent<engine::Image>();
    widget.SetActive(true);
    Frames(12);
    ASSERT_FALSE(image.IsEnabled());
    widget.SetActive(false);
    // Sixty frames hold five switches at this pace, an odd number, so a blink that ran on while
    // hidden would leave the image enabled.
    Frames(60);
    EXPECT_FALSE(image.IsEnabled());
    widget.SetActive(true);
    // The count starts over on showing, so the first switch comes a full 12 frames later and turns
    // the image on.
    EXPECT_EQ(ToggleFrames(*this, world, image, 12), std::vector<int>{12});
    EXPECT_TRUE(image.IsEnabled());
}

TEST_F(UiMotionTest, BlinkingWithoutAnImageChangesNothing) {
    auto& widget = Widget("Plain", /*withImage=*/false);
    widget.AddComponent<game::UIActionManager>().actionType = game::ActionType::BLINKEYESLOW;
    auto& rect = *widget.GetComponent<engine::RectTransform>();
    widget.SetActive(true);
    // Ninety frames are three periods of the slow blink, enough for a switch to have been tried.
    Frames(90);
    EXPECT_EQ(rect.anchoredPosition, (engine::UiVec2{0, 0}));
    EXPECT_EQ(widget.LocalScale(), engine::Vec3::One());
}

TEST_F(UiMotionTest, LogoIsHiddenForASecondThenPunchedInEvenIfHiddenMeanwhile) {
    auto& logo = Widget("Logo");
    logo.AddComponent<game::UIActionManager>().actionType = game::ActionType::PUNCHLOGO;
    auto& image = *logo.GetComponent<engine::Image>();
    logo.SetActive(true);
    EXPECT_FALSE(image.IsEnabled());
    Frames(59);
    EXPECT_FALSE(image.IsEnabled());
    // The second is up around frame 60, so the checks sit at frames 59 and 61 and do not hang on
    // how sixty small steps add up.
    Frames(2);
    EXPECT_TRUE(image.IsEnabled());
    Frames(2);
    EXPECT_GT(logo.LocalScale().x, 1.5f);  // one strong punch of its scale

    // Hidden right after showing: the pending punch still comes.
    logo.SetActive(false);
    Frames(30);
    logo.SetActive(true);
    logo.SetActive(false);
    // Forcing the image off means that finding it enabled later can only come from the pending
    // punch, which here fires on a hidden object.
    image.SetEnabled(false);
    Frames(61);
    EXPECT_TRUE(image.IsEnabled());
}

TEST_F(UiMotionTest, PopInGrowsFadesItsImagesAndIsResetWhenHidden) {
    auto& panel = Widget("Reward");
    auto& glow = Widget("Glow");
    // The glow is a widget of its own beside the panel, reached only through the ImagesToFade
    // list, so it has to be shown separately.
    glow.SetActive(true);
    auto& action = panel.AddComponent<game::UIActionManager>();
    action.actionType = game::ActionType::SCALEONE;
    action.ImagesToFade.push_back(engine::RefTo(glow.GetComponent<engine::Image>()));
    panel.SetLocalScale({0.2f, 0.2f, 0.2f});
    panel.SetActive(true);
    Frames(31);
    EXPECT_NEAR(panel.LocalScale().x, 1.0f, 1e-4f);
    Frames(90);  // the fade starts 2 s after showing and lasts 1 s
    // This is frame 121, about 2.02 s after showing, so the fade has barely begun. Sixty frames
    // later, at about 3.02 s, it is over and the alpha is exactly 0.
    EXPECT_GT(glow.GetComponent<engine::Image>()->color.a, 0.2f);
    Frames(60);
    EXPECT_FLOAT_EQ(glow.GetComponent<engine::Image>()->color.a, 0.0f);

    panel.SetActive(false);
    // The reset happens in the call that hides the panel, with no frame in between. It goes to
    // zero and not to the 0.2 the panel started from.
    EXPECT_EQ(panel.LocalScale(), engine::Vec3::Zero());
    EXPECT_EQ(glow.GetComponent<engine::Image>()->color, engine::UiColor::White());
    panel.SetActive(true);
    Frames(15);
    EXPECT_GT(panel.LocalScale().x, 0.1f);  // grows from nothing again
    EXPECT_LT(panel.LocalScale().x, 1.0f);
}

TEST_F(UiMotionTest, PopInWithoutImagesStillResetsItsScale) {
    auto& panel = Widget("Plain");
    panel.AddComponent<game::UIActionManager>().actionType = game::ActionType::SCALEONE;
    panel.SetActive(true);
    // Two hundred frames run past 3 s, the end of the fade, so the empty image list is met at each
    // stage before the panel is hidden.
    Frames(200);
    panel.SetActive(false);
    EXPECT_EQ(panel.LocalScale(), engine::Vec3::Zero());
}

TEST_F(UiMotionTest, LoopingEffectsKeepMovingAtTimeScaleZeroAndStopWhereTheyAreWhenHidden) {
    struct Case {
        game::ActionType type;
        bool movesScale;
    };
    for (const Case c : {Case{game::ActionType::SHAKESCALE, true}, Case{game::ActionType::SHAKEPOSITION, false}, Case{game::ActionType::PUNCH, false}}) {
        auto& widget = Widget("Button");
        widget.AddComponent<game::UIActionManager>().actionType = c.type;
        auto& rect = *widget.GetComponent<engine::RectTransform>();
        // A time scale of zero stops the game clock, as in a paused game, so motion seen here must
        // run on unscaled time.
        world.SetTimeScale(0.0f);
        widget.SetActive(true);
        float moved = 0.0f;
        for (int i = 0; i < 40; ++i) {
            Frames(1);
            // The largest distance from rest is kept over 40 frames, because these effects swing
            // through their starting point. Rest is a scale of 1 or an anchored position of 0, 0.
            moved = std::max(moved, c.movesScale ? std::fabs(widget.LocalScale().x - 1.0f)
                                                 : std::hypot(rect.anchoredPosition.x, rect.anchoredPosition.y));
        }
        EXPECT_GT(moved, 0.01f) << static_cast<int>(c.type);
        widget.SetActive(false);
        const engine::Vec3 scale = widget.LocalScale();
        const engine::UiVec2 position = rect.anchoredPosition;
        Frames(20);
        // Unlike the pop-in, these effects leave the widget where it was when hidden.
        EXPECT_EQ(widget.LocalScale(), scale);
        EXPECT_EQ(rect.anchoredPosition, position);
        world.SetTimeScale(1.0f);
    }
}

TEST_F(UiMotionTest, PressBumpSwellsTheParentAndSnapsBack) {
    auto& parent = Widget("Play");
    auto& label = engine::CreateUiObject(world, "Label", parent).Object();
    auto& action = label.AddComponent<game::UIActionManager>();
    parent.SetActive(true);
    // The action sits on the label but scales the label's parent, so the whole button swells. It
    // peaks near 1.01 after 7 frames and is back at exactly 1 by the 13th.
    action.DoScale();
    Frames(7);
    EXPECT_NEAR(parent.LocalScale().x, 1.01f, 1e-4f);
    Frames(6);
    EXPECT_EQ(parent.LocalScale(), engine::Vec3::One());
}

// ---- sliding panels --------------------------------------------------------------------------

class SlideInTest : public UiMotionTest {
protected:
    game::UI_SlideIn& Panel(game::SlideType type, float smooth, engine::UiVec2 home = {40, 30}) {
        auto& widget = Widget("Panel", false);
        // The home position is set while the panel is still hidden, because showing moves it away
        // from wherever it stands.
        widget.GetComponent<engine::RectTransform>()->anchoredPosition = home;
        auto& slide = widget.AddComponent<game::UI_SlideIn>();
        slide.slideType = type;
        slide.smooth = smooth;
        return slide;
    }
    engine::UiVec2 At(game::UI_SlideIn& s) { return s.Object().GetComponent<engine::RectTransform>()->anchoredPosition; }
};

TEST_F(SlideInTest, StartsOneScreenLengthAwayInPixels) {
    const struct {
        game::SlideType type;
        engine::UiVec2 start;
    } cases[] = {{game::SlideType::FromBottom, {40, 30 - 720}}, {game::SlideType::FromTop, {40, 30 + 720}},
                 {game::SlideType::FromLeft, {40 - 1080, 30}}, {game::SlideType::FromRight, {40 + 1080, 30}}};
    for (const auto& c : cases) {
        auto& slide = Panel(c.type, 0.3f);
        slide.Object().SetActive(true);
        // Read before any frame is stepped, so the jump to the start is made by showing the panel.
        // From the left that is 40 - 1080 = -1040, with y left alone.
        EXPECT_EQ(At(slide), c.start);
    }
}

TEST_F(SlideInTest, EachFrameCoversTheSameShareOfTheWay) {
    // The share follows 3s² - 2s³ with s held between 0 and 1: for 0.2 it is 0.12 - 0.016 = 0.104,
    // which puts the panel at -1040 + 112.32 = -927.68. A value of 3 acts like 1, and 0 never
    // moves.
    const struct {
        float smooth;
        float share;
    } cases[] = {{0.1f, 0.028f}, {0.2f, 0.104f}, {0.3f, 0.216f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {3.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        auto& slide = Panel(game::SlideType::FromLeft, c.smooth);
        slide.Object().SetActive(true);
        Frames(1);
        EXPECT_NEAR(At(slide).x, (40.0f - 1080.0f) + 1080.0f * c.share, 0.01f) << c.smooth;
        EXPECT_EQ(At(slide).y, 30.0f);
        slide.Object().Destroy();
    }
}

TEST_F(SlideInTest, SlidesWhilePausedAndNeverSnapsHome) {
    auto& slide = Panel(game::SlideType::FromBottom, 0.5f);
    world.SetTimeScale(0.0f);
    slide.Object().SetActive(true);
    Frames(10);
    // Half of what remains is covered each frame, so after ten frames 720 / 1024, about 0.7, is
    // left. The panel only nears its home, so code must not wait for it to be exactly there.
    EXPECT_NEAR(At(slide).y, 30.0f - 720.0f / 1024.0f, 0.01f);
    EXPECT_NE(At(slide).y, 30.0f);
}

TEST_F(SlideInTest, ShowingAgainStartsOneScreenBeyondWhereItStopped) {
    auto& slide = Panel(game::SlideType::FromRight, 0.2f);
    slide.Object().SetActive(true);
    Frames(5);
    const float stopped = At(slide).x;
    slide.Object().SetActive(false);
    Frames(5);
    slide.Object().SetActive(true);
    // The offset is added to the current position, not to home. Five frames at 0.2 leave 0.896 to
    // the fifth of 1080, about 624, so it stops near 664 and starts again near 1744.
    EXPECT_NEAR(At(slide).x, stopped + 1080.0f, 0.01f);
}

TEST_F(SlideInTest, ClosedPanelEasesUpAndComesHomeWhenShownAgain) {
    auto& slide = Panel(game::SlideType::FromTop, 1.0f);
    slide.Object().SetActive(true);
    Frames(1);
    EXPECT_EQ(At(slide), (engine::UiVec2{40, 30}));
    slide.CloseWindow();
    Frames(1);
    // With smooth at 1 a single frame reaches the target. That target is 900 itself, not 900 above
    // the home y of 30.
    EXPECT_EQ(At(slide).y, 1.25f * 720.0f);
    slide.Object().SetActive(false);
    // Showing the panel again also drops the closing target; otherwise the next frame would carry
    // it back up instead of home.
    slide.Object().SetActive(true);
    Frames(1);
    EXPECT_EQ(At(slide), (engine::UiVec2{40, 30}));
}

TEST_F(SlideInTest, ClosedSidePanelLeavesThroughItsOwnEdge) {
    auto& slide = Panel(game::SlideType::FromLeft, 1.0f);
    slide.Object().SetActive(true);
    Frames(1);
    slide.CloseWindow();
    Frames(1);
    // Here the distance does count from home: 40 - 1350 = -1310, a quarter of a screen further out
    // than the opening start of -1040.
    EXPECT_EQ(At(slide).x, 40.0f - 1.25f * 1080.0f);
}

}  // namespace
