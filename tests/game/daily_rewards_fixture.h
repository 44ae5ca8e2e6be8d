/*
 * Runs the reward calendar through repeated game sessions for tests. Seed and SeedClaim write
 * stored keys while no session is open, Launch opens the store, builds the scene and steps one
 * frame, and OpenPanel then shows the panel. Progress passes between sessions through the store
 * file alone, while the clock, the settings and the prize list belong to the fixture and stay. The
 * calendar, panel and manager pointers belong to the current world, so they must not be used after
 * Stop or Seed until Launch has set them again.
 */
#pragma once
// The daily reward calendar in a world with a real store file and a clock the test sets: the
// game manager, the calendar with a week of prizes, and (hidden, as the menu holds it) a panel
// with day views made from a small template. Each Launch is a new run of the game on the same
// store file; frames are stepped at 60 a second.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/menus/daily_reward_ui.h"
#include "game/menus/daily_rewards.h"
#include "game/menus/daily_rewards_interface.h"
#include "game/menus/daily_rewards_time.h"
#include "game/state/game_manager.h"
#include "support/temp_dir.h"

namespace test {

inline constexpr double kCalendarFrame = 1.0 / 60.0;
// Differs from the black that BuildDay gives the background, so a test can tell that a view took
// its unclaimed colour from the picture.
inline constexpr engine::UiColor kUnclaimedColour{0.9f, 0.9f, 0.9f, 1.0f};
inline constexpr engine::UiColor kClaimedColour{0.2f, 0.8f, 0.2f, 1.0f};

// 10:00:00 on 1 May 2024, two hours east of UTC.
inline game::LocalDateTime MayFirstTen() { return game::MakeLocalDateTime(2024, 5, 1, 10, 0, 0, 120); }

inline game::Ticks Hours(int64_t h) { return game::kTicksPerHour * h; }
// A tick is the seventh decimal of a second: 1234567 ticks print as .1234567 in the stored form.
// Negative spans are allowed, as in -Hours(24) for a clock set back.
inline game::Ticks Seconds(int64_t s) { return game::kTicksPerSecond * s; }

class DailyRewardsFixture : public ::testing::Test {
protected:
    // First member, so the folder outlasts the store file opened inside it.
    TempDir dir;
    std::filesystem::path storeFile = dir.Path() / "store.sqlite";
    // Optional so that Stop can close the store and Launch can open it again on the same file
    // within one test.
    std::optional<engine::KeyValueStore> store;
    engine::Settings settings;
    engine::RecordingLinkOpener links;
    std::optional<engine::Platform> platform;
    game::SettableLocalClock clock;
    std::unique_ptr<engine::World> world;
    // The amount for day n sits at index n - 1. A test that wants other prizes must change the
    // list before Launch, which copies it.
    std::vector<int32_t> prizes = {10, 20, 30, 40, 50, 60, 70};
    game::DailyRewards* calendar = nullptr;
    game::DailyRewardsInterface* panel = nullptr;
    game::GameManager* manager = nullptr;

    ~DailyRewardsFixture() override { Stop(); }

    // Takes the session down in reverse of its making: the world shuts down while platform and
    // store still exist, since it holds plain pointers to them. With no session open the resets do
    // nothing, so Launch, Seed and the destructor can call it at any time.
    void Stop() {
        if (world) world->Shutdown();
        world.reset();
        platform.reset();
        store.reset();
    }

    // Writes keys as an earlier run left them.
    template <class Fill>
    void Seed(Fill fill) {
        // Closes the running store first, so that it cannot write over the seeded values and the
        // next Launch reads them from the file.
        Stop();
        engine::KeyValueStore s(storeFile);
        fill(s);
        // Saved before the local store goes out of scope. A failed ASSERT returns from this
        // function alone, not from the test that called it.
        ASSERT_TRUE(s.Save());
    }
    // A claim of `day` at `when`, as stored by an earlier run.
    void SeedClaim(int32_t day, const std::string& when, int32_t debugHours = 0) {
        // The three keys are written together, so nothing of an earlier claim remains, while other
        // keys such as the coins stay as they were.
        Seed([&](engine::KeyValueStore& s) {
            s.SetInt("LastReward", day);
            s.SetString("LastRewardTime", when);
            s.SetInt("DebugTime", debugHours);
        });
    }

    // A new run at `now` on the clock; the calendar starts with the first frame.
    void Launch(const game::LocalDateTime& now) {
        Stop();
        // Set before the first frame, because that is when the calendar starts and takes its time.
        clock.Set(now);
        store.emplace(storeFile);
        platform.emplace(settings, links);
        world = std::make_unique<engine::World>();
        world->ProvideService(&*store);
        world->ProvideService(&*platform);
        world->ProvideService<game::LocalClock>(&clock);
        // A local copy lets the builder capture the amounts by value instead of the fixture.
        // Changing prizes afterwards does not touch a scene that is built again in this run.
        const std::vector<int32_t> amounts = prizes;
        world->RegisterScene("Menu", [amounts](engine::World& w) { BuildMenu(w, amounts); });
        world->LoadSceneNow("Menu");
        world->Step(kCalendarFrame);
        calendar = game::DailyRewards::Instance();
        manager = game::GameManager::Instance();
        // Needs true, as the builder leaves the panel hidden.
        panel = world->FindComponent<game::DailyRewardsInterface>(true);
        ASSERT_NE(calendar, nullptr);
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(panel, nullptr);
    }

