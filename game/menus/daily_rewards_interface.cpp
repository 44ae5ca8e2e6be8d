/*
 * Shows the calendar as a row of day views with a claim button, a countdown and a prize popup.
 * UpdateUI has the calendar check itself, then copies the result into the views and the button. A
 * click on claim goes to the calendar, whose onClaimPrize event comes back to open the popup.
 * While readyToClaim is false each frame rewrites the countdown, and when it runs out UpdateUI is
 * called again.
 */
#include "game/menus/daily_rewards_interface.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menus/daily_reward_ui.h"
#include "game/menus/daily_rewards.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"

namespace game {

namespace {

std::string PrizeText(const Reward& prize) {
    if (prize.reward >= 1) return "You got " + std::to_string(prize.reward) + " " + prize.unit + "!";
    return "You got " + prize.unit + "!";
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

}  // namespace

// The calendar set on this component comes before the run's shared one. It is looked up on every
// use, since the reference may be empty or its target gone.
DailyRewards* DailyRewardsInterface::Calendar() const {
    if (DailyRewards* own = dailyRewards.Get()) return own;
    return DailyRewards::Instance();
}

void DailyRewardsInterface::OnEnabled() {
    DailyRewards* calendar = Calendar();
    if (!calendar) return;
    // AddListener does not look for duplicates, so OnDisabled has to remove both entries;
    // otherwise enabling the panel again would make each event arrive twice.
    calendar->onClaimPrize.AddListener(*this, [this](int32_t day) { OnClaimPrize(day); });
    calendar->onInitialize.AddListener(*this,
                                       [this](bool error, const std::string& message) { OnInitialize(error, message); });
}

void DailyRewardsInterface::OnDisabled() {
    if (DailyRewards* calendar = Calendar()) {
        calendar->onClaimPrize.RemoveListener(*this);
        calendar->onInitialize.RemoveListener(*this);
    }
}

void DailyRewardsInterface::OnStarted() { InitializeDailyRewardsUI(); }

void DailyRewardsInterface::OnUpdate() { CheckTimeDifference(); }

// Meant to run once, from OnStarted: another call would append a second view for every day and add
// the click handlers again.
void DailyRewardsInterface::InitializeDailyRewardsUI() {
    DailyRewards* calendar = Calendar();
    engine::GameObject* group = dailyRewardsGroup.Get();
    // Leaving here also leaves both buttons without their handlers.
    if (!calendar || !group || !dailyRewardTemplate) {
        engine::Log("daily rewards panel: no calendar, day group or day template");
        return;
    }
    for (int32_t day = 1; day <= static_cast<int32_t>(calendar->rewards.size()); ++day) {
        DailyRewardUI* view = dailyRewardTemplate(GetWorld(), *group);
        // A day without a view is skipped, so a position in dailyRewardsUI need not match a day
        // number; UpdateUI compares view->day instead.
        if (!view) continue;
        engine::GameObject& object = view->Object();
        object.SetLocalScale({1.0f, 1.0f, 0.0f});
        object.SetActive(true);
        view->day = day;
        view->reward = calendar->GetReward(day);
        view->Initialize();
        dailyRewardsUI.push_back(engine::RefTo(view));
    }
    SnapToReward();  // the new views in their row
    if (engine::Button* claim = buttonClaim.Get()) claim->AddClick([this] { OnClaimClick(); });
    if (engine::Button* close = buttonCloseReward.Get()) close->AddClick([this] { OnCloseRewardClick(); });
    UpdateUI();
}

void DailyRewardsInterface::UpdateUI() {
    DailyRewards* calendar = Calendar();
    if (!calendar) return;
    // The check comes first so that both values below belong to the same moment.
    calendar->CheckRewards();
    const int32_t available = calendar->availableReward;
    const int32_t last = calendar->lastReward;
    bool claimable = false;
    for (const engine::Ref<DailyRewardUI>& ref : dailyRewardsUI) {
        DailyRewardUI* view = ref.Get();
        if (!view) continue;
        // With available 4 and last 3, day 4 is claimable, days 1 to 3 are claimed and day 5
        // onward is still to come. Days start at 1, so an available of 0 matches no view.
        if (view->day == available) {
            view->state = DailyRewardState::UNCLAIMED_AVAILABLE;
            claimable = true;
        } else if (view->day <= last) {
            view->state = DailyRewardState::CLAIMED;
        } else {
            view->state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
        }
        view->Refresh();
    }
    if (engine::Button* claim = buttonClaim.Get()) claim->Object().SetActive(claimable);
    GameManager* manager = GameManager::Instance();
    if (claimable) {
        SnapToReward();
        if (engine::Text* text = textTimeDue.Get()) text->text = "You can claim your reward!";
    }
    if (manager) manager->IsRewardAvailable = claimable;
    readyToClaim = claimable;
}

void DailyRewardsInterface::CheckTimeDifference() {
    // While a prize is waiting the countdown must not overwrite the claim message that UpdateUI
    // has written.
    if (readyToClaim) return;
    DailyRewards* calendar = Calendar();
    if (!calendar) return;
    const Ticks left = calendar->GetTimeDifference();
    if (left > Ticks{0}) {
        if (engine::Text* text = textTimeDue.Get())
            text->text = "Come back in " + DailyRewards::GetFormattedTime(left) + " for your next reward";
    } else {
        readyToClaim = true;
        // UpdateUI replaces readyToClaim with what it finds, so if no view turns out claimable the
        // countdown check runs again next frame.
        UpdateUI();
        SnapToReward();
    }
}

// Lays all day views out in one row centred on the group, whichever day is claimable. It can be
// repeated freely, since positions are computed from the sizes alone.
void DailyRewardsInterface::SnapToReward() {
    engine::GameObject* group = dailyRewardsGroup.Get();
    auto* groupRect = group ? group->GetComponent<engine::RectTransform>() : nullptr;
    if (!groupRect) return;
    std::vector<engine::RectTransform*> rects;
    for (const engine::Ref<DailyRewardUI>& ref : dailyRewardsUI)
        if (DailyRewardUI* view = ref.Get())
            if (auto* rect = view->Object().GetComponent<engine::RectTransform>()) rects.push_back(rect);
    // For an empty list the unsigned size() - 1 below would wrap round to a huge width.
    if (rects.empty()) return;
    // Three views 100 wide with a spacing of 10 make 320, so x starts at -160 and the centres fall
    // at -110, 0 and 110.
    float width = daySpacing * static_cast<float>(rects.size() - 1);
    for (const engine::RectTransform* rect : rects) width += rect->sizeDelta.x;
    float x = -0.5f * width;
    for (engine::RectTransform* rect : rects) {
        // Anchors and pivot are both centred, so anchoredPosition runs from the middle of the
        // group to the middle of the view.
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = {x + 0.5f * rect->sizeDelta.x, 0.0f};
        x += rect->sizeDelta.x + daySpacing;
    }
}

void DailyRewardsInterface::OnClaimClick() {
    PlayClick();
    // The popup is already open when this returns, because ClaimPrize raises its event during the
    // call. UpdateUI then works out readyToClaim anew.
    if (DailyRewards* calendar = Calendar()) calendar->ClaimPrize();
    readyToClaim = false;
    UpdateUI();
}

void DailyRewardsInterface::OnCloseRewardClick() {
    PlayClick();
    if (engine::GameObject* popup = panelReward.Get()) popup->SetActive(false);
    DailyRewards* calendar = Calendar();
    // With keepOpen off the canvas is left as it is, not hidden.
    if (calendar && calendar->keepOpen)
        if (engine::GameObject* screen = canvas.Get()) screen->SetActive(true);
}

void DailyRewardsInterface::OnClaimPrize(int32_t day) {
    if (engine::GameObject* popup = panelReward.Get()) popup->SetActive(true);
    DailyRewards* calendar = Calendar();
    if (!calendar) return;
    // The prize is looked up by the day the event carries, so the text does not depend on
    // availableReward.
    if (engine::Text* text = textReward.Get()) text->text = PrizeText(calendar->GetReward(day));
}

void DailyRewardsInterface::OnInitialize(bool error, const std::string&) {
    if (error) return;
    // This runs before the canvas decision because it refreshes availableReward. With keepOpen
    // off, the canvas is shown only if a prize is waiting; with no calendar it is hidden.
    UpdateUI();
    DailyRewards* calendar = Calendar();
    if (engine::GameObject* screen = canvas.Get())
        screen->SetActive(calendar && (calendar->keepOpen || calendar->availableReward > 0));
    SnapToReward();
    CheckTimeDifference();
}

}  // namespace game
