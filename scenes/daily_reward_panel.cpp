// The daily reward calendar's panel: a row of seven days, the claim button, the countdown and the
// popup that announces a claimed prize. The calendar itself stands on an object of its own that
// lives for the whole run; a later visit's copy gives way to it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/world.h"
#include "engine/render/image_data.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/menus/daily_reward_ui.h"
#include "game/menus/daily_rewards.h"
#include "game/menus/daily_rewards_interface.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_buttons.h"
#include "scenes/main_menu_panels.h"
#include "scenes/play_screen_parts.h"

namespace scenes::main_menu {

namespace {

using namespace play_screen;

constexpr engine::UiColor kDayCard{0.9f, 0.92f, 0.96f, 1.0f};  // also the unclaimed days' colour
constexpr engine::UiColor kDayClaimed{0.56f, 0.84f, 0.52f, 1.0f};
constexpr engine::UiColor kDayText{0.1f, 0.14f, 0.22f, 1.0f};
constexpr engine::UiColor kOpaqueCard{kCardColour.r, kCardColour.g, kCardColour.b, 1.0f};
constexpr engine::UiVec2 kCardSize{1680, 860};
// Seven days of 206 with six gaps of 22 (daySpacing below) take 1442 + 132 = 1574 units, which
// just fits the 1600-wide DailyRewardsGroup. A wider day or gap needs a wider group.
constexpr engine::UiVec2 kDaySize{206, 300};

// The week's prizes: coins, rising to the seventh day.
constexpr int32_t kPrizes[] = {50, 75, 100, 150, 200, 300, 500};

// A gold coin with a rim and a raised middle, on a clear background (made once).
std::shared_ptr<engine::Texture> CoinPicture() {
    // The lambda runs on the first call and its result stays in the static, so the days, the
    // prizes and the popup all share one texture. A change made through one pointer shows in all
    // of them.
    static const std::shared_ptr<engine::Texture> texture = [] {
        constexpr int kSize = 128;
        engine::ImageData image = engine::ImageData::Solid(kSize, kSize, 0, 0, 0, 0);
        for (int row = 0; row < kSize; ++row) {
            for (int column = 0; column < kSize; ++column) {
                // Samples the middle of the pixel and maps it to -1..1: column 0 gives -0.992 and
                // column 127 gives 0.992, so the coin is centred on the picture.
                const float x = (static_cast<float>(column) + 0.5f) / kSize * 2.0f - 1.0f;
                const float y = (static_cast<float>(row) + 0.5f) / kSize * 2.0f - 1.0f;
                const float r = std::hypot(x, y);
                // One pixel is 2/128 wide in these units, so the factor of 64 makes the edge fade
                // over a single pixel: clear at r = 0.98, fully opaque from about r = 0.964
                // inwards.
                const float alpha = std::clamp((0.98f - r) * kSize * 0.5f, 0.0f, 1.0f);
                // Two rings get the darker gold: the outer rim beyond 0.8, and a thin line between
                // 0.62 and 0.68 that sets off the middle.
                const bool rim = r > 0.8f || (r > 0.62f && r < 0.68f);
                // Light falls from the corner of row 0 and column 0: x = y = -0.5 gives 1.35, held
                // to 1.25, while x = y = 0.5 gives 0.65.
                const float light = std::clamp(1.0f - 0.35f * (x + y), 0.6f, 1.25f);
                uint8_t* p = &image.rgba[(static_cast<size_t>(row) * kSize + static_cast<size_t>(column)) * 4u];
                const float base[3] = {rim ? 0.86f : 1.0f, rim ? 0.6f : 0.8f, rim ? 0.12f : 0.22f};
                // The lit side can push a channel past full, such as 1.0 * 1.25 for red, so it is
                // held at 1 before it becomes a byte.
                for (int c = 0; c < 3; ++c) p[c] = engine::ChannelByte(std::min(1.0f, base[c] * light));
                p[3] = engine::ChannelByte(alpha);
            }
        }
        auto made = engine::Texture::Create(std::move(image));
        made->linearFilter = true;
        return made;
    }();
    return texture;
}

// One day: a gold frame (the glow of the claimable day) behind a light card with the day, the
// coin and the amount. Built hidden; the panel places and shows it.
game::DailyRewardUI* BuildDayView(engine::World& world, engine::GameObject& parent) {
    engine::RectTransform& root = Rect(world, "DayView", parent, {{0.5f, 0.5f}, {0, 0}, kDaySize});
    root.Object().SetActive(false);
    // The glow is 24 larger than the day in both directions, so a border of 12 shows around the
    // card. That is less than the gap of 22 between days, so it stops short of the neighbouring
    // card.
    engine::RectTransform& glow =
        Plate(world, "Glow", root.Object(), {{0.5f, 0.5f}, {0, 0}, {kDaySize.x + 24, kDaySize.y + 24}}, kGlow);
    glow.Object().GetComponent<engine::Image>()->raycastTarget = false;
    glow.Object().SetActive(false);
    engine::RectTransform& card = Plate(world, "DayBackground", root.Object(), {{0.5f, 0.5f}, {0, 0}, kDaySize}, kDayCard);
    engine::RectTransform& dayRect =
        Rect(world, "Day", card.Object(), {{0.5f, 1.0f}, {0, -16}, {kDaySize.x - 20, 60}, {0.5f, 1.0f}});
    engine::Text& dayText = Label(world, "DayText", dayRect.Object(), "", 44, engine::TextAnchor::MiddleCenter, kDayText);
    dayText.bold = true;
    engine::RectTransform& coin =
        Plate(world, "RewardImage", card.Object(), {{0.5f, 0.5f}, {0, 6}, {120, 120}}, kDayCard, CoinPicture());
    coin.Object().GetComponent<engine::Image>()->raycastTarget = false;
    engine::RectTransform& amountRect =
        Rect(world, "Reward", card.Object(), {{0.5f, 0.0f}, {0, 18}, {kDaySize.x - 16, 60}, {0.5f, 0.0f}});
    engine::Text& amount = Label(world, "RewardText", amountRect.Object(), "", 34, engine::TextAnchor::MiddleCenter, kDayText);

    // Filled in last, because its references point at the children made above. The card's own
    // Image doubles as the reward background, so there is no separate object for it.
    auto& view = root.Object().AddComponent<game::DailyRewardUI>();
    view.showRewardName = true;
    view.textDay = engine::RefTo(&dayText);
    view.textReward = engine::RefTo(&amount);
    view.imageRewardBackground = engine::RefTo(card.Object().GetComponent<engine::Image>());
    view.imageReward = engine::RefTo(coin.Object().GetComponent<engine::Image>());
    view.colorClaim = kDayClaimed;
    view.Glow = engine::RefTo(&glow.Object());
    return &view;
}

// The popup that announces a claimed prize, over the calendar: the panel's last child, so that
// it draws over the day views, with a card that hides them (the calendar's own card lets a little
// of the stage through).
void BuildRewardPopup(engine::World& world, engine::GameObject& panel, game::DailyRewardsInterface& calendarPanel) {
    engine::GameObject& popup = ModalPanel(world, "panelReward", panel);
    engine::RectTransform& card = Plate(world, "RewardCard", popup, {{0.5f, 0.5f}, {0, 0}, {960, 620}}, kOpaqueCard);
    engine::RectTransform& title = Rect(world, "RewardTitle", card.Object(), {{0.5f, 1.0f}, {0, -30}, {880, 100}, {0.5f, 1.0f}});
    Label(world, "RewardTitleText", title.Object(), "Reward claimed!", 72, engine::TextAnchor::MiddleCenter, kAccent).bold =
        true;
    engine::RectTransform& coin = Plate(world, "RewardCoin", card.Object(), {{0.5f, 0.5f}, {0, 80}, {140, 140}},
                                        engine::UiColor::White(), CoinPicture());
    coin.Object().GetComponent<engine::Image>()->raycastTarget = false;
    engine::RectTransform& textRect = Rect(world, "RewardMessage", card.Object(), {{0.5f, 0.5f}, {0, -55}, {880, 80}});
    engine::Text& text = Label(world, "textReward", textRect.Object(), "", 56);
    engine::Button& close =
        MakeButton(world, "buttonCloseReward", card.Object(), {{0.5f, 0.0f}, {0, 95}, {380, 130}}, kGreen, "OK", 60);
    calendarPanel.panelReward = engine::RefTo(&popup);
    calendarPanel.textReward = engine::RefTo(&text);
    calendarPanel.buttonCloseReward = engine::RefTo(&close);
}

}  // namespace

// Makes the calendar first, then the panel's widgets, then the DailyRewardsInterface that refers
// to them all, and ends by hiding the panel and handing it to the menu. Each call makes a full set
// of its own, calendar and prizes included.
void BuildDailyRewardPanel(engine::World& world, engine::GameObject& canvas, game::MainMenu& menu) {
    // The run's calendar, outside the menu's canvas so that it can outlive the scene.
    auto& calendar = world.CreateObject("DailyRewards").AddComponent<game::DailyRewards>();
    // The order of kPrizes becomes the order of the rewards: 50 coins is pushed first and 500
    // seventh.
    for (const int32_t coins : kPrizes) calendar.rewards.push_back(game::Reward{"Coins", coins, CoinPicture()});
    calendar.keepOpen = true;

    engine::GameObject& panel = ModalPanel(world, "DailyRewardPanel", canvas);
    engine::RectTransform& card = Plate(world, "DailyRewardCard", panel, {{0.5f, 0.5f}, {0, 0}, kCardSize}, kCardColour);
    engine::RectTransform& title =
        Rect(world, "DailyRewardTitle", card.Object(), {{0.5f, 1.0f}, {0, -36}, {1000, 110}, {0.5f, 1.0f}});
    Label(world, "DailyRewardTitleText", title.Object(), "Daily Rewards", 84, engine::TextAnchor::MiddleCenter, kAccent)
        .bold = true;
    engine::Button& back =
        MakeButton(world, "OnBackClick", card.Object(), {{0.0f, 1.0f}, {40, -40}, {240, 110}, {0.0f, 1.0f}}, kRed, "BACK", 50);
    game::BindMenuButton(back, menu, "OnBackClick", "DailyReward");

    engine::RectTransform& group = Rect(world, "DailyRewardsGroup", card.Object(), {{0.5f, 0.5f}, {0, 70}, {1600, 340}});
    engine::RectTransform& due = Rect(world, "TimeDue", card.Object(), {{0.5f, 0.0f}, {0, 230}, {1500, 70}});
    engine::Text& dueText = Label(world, "textTimeDue", due.Object(), "", 46);
    engine::Button& claim =
        MakeButton(world, "buttonClaim", card.Object(), {{0.5f, 0.0f}, {0, 110}, {460, 140}}, kGreen, "CLAIM", 64);

    auto& calendarPanel = panel.AddComponent<game::DailyRewardsInterface>();
    // This is the panel object itself, not the `canvas` argument that the panel hangs under.
    calendarPanel.canvas = engine::RefTo(&panel);
    // A function rather than a finished object: each call with a world and a parent makes one more
    // day view. The view comes back inactive, so the caller has to place it and switch it on.
    calendarPanel.dailyRewardTemplate = BuildDayView;
    calendarPanel.buttonClaim = engine::RefTo(&claim);
    calendarPanel.textTimeDue = engine::RefTo(&dueText);
    calendarPanel.dailyRewardsGroup = engine::RefTo(&group.Object());
    calendarPanel.dailyRewards = engine::RefTo(&calendar);
    calendarPanel.daySpacing = 22.0f;
    BuildRewardPopup(world, panel, calendarPanel);

    panel.SetActive(false);  // the menu opens it: by itself when a prize is due, or by its button
    menu.DailyRewardPanel = engine::RefTo(&panel);
}

}  // namespace scenes::main_menu
