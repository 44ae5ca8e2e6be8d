// The play screen's driving widgets for the stored control settings, its driving buttons, and
// the binding of every button by the handler it calls.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_find.h"
#include "game/level_fixture.h"

namespace {

using test::LevelFixture;

// Fixture for the control layout, the driving buttons and the button bindings. Layout tests
// compare each widget with the scene's own position or with the reference object it should have
// moved to.
class PlaySettingsTest : public LevelFixture {
protected:
    // The layout test walks this whole list in each case, so a widget that a case does not mention
    // is checked to have stayed in place.
    const std::vector<std::string> widgets = {"Gas", "Brake", "RightButton", "LeftButton", "Steering", "Gear"};
    engine::RectTransform& Rect(const std::string& name) { return *Obj(name)->GetComponent<engine::RectTransform>(); }
    // Where each widget's pivot is on the canvas.
    std::map<std::string, engine::UiVec2> Pivots() {
        std::map<std::string, engine::UiVec2> out;
        for (const auto& w : widgets) out[w] = Rect(w).PivotPosition();
        return out;
    }
    // The scene's left-hand layout as built, before any setting moved it.
    std::map<std::string, engine::UiVec2> SceneLayout() {
        // These are anchored positions measured from an anchor at (0, 0). They repeat the numbers
        // of the scene the fixture builds, so the two must change together.
        std::map<std::string, engine::UiVec2> out = {{"Gas", {300, 150}},      {"Brake", {150, 150}},
                                                     {"RightButton", {400, 300}}, {"LeftButton", {250, 300}},
                                                     {"Steering", {200, 350}},  {"Gear", {100, 500}}};
        return out;
    }
};

TEST_F(PlaySettingsTest, ControlTypeAndSideDecideWhichWidgetsMoveToWhichReference) {
    using Moves = std::map<std::string, std::string>;  // widget -> reference
    // Side 1 moves gas, brake and gear for types 0 to 2, plus the two direction buttons for type 0
    // or the steering wheel for type 1. Side 0 moves only the brake, and only for type 2. A type
    // of 3 or -1, or a side of 2, moves nothing.
    const struct {
        // Optional, because a key that was never stored is a different case from a stored 0.
        std::optional<int> type, side;
        Moves moves;
        bool logsRightControl;
    } cases[] = {
        {std::nullopt, std::nullopt, {}, false},  // nothing stored: steering wheel, left
        {0, 0, {}, false},
        {0, 1,
         {{"Gas", "GasRight"}, {"Brake", "BrakeRight"}, {"RightButton", "RightButtonRight"},
          {"LeftButton", "LeftButtonRight"}, {"Gear", "GearRight"}},
         false},
        {1, 0, {}, false},
        {1, 1, {{"Gas", "GasRight"}, {"Brake", "BrakeRight"}, {"Gear", "GearRight"}, {"Steering", "SteeringRight"}}, true},
        {2, 0, {{"Brake", "BrakeTiltLeft"}}, false},
        {2, 1, {{"Gas", "GasRight"}, {"Brake", "BrakeTiltRight"}, {"Gear", "GearRight"}}, false},
        {3, 1, {}, false},
        {1, 2, {}, false},
        {-1, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type.value_or(-9)) + "/" + std::to_string(c.side.value_or(-9)));
        Seed([&](engine::KeyValueStore& s) {
            // Emptied first, so that the case with nothing stored really finds neither key.
            s.DeleteAll();
            if (c.type) s.SetInt("ControlType", *c.type);
            if (c.side) s.SetInt("ControlSide", *c.side);
        });
        // The capture has to exist before Start, since the line it looks for is logged while the
        // level starts.
        engine::LogCapture log(true);
        Start();
        EXPECT_EQ(log.Contains("RightControl"), c.logsRightControl);
        const auto layout = SceneLayout();
        for (const auto& w : widgets) {
            SCOPED_TRACE(w);
            engine::RectTransform& rect = Rect(w);
            auto moved = c.moves.find(w);
            if (moved == c.moves.end()) {
                // An unmoved widget must match exactly, anchors included, because nothing should
                // have written to it.
                EXPECT_EQ(rect.anchoredPosition, layout.at(w));
                EXPECT_EQ(rect.anchorMin, (engine::UiVec2{0, 0}));
                continue;
            }
            const engine::RectTransform& reference = Rect(moved->second);
            // Anchors and pivot are taken over unchanged and compared exactly. The canvas position
            // is calculated from them, so it gets a small tolerance.
            EXPECT_EQ(rect.anchorMin, reference.anchorMin);
            EXPECT_EQ(rect.anchorMax, reference.anchorMax);
            EXPECT_EQ(rect.pivot, reference.pivot);
            EXPECT_NEAR(rect.PivotPosition().x, reference.PivotPosition().x, 1e-3f);
            EXPECT_NEAR(rect.PivotPosition().y, reference.PivotPosition().y, 1e-3f);
        }
        world.reset();
        store.reset();
    }
}

