// Mode and level selection of the main menu: the level buttons and totals drawn from the stored
// statuses, the preselected level of each mode, the menu's loading screen and the hand-over of
// the chosen level to the play scene.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_find.h"
#include "game/state/game_manager.h"
#include "main_menu_fixture.h"

namespace {

using test::MainMenuFixture;

// The level-name prefixes of the catalogue, in mode order.
const char* const kPrefixes[] = {"Level", "OffLevel", "CityLevel"};

class MainMenuLevelsTest : public MainMenuFixture {
protected:
    // What the play scene found in the game state when it was built.
    struct Handover {
        bool green = false, snow = false, city = false;
        int level = 0;  // Id of the selected level of the flagged mode
        bool busSelected = false;
    };
    // One entry for each build of the play scene, in order. A test that opens several games has to
    // clear it between them, since the size is used to prove that a single load took place.
    std::vector<Handover> handovers;

    // Stores the statuses a played game leaves: levels 1..unlocked of `mode` open, 1..completed done.
    void SeedProgress(int mode, int unlocked, int completed) {
        Seed([&](engine::KeyValueStore& s) {
            // The key is prefix, 1-based number and suffix, so level 2 of mode 1 is
            // "OffLevel2IsLocked". Levels above the given counts are not written here and rely on
            // the defaults the fresh-game test shows: level 1 open, the others locked.
            for (int i = 1; i <= unlocked; ++i) s.SetInt(kPrefixes[mode] + std::to_string(i) + "IsLocked", 0);
            for (int i = 1; i <= completed; ++i) s.SetInt(kPrefixes[mode] + std::to_string(i) + "IsCompleted", 1);
        });
    }

    // Opens the menu and registers a play scene whose builder only records. The state is read
    // inside the builder because that is the moment at which a play scene depends on it; reading
    // it after the load could hide a value that was set too late.
    game::MainMenu& Open() {
        game::MainMenu& m = OpenMenu();
        world->RegisterScene(game::MainMenu::kPlaySceneName, [this](engine::World&) {
            ++playSceneBuilds;
            game::GameManager& g = Game();
            Handover h{g.IsGreenMode, g.IsSnowMode, g.IsCityMode, 0, g.SelectedBus() != nullptr};
            // Takes the first flag set, in mode order. Should two flags be set by mistake, the
            // level alone would not tell, which is why the three flags are recorded beside it.
            const game::LevelItem* item = g.IsGreenMode  ? g.SelectedGreenLevel()
                                          : g.IsSnowMode ? g.SelectedSnowLevel()
                                          : g.IsCityMode ? g.SelectedCityLevel()
                                                         : nullptr;
            // Level ids start at 1, so 0 stands for no flagged mode or no selected level and
            // cannot be mistaken for a real one.
            h.level = item ? item->Id : 0;
            handovers.push_back(h);
        });
        m.CheckLevelsStatus();  // as the menu's creation does
        return m;
    }

