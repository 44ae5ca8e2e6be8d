/*
 * Copies one day's data into its widgets: Initialize writes the parts that stay fixed, Refresh
 * those that follow the state. Neither watches the fields, so the owner sets day and reward before
 * Initialize, and state before each Refresh.
 */
#include "game/menus/daily_reward_ui.h"

#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

void DailyRewardUI::OnCreated() {
    if (engine::Image* image = imageReward.Get()) colorUnclaimed = image->color;
}

void DailyRewardUI::Initialize() {
    if (engine::Text* text = textDay.Get()) text->text = "Day " + std::to_string(day);
    if (engine::Text* text = textReward.Get()) {
        // An amount of 50 with the unit "coins" reads "50 coins", or "50" with showRewardName off.
        // Below 1 the unit alone is the text.
        if (reward.reward >= 1)
            text->text = std::to_string(reward.reward) + (showRewardName ? " " + reward.unit : std::string{});
        else
            text->text = reward.unit;
    }
    if (engine::Image* image = imageReward.Get()) image->texture = reward.sprite;
}

void DailyRewardUI::Refresh() {
    switch (state) {
        case DailyRewardState::UNCLAIMED_AVAILABLE:
            if (engine::GameObject* glow = Glow.Get()) glow->SetActive(true);
            break;
        case DailyRewardState::UNCLAIMED_UNAVAILABLE:
            if (engine::Image* image = imageRewardBackground.Get()) image->color = colorUnclaimed;
            break;
        case DailyRewardState::CLAIMED:
            if (engine::Image* image = imageRewardBackground.Get()) image->color = colorClaim;
            break;
    }
}

}  // namespace game
