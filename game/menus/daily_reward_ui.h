#pragma once
// One day of the daily reward calendar's panel: its day number, prize, picture and state.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_color.h"
#include "game/menus/daily_reward_state.h"
#include "game/menus/reward.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class DailyRewardUI : public engine::Component {
public:
    bool showRewardName = true;  // show the unit after the amount
    engine::Ref<engine::Text> textDay;
    engine::Ref<engine::Text> textReward;
    engine::Ref<engine::Image> imageRewardBackground;
    engine::Ref<engine::Image> imageReward;
    engine::UiColor colorClaim{0.55f, 0.85f, 0.5f, 1.0f};
    engine::UiColor colorUnclaimed = engine::UiColor::White();  // taken from imageReward when created
    engine::Ref<engine::GameObject> Glow;  // highlight of the claimable day
    int32_t day = 0;                       // 1-based
    Reward reward;
    DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;

    // Writes the day, the prize's text and picture.
    void Initialize();
    // Shows the state: the glow for the claimable day, the background colour for the others.
    void Refresh();

protected:
    void OnCreated() override;
};

}  // namespace game
