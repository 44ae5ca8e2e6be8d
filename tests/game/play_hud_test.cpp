// The play screen's HUD following the level frame by frame (speed, next goal, passengers
// aboard, the clock kept on screen while passengers board) and the first level's one-time hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/first_level_hint.h"
#include "game/level/play_hud.h"
#include "game/level_fixture.h"

namespace {

using game::LevelProgress;
using test::LevelFixture;
using test::Mode;

// Builds the play screen's HUD and hint card onto the fixture's canvas, drives the level through
// its stages and reads the result back from the labels a player would see. StartWithHud does the
// wiring, and StartHinted first marks the Green hint as seen so that the card does not stop the
// clock. Drive then takes the level past the loading cover, after which a test changes the level
// and steps a frame before it reads the text. Two groups of plain tests check the text functions
// without any level.
class PlayHudTest : public LevelFixture {
protected:
    // Both pointers are set by StartWithHud and refer to components on the canvas of the current
    // world. They are stale once that world is reset, until StartWithHud runs again.
    game::PlayHud* hud = nullptr;
    game::FirstLevelHint* hint = nullptr;

    // Level 1 of Green with its hint seen before, so that nothing holds the level still.
    void StartHinted() {
        // Has to be in the store before the level starts. The key belongs to one mode, so it must
        // match the Mode::Green passed below.
        Seed([](engine::KeyValueStore& s) { s.SetInt("Hint.Green", 1); });
        StartWithHud(Mode::Green, 1);
    }
    // Starts the level and adds the HUD and the hint as the play screen's binding does.
    void StartWithHud(Mode mode = Mode::Green, int32_t level = 1) {
        Start(mode, level);
        engine::GameObject& canvas = *Obj("PlayCanvas");
        // The card first: it decides before the HUD in the frame the cover lifts.
        engine::GameObject& card = world->CreateObject("HintPanel", &canvas, false);
        card.AddComponent<engine::RectTransform>();
        hint = &canvas.AddComponent<game::FirstLevelHint>();
        hint->Panel = engine::RefTo(&card);
        hint->LoadingPanel = ui->LoadingPanel;
        // The hint fills one text object per line. The names count from 1, so index 0 becomes
        // HintLine1.
        for (size_t i = 0; i < game::FirstLevelHint::kLineCount; ++i)
            hint->Lines.push_back(engine::RefTo(&Label("HintLine" + std::to_string(i + 1), card)));
        engine::GameObject& panel = world->CreateObject("HudPanel", &canvas);
        panel.AddComponent<engine::RectTransform>();
        // The clock moves out of the driving controls onto the HUD, as on the real screen.
        Obj("TimeText")->SetParent(&panel, false);
        hud = &canvas.AddComponent<game::PlayHud>();
        hud->HudPanel = engine::RefTo(&panel);
        hud->DrivingPanel = ui->PlayPanel;
        // The HUD gives way while one of its covers shows. The hint's card is added to the list
        // further down, which is why the HUD is hidden under the card as well.
        for (const auto& cover : {ui->LoadingPanel, ui->PausePanel, ui->LevelFailPanel, ui->TimeUpPanel,
                                  ui->ExtraTimePanel, ui->LevelCompleteMainPanel, ui->FeedbackPanel})
            hud->Covers.push_back(cover);
        hud->SpeedText = engine::RefTo(&Label("SpeedText", panel));
        hud->GoalText = engine::RefTo(&Label("GoalText", panel));
        hud->PassengersText = engine::RefTo(&Label("PassengersText", panel));

        hud->Covers.push_back(hint->Panel);
        Frames(1);
    }
    engine::Text& Label(const std::string& name, engine::GameObject& parent) {
        engine::GameObject& o = world->CreateObject(name, &parent);
        o.AddComponent<engine::RectTransform>();
        return o.AddComponent<engine::Text>();
    }
    // Past the loading cover, with the hint (if any) dismissed.
    void Drive() {
        // The order matters: the hint makes its decision only once the loading cover is gone, so a
        // frame is stepped before asking whether it shows. The last frame lets the HUD come back
        // after the card is dismissed.
        ASSERT_TRUE(StepUntil([&] { return !Shown("LoadingPanel"); }, 3.0));
        Frames(1);
        if (hint->IsShowing()) hint->OnHintDismissClick();
        Frames(1);
    }
    // Reads the label and not the progress data, so a HUD that stopped updating its text would be
    // noticed.
    std::string Goal() const { return TextOf("GoalText").text; }
    std::string Aboard() const { return TextOf("PassengersText").text; }
};

TEST(PlayHudTexts, GoalAndPassengerLinesReadAsAPlayerExpects) {
    using Goal = LevelProgress::Goal;
    // After the goal come its number and total, the seated and expected passengers at the current
    // stop, then those aboard and the level's total. So {Boarding, 2, 3, 1, 4, 4, 11} reads as
    // stop 2 of 3, boarding 1/4, aboard 4/11.
    const struct {
        LevelProgress progress;
        const char* goal;
        const char* aboard;
    } cases[] = {
        {{Goal::Checkpoint, 1, 2, 0, 0, 0, 6}, "Next: checkpoint 1 of 2", "Aboard 0/6"},
        {{Goal::Stop, 2, 3, 0, 0, 3, 9}, "Next: stop 2 of 3", "Aboard 3/9"},
        {{Goal::Boarding, 2, 3, 1, 4, 4, 11}, "Stop 2 of 3: boarding 1/4", "Aboard 4/11"},
        {{Goal::DropPoint, 0, 0, 0, 0, 9, 9}, "Next: drop point", "Aboard 9/9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::GoalLine(c.progress), c.goal);
        EXPECT_EQ(game::PassengersLine(c.progress), c.aboard);
    }
    // The reading is rounded to the nearest whole number, drops the sign and is capped at three
    // digits: 41.5 shows 42, -12.2 shows 12 and 5000 shows 999.
    const std::pair<float, int32_t> speeds[] = {{0.0f, 0}, {0.4f, 0}, {0.6f, 1}, {41.5f, 42}, {-12.2f, 12}, {5000.0f, 999}};
    for (const auto& [kmh, shown] : speeds) EXPECT_EQ(game::SpeedometerKmh(kmh), shown) << kmh;
}

TEST_F(PlayHudTest, TheSpeedometerReadsTheBusSpeedInKilometresPerHour) {
    definition.stops = {{"Male1"}};
    StartHinted();
    Drive();
    EXPECT_EQ(TextOf("SpeedText").text, "0");
    Bus().SetPositionAndRotation({-100, 0.05f, -100}, engine::Quat::Identity());  // clear of every volume
    for (const float metresPerSecond : {5.0f, 12.5f}) {
        BusBody().SetVelocity(Bus().Forward() * metresPerSecond);
        Frames(1);
        // Taken after the frame, so the label is compared with the speed the bus has then, not the
        // one set before. The check below pins the unit: 5 m/s is 18 km/h and 12.5 m/s is 45, give
        // or take 1.
        const int32_t expected = game::SpeedometerKmh(game::PlayHud::BusSpeedKmh());
        EXPECT_NEAR(expected, metresPerSecond * 3.6f, 1.0f);
        EXPECT_EQ(TextOf("SpeedText").text, std::to_string(expected));
    }
    BusBody().SetVelocity(Bus().Forward() * -4.0f);  // backing up reads as a speed too
    Frames(1);
    EXPECT_EQ(TextOf("SpeedText").text, std::to_string(game::SpeedometerKmh(game::PlayHud::BusSpeedKmh())));
    // 4 m/s backwards is 14.4 km/h, and the label must show it without a minus sign.
    EXPECT_NEAR(std::stoi(TextOf("SpeedText").text), 14.4f, 1.0f);
}

// Checkpoint, stop, boarding passenger by passenger, the next stop, the drop point: the goal line
// and the passengers aboard follow, and the clock stays on screen while the controls are hidden.
TEST_F(PlayHudTest, TheProgressFollowsTheLevelAndTheClockStaysWhilePassengersBoard) {
    // Two passengers at the first stop and one at the second make the total of 3 in every "Aboard"
    // line below, while the boarding count covers the current stop only.
    definition.stops = {{"Male1", "Female1"}, {"Male2"}};
    definition.checkpointsBeforeFirstStop = 2;
    StartHinted();
    Drive();
    EXPECT_EQ(Goal(), "Next: checkpoint 1 of 2");
    EXPECT_EQ(Aboard(), "Aboard 0/3");
    PlaceBusAt("CP1");
    Frames(2);
    EXPECT_EQ(Goal(), "Next: checkpoint 2 of 2");
    PlaceBusAt("CP2");
    Frames(2);
    EXPECT_EQ(Goal(), "Next: stop 1 of 2");

    PlaceBusAt("Stop1");
    ASSERT_TRUE(StepUntil([&] { return gameplay->IsAtStop(); }, 1.0));
    Frames(1);
    EXPECT_FALSE(Shown("PlayPanel")) << "the driving controls hide at a stop";
    EXPECT_TRUE(Shown("HudPanel"));
    EXPECT_TRUE(Shown("TimeText")) << "the clock stays readable while passengers board";
    EXPECT_EQ(Goal(), "Stop 1 of 2: boarding 0/2");
    // Kept to prove later that time ran on during boarding: a label that is visible but frozen
    // would pass the Shown checks.
    const std::string clockAtArrival = TextOf("TimeText").text;
    ASSERT_TRUE(ButtonOf("OpenGateButton").Click());
    ASSERT_TRUE(StepUntil([&] { return gameplay->PassengersSitCount == 1; }, 30.0));
    Frames(1);
    EXPECT_EQ(Goal(), "Stop 1 of 2: boarding 1/2");
    EXPECT_EQ(Aboard(), "Aboard 1/3");
    EXPECT_NE(TextOf("TimeText").text, clockAtArrival) << "the clock runs on during the boarding";
    EXPECT_TRUE(Shown("TimeText"));
    ASSERT_TRUE(StepUntil([&] { return !gameplay->IsAtStop(); }, 30.0));
    Frames(1);
    EXPECT_TRUE(Shown("PlayPanel"));
    EXPECT_EQ(Goal(), "Next: stop 2 of 2");
    EXPECT_EQ(Aboard(), "Aboard 2/3");

    // The index counts from 0, so this serves the stop that the goal line calls 2. Its one
    // passenger brings the count to 3/3.
    ServeStop(1);
    Frames(1);
    EXPECT_EQ(Goal(), "Next: drop point");
    EXPECT_EQ(Aboard(), "Aboard 3/3");
}

TEST_F(PlayHudTest, TheHudHidesBehindTheLoadingCoverAndThePausePanel) {
    StartHinted();
    EXPECT_TRUE(Shown("LoadingPanel"));
    EXPECT_FALSE(Shown("HudPanel"));
    Drive();
    EXPECT_TRUE(Shown("HudPanel"));
    ui->OnPauseClick();
    Frames(1);
    EXPECT_FALSE(Shown("HudPanel"));
    // The HUD was already hidden one frame after the click, while the panel itself may take up to
    // 3 seconds to appear. Resume is clicked only once it is up.
    ASSERT_TRUE(StepUntil([&] { return Shown("PausePanel"); }, 3.0));
    ui->OnResumeClick();
    Frames(1);
    EXPECT_TRUE(Shown("HudPanel"));
}

// The hint: on level 1 of a mode, once per store and mode, holding the level still until dismissed.
TEST_F(PlayHudTest, TheFirstLevelShowsTheHintOnceAndItsButtonDismissesIt) {
    // Nothing is seeded here, so the store has no record of the hint and the card is due.
    StartWithHud(Mode::Green, 1);
    EXPECT_FALSE(hint->IsShowing()) << "not behind the loading cover";
    ASSERT_TRUE(StepUntil([&] { return !Shown("LoadingPanel"); }, 3.0));
    Frames(1);
    ASSERT_TRUE(hint->IsShowing());
    // The key is written when the card appears, not when it is dismissed, so leaving the game
    // under the card still counts as having seen it.
    EXPECT_EQ(StoredInt("Hint.Green"), 1) << "remembered at once";
    EXPECT_EQ(world->TimeScale(), 0.0f) << "the level holds still under the card";
    EXPECT_FALSE(Shown("HudPanel"));
    for (const auto& line : hint->Lines) EXPECT_FALSE(line->text.empty()) << line->Object().Name();
    EXPECT_NE(hint->Lines[0]->text.find("wheel"), std::string::npos) << "the stored default: the steering wheel";
    const std::string clock = TextOf("TimeText").text;
    // Frames go on being stepped, but with a time scale of 0 the clock must not move.
    Seconds(3.0);
    EXPECT_EQ(TextOf("TimeText").text, clock);

    // A pause over the card and its resume leave the level still while the card shows.
    ui->OnPauseClick();
    ASSERT_TRUE(StepUntil([&] { return Shown("PausePanel"); }, 3.0));
    ui->OnResumeClick();
    // Resuming must not set the level going while the card is up, so the time scale is read only
    // after the hint has had frames to react.
    Frames(2);
    EXPECT_TRUE(hint->IsShowing());
    EXPECT_EQ(world->TimeScale(), 0.0f);

    hint->OnHintDismissClick();
    EXPECT_FALSE(hint->IsShowing());
    EXPECT_EQ(world->TimeScale(), 1.0f);
    Seconds(1.5);
    EXPECT_NE(TextOf("TimeText").text, clock) << "the clock runs once the card is gone";
    EXPECT_TRUE(Shown("HudPanel"));

    // Replayed in the same run: no card.
    ui->OnPauseClick();
    ASSERT_TRUE(StepUntil([&] { return Shown("PausePanel"); }, 3.0));
    // The world is shut down and released before the store. What was saved outlives both, so the
    // next StartWithHud finds the hint marked as seen.
    world->Shutdown();
    world.reset();
    store.reset();
    StartWithHud(Mode::Green, 1);
    Seconds(3.0);
    EXPECT_FALSE(hint->IsShowing()) << "a new run on the same store shows it no more";
    EXPECT_EQ(world->TimeScale(), 1.0f);
}

TEST_F(PlayHudTest, TheHintIsPerModeAndOnlyOnTheFirstLevel) {
    // The rows share one store, so their order is part of the test. Snow level 2 runs first to
    // show that it does not use up the hint for Snow level 1, and the second City row expects no
    // card only because the first one showed it.
    const struct {
        Mode mode;
        int32_t level;
        const char* key;
        bool shown;
    } cases[] = {
        {Mode::Snow, 2, "Hint.Snow", false},
        {Mode::Snow, 1, "Hint.Snow", true},
        {Mode::City, 1, "Hint.City", true},
        {Mode::City, 1, "Hint.City", false},  // the same store: seen already
        {Mode::Green, 3, "Hint.Green", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " level " + std::to_string(c.level));
        // The first row has no world to close. Each later one closes the level before it but keeps
        // the saved keys.
        if (world) {
            world->Shutdown();
            world.reset();
            store.reset();
        }
        StartWithHud(c.mode, c.level);
        Seconds(3.0);
        EXPECT_EQ(hint->IsShowing(), c.shown);
        if (c.level != 1) {
            // The default of -1 tells a key that was never written from one stored as 0.
            EXPECT_EQ(StoredInt(c.key, -1), -1) << "a later level leaves the key alone";
        }
    }
}

TEST(FirstLevelHintLines, TheLinesFollowTheControlsTheKeysAndTheMode) {
    const std::vector<std::string> keys = {"W", "A", "S", "D", "E"};
    using game::FirstLevelHint;
    using game::LevelMode;
    EXPECT_NE(FirstLevelHint::HintLines(LevelMode::Green, 0, keys)[0].find("\u25C0 \u25B6"), std::string::npos);
    EXPECT_NE(FirstLevelHint::HintLines(LevelMode::Green, 1, keys)[0].find("wheel"), std::string::npos);
    EXPECT_NE(FirstLevelHint::HintLines(LevelMode::Green, 2, keys)[0].find("Tilt"), std::string::npos);
    // 0, 1 and 2 select the arrows, the wheel and tilting. A value outside that range, such as 7,
    // falls back to the wheel.
    EXPECT_NE(FirstLevelHint::HintLines(LevelMode::Green, 7, keys)[0].find("wheel"), std::string::npos);
    // The keys are passed in the order up, left, down, right, door. The first four are listed as
    // driving keys and the fifth is named for the door.
    EXPECT_EQ(FirstLevelHint::HintLines(LevelMode::Snow, 1, {"Up", "Left", "Down", "Right", "Space"})[1],
              "Keys: Up Left Down Right to drive, Space opens the door");
    for (LevelMode mode : {LevelMode::Green, LevelMode::Snow, LevelMode::City}) {
        const auto lines = FirstLevelHint::HintLines(mode, 1, keys);
        // The card has exactly kLineCount text objects, so each mode must supply that many lines.
        EXPECT_EQ(lines.size(), FirstLevelHint::kLineCount);
        bool stop = false;
        // The line that explains stops may stand at any index, so all of them are searched.
        for (const auto& line : lines) stop = stop || line.find("OPEN DOOR") != std::string::npos;
        EXPECT_TRUE(stop) << "how a stop works";
    }
    EXPECT_NE(FirstLevelHint::HintLines(LevelMode::City, 1, keys)[4].find("traffic"), std::string::npos);
}

}  // namespace