    // Hands back the menu's own vector by reference, so a test sees changes made after the call.
    // The menu must be open, and a mode other than 0 or 1 is taken as city.
    std::vector<engine::Ref<engine::GameObject>>& Buttons(int mode) {
        return mode == 0 ? menu->GreenLevels : (mode == 1 ? menu->SnowLevels : menu->CityLevels);
    }
    engine::Ref<engine::GameObject>& Panel(int mode) {
        return mode == 0 ? menu->GreenLevelsPanel : (mode == 1 ? menu->SnowLevelsPanel : menu->CityLevelsPanel);
    }
    void ClickLevel(int mode, int level) {
        if (mode == 0) menu->OnGreenLevelButtonClick(level);
        if (mode == 1) menu->OnSnowLevelButtonClick(level);
        if (mode == 2) menu->OnCityLevelButtonClick(level);
    }
    std::string Percent() const {
        // A missing text becomes a visible word in the failed comparison instead of a null
        // dereference.
        const engine::Text* t = menu->LoadingPercentageText.Get();
        return t ? t->text : "<none>";
    }
    // Every text the loading counter shows until `done` holds, in order, without repeats.
    std::vector<std::string> CounterUntil(const std::function<bool()>& done) {
        std::vector<std::string> seen;
        // Gives up after 1200 frames, so a loading screen that hangs ends in a failed comparison
        // of the list and not in an endless test. `done` is asked before each sample, so the frame
        // that opens the next panel adds no text.
        for (int i = 0; i < 60 * 20 && !done(); ++i) {
            // Compares with the last text only, not with the whole list. A counter that jumped
            // back would therefore be listed again, as in "10%", "15%", "10%", and fail the
            // comparison.
            if (ShownSelf(menu->LoadingPanel) && (seen.empty() || seen.back() != Percent())) seen.push_back(Percent());
            Frames(1);
        }
        return seen;
    }
};

// Twenty texts without "100%": the value starts at 0 and the twentieth step of 0.05 brings it to
// the end, at which point the loading panel closes instead of showing one more text.
std::vector<std::string> ExpectedCounter() {
    return {"0%",  "5%",  "10%", "15%", "20%", "25%", "30%", "35%", "40%", "45%",
            "50%", "55%", "60%", "65%", "70%", "75%", "80%", "85%", "90%", "95%"};
}

// Nothing is seeded, so this pins down the defaults on which the other tests build when they leave
// a status out.
TEST_F(MainMenuLevelsTest, FreshGameOpensOnlyTheFirstLevelOfEachModeAndKeepsTheSceneTotals) {
    Open();
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        auto& buttons = Buttons(mode);
        // Fatal on purpose: the checks below index the vector, and the totals read "/15".
        ASSERT_EQ(buttons.size(), 15u);
        for (size_t i = 0; i < buttons.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(i + 1));
            EXPECT_EQ(ButtonOf(buttons[i])->IsEnabled(), i == 0);
            EXPECT_EQ(ChildText(buttons[i], "LevelStatus"), i == 0 ? "Select" : "Locked");
            EXPECT_TRUE(ChildShown(buttons[i], "LevelStatus"));
            EXPECT_FALSE(ChildShown(buttons[i], "Stars"));
            EXPECT_FALSE(ChildShown(buttons[i], "Glow"));
        }
        EXPECT_EQ(ChildText(menu->Modes[static_cast<size_t>(mode)], "TotalLevelsCompletedText"), "0/15");
    }
    EXPECT_FALSE(ButtonOf(menu->GreenLevels[1])->Click()) << "a locked level's button cannot be pressed";
    EXPECT_EQ(menu->TotalGreenLevelsCompleted + menu->TotalSnowLevelsCompleted + menu->TotalCityLevelCompleted, 0);
}

// One stored state and what the menu must make of it. `unlocked` and `completed` count levels from
// the first one up, whereas `highest` is an index: four open levels give index 3, which is the
// level with Id 4.
struct ProgressCase {
    const char* name;
    int mode, unlocked, completed;
    const char* totals;  // the mode button's text
    int highest;         // 0-based index of the preselected level
};

