#pragma once
// The daily reward calendar's panel: one day view per prize made from the scene's template, the
// claim button, the countdown text and the popup that announces a claimed prize. The calendar
// itself (DailyRewards) lives for the whole run on an object of its own; a panel of a later menu
// visit finds it through its Instance.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Text;
class World;
}  // namespace engine

namespace game {

class DailyRewards;
class DailyRewardUI;

class DailyRewardsInterface : public engine::Component {
public:
    // Builds one day view, hidden, under `parent` and returns it (scene data, like a prefab).
    using DayViewTemplate = std::function<DailyRewardUI*(engine::World& world, engine::GameObject& parent)>;

    engine::Ref<engine::GameObject> canvas;  // the calendar's screen
    DayViewTemplate dailyRewardTemplate;
    engine::Ref<engine::GameObject> panelReward;  // the popup announcing a claimed prize
    engine::Ref<engine::Text> textReward;         // the popup's text
    engine::Ref<engine::Button> buttonCloseReward;
    engine::Ref<engine::Button> buttonClaim;
    engine::Ref<engine::Text> textTimeDue;  // the countdown
    engine::Ref<engine::GameObject> dailyRewardsGroup;
    bool readyToClaim = false;
    std::vector<engine::Ref<DailyRewardUI>> dailyRewardsUI;
    engine::Ref<DailyRewards> dailyRewards;  // set by the scene; the run's calendar when that one is gone
    float daySpacing = 24.0f;                // canvas units between two day views in the row

    // The calendar this panel shows: its own when alive, else the run's; nullptr when none exists.
    DailyRewards* Calendar() const;

    // Makes the day views, binds the two buttons and refreshes. Runs when the panel starts.
    void InitializeDailyRewardsUI();
    // Checks the calendar and shows each day's state, the claim button and the flag of the game
    // manager. O(days).
    void UpdateUI();
    // While nothing is claimable: the countdown text, or a refresh once the prize is due.
    void CheckTimeDifference();
    // Lays the day views out again: an even row across dailyRewardsGroup, in day order.
    void SnapToReward();
    void OnClaimPrize(int32_t day);
    void OnInitialize(bool error, const std::string& message);
    // The buttons' handlers.
    void OnClaimClick();
    void OnCloseRewardClick();

protected:
    void OnEnabled() override;
    void OnStarted() override;
    void OnUpdate() override;
    void OnDisabled() override;
};

}  // namespace game