TEST_F(PlaySettingsTest, HeadlightsTogglePerPressAndStartOffOnEveryLoad) {
    Start();
    const size_t voices = Voices();
    ASSERT_TRUE(ButtonOf("HeadlightsButton").Click());
    EXPECT_TRUE(ui->IsHeadlightsOn);
    EXPECT_TRUE(Bus().Find("Headlights")->ActiveSelf());
    EXPECT_TRUE(Shown("HeadlightButtonGlow"));
    ASSERT_TRUE(ButtonOf("HeadlightsButton").Click());
    EXPECT_FALSE(ui->IsHeadlightsOn);
    EXPECT_FALSE(Bus().Find("Headlights")->ActiveSelf());
    EXPECT_FALSE(Shown("HeadlightButtonGlow"));
    EXPECT_EQ(Voices(), voices + 2);
    // The two clicks left the lights off. This third toggle turns them on, so finding them off
    // after the load proves a reset and not a leftover state.
    ui->OnHeadlightsOnOff();
    world->LoadScene("GamePlay");
    // The scene is loaded at the end of the first frame and started in the second.
    Frames(2);
    Refresh();
    EXPECT_FALSE(ui->IsHeadlightsOn);
    // One press must light the new bus. Had the flag survived the load as on, this press would
    // switch the lights off instead.
    ui->OnHeadlightsOnOff();
    EXPECT_TRUE(Bus().Find("Headlights")->ActiveSelf());
}

TEST_F(PlaySettingsTest, EveryButtonIsFoundByTheHandlerItCallsWithItsArgument) {
    Start();
    // The handler name alone is not enough: the Yes and No buttons share one handler and are told
    // apart only by the argument.
    const struct {
        const char* handler;
        const char* argument;
        const char* object;
    } cases[] = {{"OnPauseClick", "", "PauseButton"},
                 {"OnResumeClick", "", "ResumeButton"},
                 {"OnOpenBusDoorClick", "", "OpenGateButton"},
                 {"OnETYesNoButtonClick", "Yes", "ETYesButton"},
                 {"OnETYesNoButtonClick", "No", "ETNoButton"},
                 {"OnDoubleRewardClick", "", "DoubleRewardButton"},
                 {"OnCloseDoubleRewardPanel", "", "CloseDoubleRewardButton"},
                 {"OnNextLevel", "", "NextLevelButton"},
                 {"OnReplay", "", "FailReplayButton"},
                 {"OnHomeClick", "", "PauseHomeButton"},
                 {"OnHeadlightsOnOff", "", "HeadlightsButton"},
                 {"OnChangeCameraClick", "", "CameraButton"},
                 {"RateUs", "", "RateUsButton"},
                 {"CloseFeedbackPanel", "", "CloseFeedbackButton"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        engine::Button* found = engine::FindButtonByHandler(*world, c.handler, c.argument, true);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Object().Name(), c.object);
    }
    // Started only now, so the single line counted below comes from the refused binding and not
    // from the level's start.
    engine::LogCapture log;
    engine::Button& spare = world->CreateObject("Spare").AddComponent<engine::Button>();
    // An unknown handler name is refused as a whole: the result is false, the button gets no click
    // entry, and one line is logged.
    EXPECT_FALSE(game::BindPlayButton(spare, *ui, "OnFlyClick"));
    EXPECT_TRUE(spare.ClickEntries().empty());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PlaySettingsTest, AButtonClickedAfterItsScreenIsGoneDoesNothing) {
    Start();
    engine::Button& spare = world->CreateObject("Spare").AddComponent<engine::Button>();
    // The button has to outlive the play screen. Carried over to the next scene, it keeps an entry
    // whose screen is gone.
    world->DontDestroyOnLoad(spare.Object());
    ASSERT_TRUE(game::BindPlayButton(spare, *ui, "OnPauseClick"));
    world->LoadScene("MainMenu");
    Frames(1);
    EXPECT_TRUE(spare.Click());  // runs its entry, which finds no screen
    // A pause would have set the time scale to 0, so 1 shows that the click did not reach it.
    EXPECT_EQ(world->TimeScale(), 1.0f);
}

}  // namespace

namespace {

TEST_F(PlaySettingsTest, TheBusStartsInDriveAndTheEngagedGearGlows) {
    // Set before Start, because the bus is built there and the test needs its CarController.
    definition.carControllers = true;
    Start();
    Frames(1);
    vehicle::CarController& car = *Bus().GetComponent<vehicle::CarController>();
    EXPECT_EQ(car.Selector(), vehicle::GearSelector::Drive);
    const struct {
        vehicle::GearSelector gear;
        const char* lit;
    } cases[] = {{vehicle::GearSelector::Drive, "DGlow"},
                 {vehicle::GearSelector::Reverse, "RGlow"},
                 {vehicle::GearSelector::Neutral, "NGlow"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lit);
        car.SetGearSelector(c.gear);
        // Setting the selector does not light anything by itself here; a frame is stepped so that
        // the screen can follow the new gear.
        Frames(1);
        // All three glows are checked, so the one lit by the previous gear must also have gone
        // out. The std::string makes this a comparison of text, not of pointers.
        for (const char* glow : {"DGlow", "NGlow", "RGlow"}) EXPECT_EQ(Shown(glow), std::string(glow) == c.lit) << glow;
    }
}

}  // namespace