// Inherits the level fixture and the parameter interface together, so that a parameterised test
// can use the seeding and lookup helpers as well as GetParam().
class MainMenuProgressTest : public MainMenuLevelsTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(MainMenuProgressTest, ButtonsTotalsAndPreselectedLevelFollowTheStore) {
    const ProgressCase& c = GetParam();
    SeedProgress(c.mode, c.unlocked, c.completed);
    Open();
    // Guards against totals that are added to without being reset: with three completed green
    // levels, a second count would then give 6 and the text "6/15".
    menu->CheckLevelsStatus();  // a second count gives the same totals
    auto& buttons = Buttons(c.mode);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        // `i` is an index, so `i < unlocked` holds for levels 1 to `unlocked`. With 4 open and 3
        // done, button 3 (level 4) is open but shows its status and no stars.
        const bool open = i < c.unlocked, done = i < c.completed;
        const auto& b = buttons[static_cast<size_t>(i)];
        EXPECT_EQ(ButtonOf(b)->IsEnabled(), open);
        EXPECT_EQ(ChildShown(b, "Stars"), done);
        EXPECT_EQ(ChildShown(b, "LevelStatus"), !done);
        // The text is checked on completed levels too, where it is hidden. They are open in these
        // cases, so it must still say "Select" under the stars.
        EXPECT_EQ(ChildText(b, "LevelStatus"), open ? "Select" : "Locked");
    }
    EXPECT_EQ(ChildText(menu->Modes[static_cast<size_t>(c.mode)], "TotalLevelsCompletedText"), c.totals);
    const int32_t totals[] = {menu->TotalGreenLevelsCompleted, menu->TotalSnowLevelsCompleted, menu->TotalCityLevelCompleted};
    EXPECT_EQ(totals[c.mode], c.completed);

    menu->OnModesTypeClick(c.mode);
    // The array copies the three fields, so it has to be filled after the click that recomputes
    // them.
    const int32_t highest[] = {menu->MaxGreenLevelUnlockedIndex, menu->MaxSnowLevelUnlockedIndex, menu->MaxCityLevelUnlockedIndex};
    EXPECT_EQ(highest[c.mode], c.highest);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(ChildShown(buttons[static_cast<size_t>(i)], "Glow"), i == c.highest) << i + 1;
    game::GameManager& g = Game();
    const game::LevelItem* selected =
        c.mode == 0 ? g.SelectedGreenLevel() : (c.mode == 1 ? g.SelectedSnowLevel() : g.SelectedCityLevel());
    ASSERT_NE(selected, nullptr);
    // Turns the index back into an id: index 14, the last level, is Id 15.
    EXPECT_EQ(selected->Id, c.highest + 1);
}

// The cases separate rules that agree in a plain game. With all fifteen done there is no next
// level, so the index stays at 14. With all open and one done the index is 14 as well, which shows
// that the preselection follows the locks and not the completed count. The names become part of
// the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Statuses, MainMenuProgressTest,
    ::testing::Values(ProgressCase{"ThreeCompletedGreen", 0, 4, 3, "3/15", 3},
                      ProgressCase{"FourOpenNoneDoneSnow", 1, 4, 0, "0/15", 3},
                      ProgressCase{"AllFifteenDoneCity", 2, 15, 15, "15/15", 14},
                      ProgressCase{"AllOpenOneDoneGreen", 0, 15, 1, "1/15", 14}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MainMenuLevelsTest, HighestPlayableLevelStopsAtTheFirstLockedOne) {
    // A stray store where level 5 is open behind a locked level 4.
    Seed([](engine::KeyValueStore& s) {
        // Level 4 gets no key and so stays locked. The last open level would be index 4 and a
        // count of open levels would point to index 3; only a walk that stops at the first lock
        // gives 2.
        for (int i : {1, 2, 3, 5}) s.SetInt("Level" + std::to_string(i) + "IsLocked", 0);
    });
    Open();
    EXPECT_TRUE(ButtonOf(menu->GreenLevels[4])->IsEnabled()) << "an open level keeps its button";
    // More than a getter: opening the menu leaves all tiles without a glow, as the fresh-game test
    // shows, and after this call the tile it found glows.
    EXPECT_EQ(menu->GetMaxGreenLevelUnlockedIndex(), 2);
    EXPECT_EQ(menu->MaxGreenLevelUnlockedIndex, 2);
    EXPECT_TRUE(ChildShown(menu->GreenLevels[2], "Glow"));
    EXPECT_FALSE(ChildShown(menu->GreenLevels[4], "Glow"));
    ASSERT_NE(Game().SelectedGreenLevel(), nullptr);
    EXPECT_EQ(Game().SelectedGreenLevel()->Id, 3);
}

