// The menu's daily reward panel as the scene builds it: hidden at first, a week of rising prizes,
// the objects by the names scripts use, and a layout whose pieces stay on the card apart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/render/overlay_registry.h"
#include "engine/render/screen.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_find.h"
#include "game/menus/daily_reward_ui.h"
#include "game/menus/daily_rewards.h"
#include "game/menus/daily_rewards_interface.h"
#include "game/menus/main_menu.h"
#include "game/state/game_manager.h"
#include "scenes/main_menu_panels.h"
#include "support/temp_dir.h"

namespace {

// Step takes seconds, so one Step here stands for a single frame at 60 a second.
constexpr double kFrame = 1.0 / 60.0;

// Builds the menu scene with real services but no running menu controller, so a test can open the
// panel itself. The world is handed plain pointers to the services, which is why they are declared
// before it: members are destroyed in reverse order, so world goes first and the services outlive
// it.
class DailyRewardPanelTest : public ::testing::Test {
protected:
    // Declared first so that the folder is removed last, after the store that keeps its file there
    // has gone.
    test::TempDir dir;
    engine::KeyValueStore store{dir.Path() / "store.sqlite"};
    engine::Settings settings;
    engine::RecordingLinkOpener links;
    engine::Platform platform{settings, links};
    engine::Screen screen{1920, 1080};
    engine::OverlayRegistry overlays;
    engine::FontCache fonts;
    game::SettableLocalClock clock;
    engine::World world;
    game::MainMenu* menu = nullptr;

    DailyRewardPanelTest() {
        // The clock stands at 10:00:00, 120 minutes east of UTC, and no test here sets it again;
        // what moves the countdown is the stepping of frames.
        clock.Set(game::MakeLocalDateTime(2024, 5, 1, 10, 0, 0, 120));
        world.ProvideService(&store);
        world.ProvideService(&platform);
        world.ProvideService(&screen);
        world.ProvideService(&overlays);
        world.ProvideService(&fonts);
        // The explicit type matters: deduced from the argument, the service would be registered as
        // SettableLocalClock instead of LocalClock.
        world.ProvideService<game::LocalClock>(&clock);
        // The builder captures this and writes menu each time it runs, so after a second load menu
        // points at the new scene's object and not at the old one.
        world.RegisterScene("Menu", [this](engine::World& w) {
            w.CreateObject("GameManager").AddComponent<game::GameManager>();
            engine::Canvas& canvas = engine::CreateCanvas(w, "MenuCanvas");
            // The controller stays uncreated: only the panel's own parts run here.
            menu = &w.CreateObject("MainMenu", nullptr, false).AddComponent<game::MainMenu>();
            scenes::main_menu::BuildDailyRewardPanel(w, canvas.Object(), *menu);
        });
        // Loading and one step come before a test's body, so the checks see the state after the
        // first frame, with the calendar already started.
        world.LoadSceneNow("Menu");
        world.Step(kFrame);
    }
    // Shutting down here, in the destructor's body, happens while the services are still alive,
    // since members go afterwards.
    ~DailyRewardPanelTest() override { world.Shutdown(); }

    // The object must carry a RectTransform, as the result is used without a check.
    engine::UiRect RectOf(const engine::GameObject& o) const { return o.GetComponent<engine::RectTransform>()->Rect(); }
    // The true argument also finds inactive objects, so hidden pieces can be measured. The name
    // must exist in the scene, because the result is dereferenced at once.
    engine::UiRect RectNamed(const char* name) const { return RectOf(*world.FindObject(name, true)); }
    // Edges may touch: a rectangle that equals b still counts as inside.
    static bool Inside(const engine::UiRect& a, const engine::UiRect& b) {
        return a.XMin() >= b.XMin() && a.XMax() <= b.XMax() && a.YMin() >= b.YMin() && a.YMax() <= b.YMax();
    }
    // The comparisons are strict, so neighbours sharing an edge do not overlap. With a from 0 to
    // 100 and b from 100 to 200 across, 100 < 100 fails and the answer is false.
    static bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
        return a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax();
    }
};

TEST_F(DailyRewardPanelTest, HiddenAtFirstWithAWeekOfRisingPrizesAndTheFlagAlreadySet) {
    engine::GameObject* panel = menu->DailyRewardPanel.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Name(), "DailyRewardPanel");
    EXPECT_FALSE(panel->ActiveInHierarchy());
    // The calendar is reachable while its panel is still hidden, so opening the panel is not what
    // creates it.
    game::DailyRewards* calendar = game::DailyRewards::Instance();
    ASSERT_NE(calendar, nullptr);
    ASSERT_EQ(calendar->rewards.size(), 7u);
    for (size_t i = 0; i < calendar->rewards.size(); ++i) {
        EXPECT_GE(calendar->rewards[i].reward, 1);
        if (i > 0) {
            // Strictly greater: two days with the same prize would fail.
            EXPECT_GT(calendar->rewards[i].reward, calendar->rewards[i - 1].reward);
        }
    }
    EXPECT_TRUE(game::GameManager::Instance()->IsRewardAvailable) << "before the menu checks it, a second in";
}

