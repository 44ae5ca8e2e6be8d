#include "app/driving_window.h"

#include "engine/core/world.h"
#include "game/level/play_ui.h"

namespace app {

bool IsDrivingALevel() {
    const game::PlayUI* ui = game::PlayUI::Instance();
    if (!ui || ui->GetWorld().TimeScale() <= 0.0f) return false;
    const engine::GameObject* panel = ui->PlayPanel.Get();
    return panel && panel->ActiveInHierarchy();
}

bool PauseLevelOnFocusLoss() {
    if (!IsDrivingALevel()) return false;
    game::PlayUI::Instance()->OnPauseClick();
    return true;
}

}  // namespace app