TEST_F(MainMenuLevelsTest, ChoosingAModeRecomputesEveryModeAndMovesOnlyTheModeGlow) {
    // Three different counts, so that mixed-up modes cannot pass: 5, 2 and 7 open levels give the
    // indices 4, 1 and 6 and the ids 5, 2 and 7. City has none completed, which must not matter.
    SeedProgress(0, 5, 4);
    SeedProgress(1, 2, 1);
    SeedProgress(2, 7, 0);
    Open();
    ASSERT_FALSE(menu->NextButtonOnModeSelection->IsInteractable()) << "next waits for a mode";

    menu->OnModesTypeClick(1);
    game::GameManager& g = Game();
    EXPECT_FALSE(g.IsGreenMode);
    EXPECT_TRUE(g.IsSnowMode);
    EXPECT_FALSE(g.IsCityMode);
    // Only snow was clicked, yet green and city have to be up to date as well, because the click
    // works out the highest level of each mode.
    EXPECT_EQ(menu->MaxGreenLevelUnlockedIndex, 4);
    EXPECT_EQ(menu->MaxSnowLevelUnlockedIndex, 1);
    EXPECT_EQ(menu->MaxCityLevelUnlockedIndex, 6);
    ASSERT_TRUE(g.SelectedGreenLevel() && g.SelectedSnowLevel() && g.SelectedCityLevel());
    EXPECT_EQ(g.SelectedGreenLevel()->Id, 5);
    EXPECT_EQ(g.SelectedSnowLevel()->Id, 2);
    EXPECT_EQ(g.SelectedCityLevel()->Id, 7);
    EXPECT_TRUE(menu->NextButtonOnModeSelection->IsInteractable());
    for (size_t m = 0; m < 3; ++m) EXPECT_EQ(ChildShown(menu->Modes[m], "Glow"), m == 1) << m;

    // Back from a level panel and another mode: only the new mode glows, next stays usable.
    menu->OnBackClick("Levels");
    // The mode flags exclude one another. Were the snow flag left set, the play scene's builder
    // above would read snow's level before it came to city's.
    menu->OnModesTypeClick(2);
    EXPECT_TRUE(g.IsCityMode);
    EXPECT_FALSE(g.IsSnowMode);
    EXPECT_TRUE(menu->NextButtonOnModeSelection->IsInteractable());
    for (size_t m = 0; m < 3; ++m) EXPECT_EQ(ChildShown(menu->Modes[m], "Glow"), m == 2) << m;

    // A mode that does not exist changes nothing.
    menu->OnModesTypeClick(3);
    // Mode 3 is one past the last index. The earlier choice has to survive it, both in the game
    // state and in the glow.
    EXPECT_TRUE(g.IsCityMode);
    EXPECT_TRUE(ChildShown(menu->Modes[2], "Glow"));
}

TEST_F(MainMenuLevelsTest, HomePlayRunsTheLoadingScreenFromZeroToNinetyFiveThenOpensTheGarage) {
    Open();
    menu->OnMainMenuPlayClick();
    EXPECT_FALSE(ShownSelf(menu->MainMenuPanel));
    const std::vector<std::string> first = CounterUntil([&] { return ShownSelf(menu->BusSelectionPanel); });
    EXPECT_EQ(first, ExpectedCounter());
    EXPECT_FALSE(ShownSelf(menu->LoadingPanel));
    EXPECT_TRUE(ShownSelf(menu->BusSelectionPanel));
    // The value still stands at its end after the panel has closed. The next run must set it back
    // before its first text appears, or `second` below would not begin with "0%".
    EXPECT_FLOAT_EQ(menu->LoadingValue, 1.0000001f) << "twenty steps of 0.05 in single precision";

    // The mode panel's next: the counter starts at 0% again and the chosen mode's panel opens.
    menu->OnModesTypeClick(1);
    // The same loading screen now leads to another panel: where it ends depends on the button that
    // started it and, here, on the mode flag set just before.
    menu->OnModesSelectionPlayClick();
    EXPECT_FALSE(ShownSelf(menu->ModeSelectionPanel));
    const std::vector<std::string> second = CounterUntil([&] { return ShownSelf(menu->SnowLevelsPanel); });
    EXPECT_EQ(second, ExpectedCounter());
    EXPECT_FALSE(ShownSelf(menu->GreenLevelsPanel));
    EXPECT_FALSE(ShownSelf(menu->CityLevelsPanel));
    EXPECT_FALSE(ShownSelf(menu->LoadingPanel));
}