TEST_F(DailyRewardPanelTest, OpenedItShowsSevenDaysTheClaimAndABackButtonBoundToTheMenu) {
    // Opened directly, as the menu controller does not run here. The step after it lets the panel
    // start and make its day views.
    menu->DailyRewardPanel->SetActive(true);
    world.Step(kFrame);
    auto* calendarPanel = world.FindComponent<game::DailyRewardsInterface>();
    ASSERT_NE(calendarPanel, nullptr);
    // Asserted rather than expected, since the layout checks below would have nothing to measure
    // in an empty list.
    ASSERT_EQ(calendarPanel->dailyRewardsUI.size(), 7u);
    EXPECT_NE(engine::FindButtonByHandler(world, "OnBackClick", "DailyReward"), nullptr);
    engine::Button* claim = engine::FindButtonByName(world, "buttonClaim");
    ASSERT_NE(claim, nullptr);
    // The popup is inactive, so the lookup needs true; after the claim the same lookup works
    // without it.
    EXPECT_FALSE(world.FindObject("panelReward", true)->ActiveInHierarchy());
    EXPECT_EQ(world.FindObject("textTimeDue")->GetComponent<engine::Text>()->text, "You can claim your reward!");

    const engine::UiRect card = RectNamed("DailyRewardCard");
    std::vector<engine::UiRect> days;
    for (const auto& view : calendarPanel->dailyRewardsUI) days.push_back(RectOf(view->Object()));
    for (size_t i = 0; i < days.size(); ++i) {
        EXPECT_TRUE(Inside(days[i], card)) << "day " << i + 1;
        if (i > 0) {
            // Strict, so a visible gap must remain between neighbouring days. It also proves that
            // list order is left-to-right order.
            EXPECT_LT(days[i - 1].XMax(), days[i].XMin()) << "day " << i + 1;
        }
        for (const char* name : {"buttonClaim", "TimeDue", "OnBackClick", "DailyRewardTitle"})
            EXPECT_FALSE(Overlap(days[i], RectNamed(name))) << name << " and day " << i + 1;
    }
    for (const char* name : {"buttonClaim", "TimeDue", "OnBackClick", "DailyRewardTitle"})
        EXPECT_TRUE(Inside(RectNamed(name), card)) << name;
    EXPECT_FALSE(Overlap(RectNamed("buttonClaim"), RectNamed("TimeDue")));
    EXPECT_FALSE(Overlap(RectNamed("OnBackClick"), RectNamed("DailyRewardTitle")));

    // Coins are read before the click so the check is on the difference, whatever balance a new
    // store starts with. The 50 is the scene's own prize for day 1.
    const int32_t coins = game::GameManager::Instance()->Currency;
    ASSERT_TRUE(claim->Click());
    EXPECT_EQ(game::GameManager::Instance()->Currency, coins + 50);
    EXPECT_TRUE(world.FindObject("panelReward")->ActiveInHierarchy());
    EXPECT_EQ(world.FindObject("textReward")->GetComponent<engine::Text>()->text, "You got 50 Coins!");
    ASSERT_NE(engine::FindButtonByName(world, "buttonCloseReward"), nullptr);
    // The popup is measured after the claim has shown it, against its own card instead of the
    // calendar's.
    const engine::UiRect popup = RectNamed("RewardCard");
    for (const char* name : {"RewardTitle", "RewardCoin", "RewardMessage", "buttonCloseReward"})
        EXPECT_TRUE(Inside(RectNamed(name), popup)) << name;
    EXPECT_FALSE(Overlap(RectNamed("RewardMessage"), RectNamed("buttonCloseReward")));
    EXPECT_FALSE(Overlap(RectNamed("RewardMessage"), RectNamed("RewardCoin")));
    // Looked up again by name, and the click must be accepted as well as hide the popup.
    EXPECT_TRUE(engine::FindButtonByName(world, "buttonCloseReward")->Click());
    EXPECT_FALSE(world.FindObject("panelReward", true)->ActiveInHierarchy());
}

// The next visit, with nothing to claim: the days still stand in their row and the countdown runs.
TEST_F(DailyRewardPanelTest, WithNothingToClaimTheDaysStillStandInARow) {
    // Claims through the calendar without opening the panel, at the clock's 10:00:00, so the next
    // prize is 24 hours away.
    game::DailyRewards::Instance()->ClaimPrize();
    // Runs the registered builder again. The step that follows completes the load, and only then
    // is menu read, because the old menu belongs to the scene being replaced.
    world.LoadScene("Menu");
    world.Step(kFrame);
    menu->DailyRewardPanel->SetActive(true);
    world.Step(kFrame);
    world.Step(kFrame);
    auto* calendarPanel = world.FindComponent<game::DailyRewardsInterface>();
    ASSERT_NE(calendarPanel, nullptr);
    ASSERT_EQ(calendarPanel->dailyRewardsUI.size(), 7u);
    EXPECT_FALSE(calendarPanel->buttonClaim->Object().ActiveInHierarchy());
    // Three frames after the claim are 0.05 seconds, so just under 24 hours remain and the whole
    // seconds read 23:59:59. The pattern also takes 58, which leaves room for the text to be
    // refreshed a little later.
    EXPECT_THAT(world.FindObject("textTimeDue")->GetComponent<engine::Text>()->text,
                ::testing::MatchesRegex("Come back in 23:59:5[89] for your next reward"));
    // Starts at 1 because each day is compared with the one before it.
    for (size_t i = 1; i < calendarPanel->dailyRewardsUI.size(); ++i)
        EXPECT_LT(RectOf(calendarPanel->dailyRewardsUI[i - 1]->Object()).XMax(),
                  RectOf(calendarPanel->dailyRewardsUI[i]->Object()).XMin())
            << "day " << i + 1;
}

}  // namespace
