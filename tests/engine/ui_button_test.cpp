/*
 * Drives pointer input through a world and checks which button events come out. The fixture puts a
 * button on a canvas, gives the world an input state and a UiInput component, and has the button's
 * handlers append to one list of strings, so a test can compare both which events came and in what
 * order. The table of tap cases covers hit testing with a single tap; the later tests mainly play
 * presses frame by frame: feed the input, step the world, look at the list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_find.h"
#include "engine/ui/ui_hit_test.h"
#include "engine/ui/ui_input.h"
#include "ui_fixture.h"

namespace {

using engine::InputState;
using engine::UiVec2;

// A 200×100 button in the middle of a 1920×1080 window: pixels (860, 490) to (1060, 590).
class UiButtonTest : public test::UiFixture {
public:
    InputState input;
    engine::Image& face = Box("Play", {0, 0}, {200, 100});
    engine::Button& button = face.Object().AddComponent<engine::Button>();
    std::vector<std::string> events;

    static constexpr UiVec2 kInside{960, 540};
    static constexpr UiVec2 kOutside{1200, 540};

    UiButtonTest() {
        world.ProvideService(&input);
        world.CreateObject("EventSystem").AddComponent<engine::UiInput>();
        Record(button, "play");
    }
    // Buttons still held release into `events` as the world shuts down: do it while it exists.
    ~UiButtonTest() override { world.Shutdown(); }
    // Handlers run long after this call, so name is copied into each of them; a captured reference
    // could outlive the caller's string.
    void Record(engine::Button& b, const std::string& name) {
        b.AddPress([this, name] { events.push_back(name + " press"); });
        b.AddRelease([this, name] { events.push_back(name + " release"); });
        b.AddClick([this, name] { events.push_back(name + " click"); });
    }
    // One frame: the window layer's events, then the world's step.
    void Frame(const std::function<void()>& windowEvents) {
        // BeginFrame comes first and Step last, so the step sees the input that the callback has
        // just fed in.
        input.BeginFrame();
        windowEvents();
        world.Step(test::kFrame);
    }
    size_t Clicks() const { return static_cast<size_t>(std::count(events.begin(), events.end(), "play click")); }
};

// Each case sets up a fresh fixture, then taps once.
struct TapCase {
    // Also used as the test's name, so it may hold only letters, digits and underscores and must
    // be unique in the table.
    const char* name;
    // Empty when the plain fixture will do; it is then skipped, as calling an empty std::function
    // throws.
    std::function<void(UiButtonTest&)> setUp;
    UiVec2 at;
    bool clicks;
};
// GoogleTest finds this by overload lookup and prints the name in failures instead of the struct's
// raw bytes.
void PrintTo(const TapCase& c, std::ostream* out) { *out << c.name; }

class UiButtonTapTest : public UiButtonTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(UiButtonTapTest, ClicksOnlyWhenTheButtonIsTheTopmostTarget) {
    const TapCase& c = GetParam();
    if (c.setUp) c.setUp(*this);
    const bool taken = engine::Tap(world, c.at);
    // Tap reports whether the tap was taken, and the recorded clicks must tell the same story.
    EXPECT_EQ(taken, c.clicks);
    EXPECT_EQ(Clicks(), c.clicks ? 1u : 0u);
}

// The button spans x 860 to 1060, and box offsets are from the centre (960, 540). A 200 wide cover
// at 50 spans 910 to 1110 and hides x 1000; at 150 it spans 1010 to 1210 and leaves x 900 free.
// The corner (860, 490) still belongs to the button.
const TapCase kTapCases[] = {
    {"Inside", nullptr, {960, 540}, true},
    {"OnTheEdge", nullptr, {860, 490}, true},
    {"Outside", nullptr, {1061, 540}, false},
    {"CoveredByALaterImage", [](UiButtonTest& t) { t.Box("cover", {50, 0}, {200, 200}); }, {1000, 540}, false},
    {"BesideTheCover", [](UiButtonTest& t) { t.Box("cover", {150, 0}, {200, 200}); }, {900, 540}, true},
    {"CoverThatIsNoRaycastTarget",
     [](UiButtonTest& t) { t.Box("glow", {0, 0}, {400, 400}).raycastTarget = false; }, {960, 540}, true},
    {"UnderAnEarlierImage",
     [](UiButtonTest& t) {
         t.Box("background", {0, 0}, {800, 800});
         // Moving the button out and back makes it the canvas's last child, drawn after the background.
         t.face.Object().SetParent(nullptr);
         t.face.Object().SetParent(&t.canvas->Object());
     },
     {960, 540}, true},
    {"OnItsChildLabel",
     [](UiButtonTest& t) { t.Box("label", {0, 0}, {80, 40}, &t.face.Object()); }, {960, 540}, true},
    {"Hidden", [](UiButtonTest& t) { t.face.Object().SetActive(false); }, {960, 540}, false},
    {"CanvasHidden", [](UiButtonTest& t) { t.canvas->Object().SetActive(false); }, {960, 540}, false},
    {"NotInteractable", [](UiButtonTest& t) { t.button.SetInteractable(false); }, {960, 540}, false},
    {"ButtonDisabled", [](UiButtonTest& t) { t.button.SetEnabled(false); }, {960, 540}, false},
    {"GraphicDisabled", [](UiButtonTest& t) { t.face.SetEnabled(false); }, {960, 540}, false},
    {"ScaledToNothing", [](UiButtonTest& t) { t.face.Object().SetLocalScale({0, 0, 1}); }, {960, 540}, false},
    {"CoveredByAHigherCanvas",
     [](UiButtonTest& t) {
         auto& popup = engine::CreateCanvas(t.world, "Popup");
         // Decides over creation order: this canvas and the Backdrop below are both made after the
         // button's, yet one goes above it and one beneath.
         popup.sortOrder = 1;
         t.Box("dim", {0, 0}, {1920, 1080}, &popup.Object(), {0, 0, 0, 0.5f});
     },
     {960, 540}, false},
    {"OverALowerCanvas",
     [](UiButtonTest& t) {
         auto& back = engine::CreateCanvas(t.world, "Backdrop");
         back.sortOrder = -1;
         t.Box("photo", {0, 0}, {1920, 1080}, &back.Object());
     },
     {960, 540}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, UiButtonTapTest, ::testing::ValuesIn(kTapCases),
                         [](const ::testing::TestParamInfo<TapCase>& tap) { return tap.param.name; });

TEST_F(UiButtonTest, PressDragOffAndReleaseGivesNoClick) {
    Frame([&] { input.PointerDown(InputState::kMousePointer, 960, 540); });
    EXPECT_TRUE(button.IsPressed());
    Frame([&] { input.PointerMove(InputState::kMousePointer, 1200, 540); });
    Frame([&] { input.PointerUp(InputState::kMousePointer, 1200, 540); });
    EXPECT_EQ(events, (std::vector<std::string>{"play press", "play release"}));
    EXPECT_FALSE(button.IsPressed());
}

TEST_F(UiButtonTest, LosingWindowFocusWhileHeldGivesNoClick) {
    Frame([&] { input.PointerDown(InputState::kMousePointer, 960, 540); });
    // The pointer was last seen over the button, so its position cannot be enough for a click: the
    // hold has to end through a real pointer up.
    Frame([&] { input.ReleaseAll(); });
    EXPECT_EQ(events, (std::vector<std::string>{"play press", "play release"}));
    EXPECT_FALSE(button.IsPressed());
}

TEST_F(UiButtonTest, DraggingBackOnBeforeReleaseClicks) {
    Frame([&] { input.PointerDown(InputState::kMousePointer, 960, 540); });
    Frame([&] { input.PointerMove(InputState::kMousePointer, 1200, 540); });
    // Leaving does not cancel the hold. What counts is the place of the release, and coming back
    // gives no second press.
    Frame([&] { input.PointerMove(InputState::kMousePointer, 950, 530); });
    Frame([&] { input.PointerUp(InputState::kMousePointer, 950, 530); });
    EXPECT_EQ(events, (std::vector<std::string>{"play press", "play release", "play click"}));
}

TEST_F(UiButtonTest, ReleasingOverAnotherButtonClicksNeither) {
    auto& other = Box("Other", {300, 0}, {200, 100}).Object().AddComponent<engine::Button>();
    Record(other, "other");
    Frame([&] { input.PointerDown(0, 960, 540); });
    // Other is centred at 960 + 300 = 1260, so the release lands in its middle. It saw no press,
    // so it gets no event.
    Frame([&] { input.PointerUp(0, 1260, 540); });
    EXPECT_EQ(events, (std::vector<std::string>{"play press", "play release"}));
}

TEST_F(UiButtonTest, TouchesHoldButtonsIndependently) {
    auto& brake = Box("Brake", {-600, 0}, {200, 100}).Object().AddComponent<engine::Button>();
    Record(brake, "brake");
    // Brake sits at 960 - 600 = 360. Both pointers go down in one frame, and each is tracked by
    // its id, so lifting pointer 1 leaves play held by pointer 0.
    Frame([&] {
        input.PointerDown(0, 960, 540);
        input.PointerDown(1, 360, 540);
    });
    EXPECT_TRUE(button.IsPressed());
    EXPECT_TRUE(brake.IsPressed());
    Frame([&] { input.PointerUp(1, 360, 540); });
    EXPECT_TRUE(button.IsPressed());
    EXPECT_FALSE(brake.IsPressed());
    Frame([&] { input.PointerUp(0, 960, 540); });
    EXPECT_EQ(events, (std::vector<std::string>{"play press", "brake press", "brake release", "brake click",
                                                "play release", "play click"}));
}

TEST_F(UiButtonTest, AQuickTapWithinOneFrameClicks) {
    Frame([&] {
        // At the end of the frame the pointer is up again, so looking at its state alone would
        // miss the tap.
        input.PointerDown(InputState::kMousePointer, 960, 540);
        input.PointerUp(InputState::kMousePointer, 960, 540);
    });
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(UiButtonTest, HidingAHeldButtonReleasesItWithoutAClick) {
    Frame([&] { input.PointerDown(0, 960, 540); });
    // The release must come at once, before another world step. Showing the button again does not
    // resume the hold, so the later pointer up adds nothing.
    face.Object().SetActive(false);
    EXPECT_EQ(events, (std::vector<std::string>{"play press", "play release"}));
    face.Object().SetActive(true);
    Frame([&] { input.PointerUp(0, 960, 540); });
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(UiButtonTest, PressesEndWithoutClicksWhenTheUiInputGoesAway) {
    Frame([&] { input.PointerDown(0, 960, 540); });
    // Disabling UiInput has to end the presses at once, without waiting for a step or for the
    // pointer to go up.
    world.FindComponent<engine::UiInput>()->SetEnabled(false);
    EXPECT_EQ(events, (std::vector<std::string>{"play press", "play release"}));
    EXPECT_FALSE(button.IsPressed());
    Frame([&] { input.PointerUp(0, 960, 540); });
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(UiButtonTest, TintShowsTheState) {
    // The button's image is the one graphic drawn, so vertex 0 belongs to it and carries its tint.
    auto drawnRed = [&] { return static_cast<int>(DrawAll().vertices.at(0).r); };
    EXPECT_EQ(drawnRed(), 255);
    Frame([&] { input.PointerDown(0, 960, 540); });
    EXPECT_EQ(drawnRed(), engine::ChannelByte(button.pressedTint.r));
    Frame([&] { input.PointerUp(0, 960, 540); });
    EXPECT_EQ(drawnRed(), 255);
    button.SetInteractable(false);
    EXPECT_EQ(DrawAll().vertices.at(0).a, engine::ChannelByte(button.disabledTint.a));
}

TEST_F(UiButtonTest, UiInputTellsWhichPointersTheUiOwns) {
    const auto* ui = world.FindComponent<engine::UiInput>();
    Frame([&] {
        input.PointerDown(0, 960, 540);
        input.PointerDown(1, 100, 100);
    });
    EXPECT_TRUE(ui->IsPointerOverUi(0));
    EXPECT_FALSE(ui->IsPointerOverUi(1));
    EXPECT_TRUE(engine::IsPointOverUi(world, kInside));
    EXPECT_FALSE(engine::IsPointOverUi(world, kOutside));
}

TEST_F(UiButtonTest, ScriptsFindButtonsByHandlerAndName) {
    auto& green = Box("ModeGreen", {0, 200}, {200, 100}).Object().AddComponent<engine::Button>();
    auto& snow = Box("ModeSnow", {0, -200}, {200, 100}).Object().AddComponent<engine::Button>();
    int chosen = -1;
    // Both buttons share a handler name, and the bound argument tells them apart.
    green.AddClick("OnModesTypeClick", "0", [&] { chosen = 0; });
    snow.AddClick("OnModesTypeClick", "1", [&] { chosen = 1; });

    EXPECT_EQ(engine::FindButtonByHandler(world, "OnModesTypeClick", "1"), &snow);
    EXPECT_EQ(engine::FindButtonByHandler(world, "OnModesTypeClick", "0"), &green);
    EXPECT_EQ(engine::FindButtonByHandler(world, "OnModesTypeClick", "2"), nullptr);
    EXPECT_EQ(engine::FindButtonByName(world, "ModeSnow"), &snow);
    EXPECT_EQ(engine::FindButtonByName(world, "Canvas"), nullptr);  // no button on it

    ASSERT_TRUE(engine::TapCenter(world, *snow.Object().GetComponent<engine::RectTransform>()));
    EXPECT_EQ(chosen, 1);

    snow.Object().SetActive(false);
    EXPECT_EQ(engine::FindButtonByHandler(world, "OnModesTypeClick", "1"), nullptr);
    EXPECT_EQ(engine::FindButtonByHandler(world, "OnModesTypeClick", "1", /*includeInactive=*/true), &snow);
    EXPECT_FALSE(snow.Click());
}

TEST_F(UiButtonTest, HandlersMayChangeTheButtonWhileTheyRun) {
    button.AddClick([&] {
        // Clears the handlers while one of them is being called. The fixture's own click handler
        // was added first, so this click is already recorded; the second tap finds the button
        // hidden.
        button.ClearHandlers();
        face.Object().SetActive(false);
    });
    EXPECT_TRUE(engine::Tap(world, kInside));
    EXPECT_EQ(Clicks(), 1u);
    EXPECT_FALSE(engine::Tap(world, kInside));
}

}  // namespace