TEST_F(MainMenuLevelsTest, BusPictureDrivesFromStartToEndOnWholeUnits) {
    Open();
    menu->OnMainMenuPlayClick();
    ASSERT_TRUE(StepUntil([&] { return ShownSelf(menu->LoadingPanel); }));
    Seconds(0.15);
    EXPECT_FLOAT_EQ(menu->BusIcon->anchoredPosition.x, -700.0f) << "at the start after its first tenth of a second";
    bool whole = true;
    for (int i = 0; i < 60 * 3; ++i) {
        Frames(1);
        const engine::UiVec2 p = menu->BusIcon->anchoredPosition;
        // Gathered over all frames and reported once, since a move that is not snapped would
        // otherwise fail in nearly every one of the 180 frames.
        whole = whole && p.x == std::round(p.x);
        EXPECT_FLOAT_EQ(p.y, -300.0f);
    }
    EXPECT_TRUE(whole) << "the move is snapped to whole units";
    EXPECT_FLOAT_EQ(menu->BusIcon->anchoredPosition.x, 700.0f);
}

TEST_F(MainMenuLevelsTest, ChosenLevelOfEachModeIsTheOneThePlaySceneGets) {
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // Each round opens a new menu in the same test, so the record of the round before must go
        // for the size check below to mean one load.
        handovers.clear();
        // Six open levels preselect level 6, and level 4 is clicked afterwards. The two differ so
        // that a hand-over of 4 proves the click was used and not the preselection.
        SeedProgress(mode, 6, 5);
        Open();
        menu->OnModesTypeClick(mode);  // preselects level 6
        // Opened by hand, in place of the loading screen that leads here from the mode panel.
        Panel(mode)->SetActive(true);
        ASSERT_TRUE(ButtonOf(Buttons(mode)[3])->Click()) << "level 4 is open";
        EXPECT_TRUE(ChildShown(Buttons(mode)[3], "Glow"));
        EXPECT_FALSE(ChildShown(Buttons(mode)[5], "Glow")) << "the glow moved off the preselected level";
        ASSERT_TRUE(StepUntil([&] { return playSceneBuilds > 0; }));
        ASSERT_EQ(handovers.size(), 1u);
        EXPECT_EQ(handovers[0].green, mode == 0);
        EXPECT_EQ(handovers[0].snow, mode == 1);
        EXPECT_EQ(handovers[0].city, mode == 2);
        EXPECT_EQ(handovers[0].level, 4);
        EXPECT_TRUE(handovers[0].busSelected) << "the play scene needs a bus";
        // Without this the next round's StepUntil would be satisfied at once by the old count and
        // would check before its own load.
        playSceneBuilds = 0;
    }
}

TEST_F(MainMenuLevelsTest, SecondPressDuringTheInterstitialLoadsThePlaySceneOnce) {
    SeedProgress(0, 6, 5);
    Open();
    menu->OnModesTypeClick(0);
    menu->GreenLevelsPanel->SetActive(true);
    ASSERT_TRUE(ButtonOf(menu->GreenLevels[2])->Click());
    Frames(10);  // the interstitial is still being looked for
    // The results of these two presses are ignored on purpose: the test does not care whether the
    // buttons take them, only that they neither start a second load nor replace the chosen level.
    ButtonOf(menu->GreenLevels[2])->Click();
    ButtonOf(menu->GreenLevels[4])->Click();
    ASSERT_TRUE(StepUntil([&] { return playSceneBuilds > 0; }));
    // Long enough for a second load to show itself: about 1 s to look for an ad, 2.2 s of counter
    // and 2 s of waiting make 5.2 s.
    Seconds(6);
    EXPECT_EQ(playSceneBuilds, 1);
    ASSERT_EQ(handovers.size(), 1u);
    EXPECT_EQ(handovers[0].level, 3) << "the first choice is the one played";
}

