/*
 * Tells whether a level is being driven, from the play screen's panels and the clock, and pauses
 * that level when the window loses focus.
 */
#include "app/driving_window.h"

#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "game/level/play_ui.h"

namespace app {

bool IsDrivingALevel() {
    const game::PlayUI* ui = game::PlayUI::Instance();
    if (!ui || ui->GetWorld().TimeScale() <= 0.0f) return false;
    const engine::GameObject* controls = ui->PlayPanel.Get();
    const engine::GameObject* cover = ui->LoadingPanel.Get();
    return controls && controls->ActiveInHierarchy() && !(cover && cover->ActiveInHierarchy());
}

bool LoseFocus(engine::InputState& input) {
    // Done before the test, so keys are let go in menus too.
    input.ReleaseAll();
    if (!IsDrivingALevel()) return false;
    game::PlayUI::Instance()->OnPauseClick();
    return true;
}

}  // namespace app