    // Time moves by n / 60 seconds: 61 frames are about 1.017 seconds, just past one whole second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kCalendarFrame);
    }
    // Shows the calendar's panel and lets it start.
    void OpenPanel() {
        panel->Object().SetActive(true);
        Frames(1);
    }
    // Days count from 1. Day 0 becomes -1, which as size_t is larger than the list, so the one
    // comparison turns away values at both ends and gives null.
    game::DailyRewardUI* View(int32_t day) const {
        const size_t i = static_cast<size_t>(day - 1);
        return i < panel->dailyRewardsUI.size() ? panel->dailyRewardsUI[i].Get() : nullptr;
    }
    std::string TimeDue() const { return panel->textTimeDue ? panel->textTimeDue->text : "<none>"; }
    // Reads the open store, not the file, so a session must be running. To prove that something
    // was saved, a test opens a second KeyValueStore on storeFile.
    std::string Stored(const char* key) const { return store->GetString(key, "<none>"); }

private:
    // Serves as the panel's template: the panel calls it for a new view, with the object that
    // shall hold it as parent.
    static game::DailyRewardUI* BuildDay(engine::World& w, engine::GameObject& parent) {
        engine::RectTransform& root = engine::CreateUiObject(w, "DayView", parent);
        root.sizeDelta = {100, 150};
        // Switched off before the view component is added, so its references are filled in before
        // the view comes to life.
        root.Object().SetActive(false);
        engine::RectTransform& glow = engine::CreateUiObject(w, "Glow", root.Object());
        glow.Object().SetActive(false);
        auto& background = engine::CreateUiObject(w, "Background", root.Object()).Object().AddComponent<engine::Image>();
        background.color = engine::UiColor::Black();
        auto& picture = engine::CreateUiObject(w, "Picture", root.Object()).Object().AddComponent<engine::Image>();
        picture.color = kUnclaimedColour;
        auto& day = engine::CreateUiObject(w, "DayText", root.Object()).Object().AddComponent<engine::Text>();
        auto& amount = engine::CreateUiObject(w, "RewardText", root.Object()).Object().AddComponent<engine::Text>();
        auto& view = root.Object().AddComponent<game::DailyRewardUI>();
        view.textDay = engine::RefTo(&day);
        view.textReward = engine::RefTo(&amount);
        view.imageRewardBackground = engine::RefTo(&background);
        view.imageReward = engine::RefTo(&picture);
        view.colorClaim = kClaimedColour;
        view.Glow = engine::RefTo(&glow.Object());
        return &view;
    }

    static void BuildMenu(engine::World& w, const std::vector<int32_t>& amounts) {
        w.CreateObject("GameManager").AddComponent<game::GameManager>();
        auto& rewards = w.CreateObject("DailyRewards").AddComponent<game::DailyRewards>();
        // Pushed in list order, which is what makes index 0 day 1. The unit "Coins" appears in the
        // day texts and in the announcement.
        for (const int32_t amount : amounts) rewards.rewards.push_back(game::Reward{"Coins", amount, nullptr});
        engine::Canvas& canvas = engine::CreateCanvas(w, "MenuCanvas");
        engine::RectTransform& screen = engine::CreateUiObject(w, "DailyRewardPanel", canvas.Object());
        engine::RectTransform& group = engine::CreateUiObject(w, "Group", screen.Object());
        // Wide enough for the default week: seven views of 100 take 700 of the 1000 units.
        group.sizeDelta = {1000, 200};
        auto& due = engine::CreateUiObject(w, "textTimeDue", screen.Object()).Object().AddComponent<engine::Text>();
        auto& claim = engine::CreateUiObject(w, "buttonClaim", screen.Object()).Object().AddComponent<engine::Button>();
        engine::RectTransform& popup = engine::CreateUiObject(w, "panelReward", screen.Object());
        auto& popupText = engine::CreateUiObject(w, "textReward", popup.Object()).Object().AddComponent<engine::Text>();
        auto& close =
            engine::CreateUiObject(w, "buttonCloseReward", popup.Object()).Object().AddComponent<engine::Button>();
        popup.Object().SetActive(false);
        auto& ui = screen.Object().AddComponent<game::DailyRewardsInterface>();
        ui.canvas = engine::RefTo(&screen.Object());
        ui.dailyRewardTemplate = BuildDay;
        ui.panelReward = engine::RefTo(&popup.Object());
        ui.textReward = engine::RefTo(&popupText);
        ui.buttonCloseReward = engine::RefTo(&close);
        ui.buttonClaim = engine::RefTo(&claim);
        ui.textTimeDue = engine::RefTo(&due);
        ui.dailyRewardsGroup = engine::RefTo(&group.Object());
        // Points at the calendar built with this scene. If an earlier visit's calendar is still
        // alive, the panel's Calendar() gives that one instead.
        ui.dailyRewards = engine::RefTo(&rewards);
        screen.Object().SetActive(false);  // as the menu holds it until it opens it
    }
};

}  // namespace test