TEST_F(MainMenuLevelsTest, PlaySceneLoadsTwoSecondsAfterTheCounterEnds) {
    SeedProgress(2, 2, 1);
    Open();
    menu->OnModesTypeClick(2);
    menu->CityLevelsPanel->SetActive(true);
    menu->OnCityLevelButtonClick(2);
    // No ad unit: the ad service moves on a second after it found no interstitial.
    ASSERT_TRUE(StepUntil([&] { return ShownSelf(menu->LoadingPanel); }, 3.0));
    Seconds(4.0);  // the counter's 2.2 s, then most of the 2 s wait
    EXPECT_EQ(playSceneBuilds, 0);
    EXPECT_TRUE(ShownSelf(menu->CityLevelsPanel)) << "the level panel stays under the loading screen";
    // The two checks bracket the load: the counter and the wait end 4.2 s after the loading panel
    // appears, so nothing is built at 4.0 s and the scene is there at 4.5 s.
    Seconds(0.5);
    EXPECT_EQ(playSceneBuilds, 1);
}

TEST_F(MainMenuLevelsTest, ALockedTileSaysWhichLevelOpensItAndAnOpenOneLoadsItsLevel) {
    SeedProgress(0, 2, 1);
    SeedProgress(2, 6, 5);
    Open();
    const struct {
        int mode;
        const char* handler;
        int level;
        const char* title;  // "" for an open level: no lock cover to tap
        const char* line;
    } cases[] = {
        {0, "OnLockedGreenLevelClick", 3, "LEVEL 3 IS LOCKED", "Finish level 2 to unlock it."},
        {0, "OnLockedGreenLevelClick", 15, "LEVEL 15 IS LOCKED", "Finish level 14 to unlock it."},
        {1, "OnLockedSnowLevelClick", 2, "LEVEL 2 IS LOCKED", "Finish level 1 to unlock it."},
        {2, "OnLockedCityLevelClick", 7, "LEVEL 7 IS LOCKED", "Finish level 6 to unlock it."},
        {0, "OnLockedGreenLevelClick", 2, "", ""},
        {2, "OnLockedCityLevelClick", 1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + "(" + std::to_string(c.level) + ")");
        // Clears what the case before left behind. Its notice would otherwise still be showing,
        // and its texts could pass for this case's.
        menu->HideNotifications();
        menu->LevelLockedTitle->text = menu->LevelLockedText->text = "";
        Panel(c.mode)->SetActive(true);
        Frames(1);  // the covers follow the buttons
        engine::Button* cover = engine::FindButtonByHandler(*world, c.handler, std::to_string(c.level));
        if (*c.title == '\0') {
            EXPECT_EQ(cover, nullptr) << "an open level has no cover to tap";
            // Called anyway: an open level is not refused.
            if (c.mode == 0) menu->OnLockedGreenLevelClick(c.level);
            // Snow has no line here because the open levels in the table are green and city ones.
            if (c.mode == 2) menu->OnLockedCityLevelClick(c.level);
            EXPECT_FALSE(ShownSelf(menu->LevelLocked));
        } else {
            ASSERT_NE(cover, nullptr);
            // The cover must lie in the tile of its own level, number 15 in button 14, or a tap on
            // one tile would speak of another.
            EXPECT_TRUE(cover->Object().IsChildOf(*Buttons(c.mode)[static_cast<size_t>(c.level - 1)]));
            ASSERT_TRUE(cover->Click());
            EXPECT_TRUE(Shown(menu->PopupPanel));
            EXPECT_TRUE(ShownSelf(menu->LevelLocked));
            EXPECT_EQ(menu->LevelLockedTitle->text, c.title);
            EXPECT_EQ(menu->LevelLockedText->text, c.line);
        }
        Panel(c.mode)->SetActive(false);
    }
    menu->HideNotifications();
    menu->OnLockedSnowLevelClick(16);  // past the mode's levels: logged, nothing shown
    EXPECT_FALSE(ShownSelf(menu->LevelLocked));
    // Longer than the 5.2 s or so that a real choice needs until the play scene is built, so a
    // load started by mistake would be counted by now.
    Seconds(7);
    EXPECT_EQ(playSceneBuilds, 0) << "no tap on a lock loads a level";
}

TEST_F(MainMenuLevelsTest, LevelOutsideTheModeChangesNothingAndLoadsNothing) {
    Open();
    menu->OnModesTypeClick(0);
    // Just below the range, just above it, and negative. The fresh store has preselected level 1,
    // so Id 1 means the selection was left alone.
    for (int level : {0, 16, -1}) {
        menu->OnGreenLevelButtonClick(level);
        ASSERT_NE(Game().SelectedGreenLevel(), nullptr);
        EXPECT_EQ(Game().SelectedGreenLevel()->Id, 1) << level;
    }
    Seconds(7);
    EXPECT_EQ(playSceneBuilds, 0);
    EXPECT_FALSE(ShownSelf(menu->LoadingPanel));
}

}  // namespace

namespace {

// Scripts and tests find the panels' objects by their field names and the buttons by their calls.
TEST_F(MainMenuLevelsTest, PanelsCarryTheirFieldNamesAndButtonsAnswerToTheirCalls) {
    Open();
    // Holds pointers to the references and not to the objects, so that an unset field is reported
    // by its name before it is followed.
    const std::pair<const engine::Ref<engine::GameObject>*, const char*> fields[] = {
        {&menu->ModeSelectionPanel, "ModeSelectionPanel"}, {&menu->GreenLevelsPanel, "GreenLevelsPanel"},
        {&menu->SnowLevelsPanel, "SnowLevelsPanel"},       {&menu->CityLevelsPanel, "CityLevelsPanel"},
        {&menu->SettingsPanel, "SettingsPanel"},           {&menu->FreeCoinsPanel, "FreeCoinsPanel"},
        {&menu->RewardedInterPopup, "RewardedInterPopup"}, {&menu->SoundOnGlow, "SoundOnGlow"},
        {&menu->TiltControlGlow, "TiltControlGlow"},       {&menu->RightControlGlow, "RightControlGlow"},
        {&menu->HighGlow, "HighGlow"},                     {&menu->TrafficTick, "TrafficTick"},
        {&menu->MapTick, "MapTick"},                       {&menu->ArrowTick, "ArrowTick"},
    };
    for (const auto& [field, name] : fields) {
        ASSERT_TRUE(*field) << name;
        EXPECT_EQ((*field)->Name(), name);
        // Fails only for a shown object with "Panel" in its name. Glows and ticks reflect the
        // current settings, so they are free to show or not.
        EXPECT_FALSE(Shown(*field) && std::string(name).find("Panel") != std::string::npos) << name << " starts hidden";
    }
    EXPECT_EQ(menu->NextButtonOnModeSelection->Object().Name(), "NextButtonOnModeSelection");
    EXPECT_EQ(menu->CameraFarSlider->Object().Name(), "CameraFarSlider");
    EXPECT_EQ(menu->RewardedInterTimerText->Object().Name(), "RewardedInterTimerText");

    const std::pair<const char*, const char*> calls[] = {
        {"OnModesTypeClick", "0"},        {"OnModesTypeClick", "2"},        {"OnModesSelectionPlayClick", ""},
        {"OnGreenLevelButtonClick", "1"}, {"OnSnowLevelButtonClick", "15"}, {"OnCityLevelButtonClick", "7"},
        {"OnBackClick", "ModeSelection"}, {"OnBackClick", "Levels"},        {"OnBackClick", "Settings"},
        {"SetSound", "0"},                {"SetControl", "2"},              {"SetControlSide", "1"},
        {"SetQuality", "0"},              {"SetTraffic", ""},               {"SetMiniMap", ""},
        {"SetArrow", ""},                 {"OnFreeCoinsYesNoBtnClick", "Yes"}, {"OnFreeCoinsYesNoBtnClick", "No"},
        {"OnSkipRewardedInterBtnClick", ""},
    };
    // Most of these buttons sit in panels that start hidden, hence the search through inactive
    // objects. An empty argument stands for a call without one.
    for (const auto& [handler, argument] : calls)
        EXPECT_NE(engine::FindButtonByHandler(*world, handler, argument, /*includeInactive=*/true), nullptr)
            << handler << "(" << argument << ")";
    // Each level button calls its own mode's handler with its own number.
    for (int level = 1; level <= 15; ++level)
        EXPECT_TRUE(ButtonOf(menu->CityLevels[static_cast<size_t>(level - 1)])
                        ->HasClickHandler("OnCityLevelButtonClick", std::to_string(level)));
}

}  // namespace
