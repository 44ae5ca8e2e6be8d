/*
 * Runs the menu stage frame by frame: it turns the stand, keeps the name plate in step with the
 * menu's selected bus, and activates the menu once the bus catalogue is filled. StandBusIndex
 * separately picks the bus to show first.
 */
#include "game/menus/menu_stage.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/text.h"
#include "game/menus/main_menu.h"
#include "game/state/game_manager.h"
#include "game/state/game_utils.h"

namespace game {

void MenuTurntable::OnUpdate() {
    engine::GameObject& stand = Object();
    // Scaling by the frame time keeps the speed independent of frame rate: 12 degrees per second
    // over 0.02 s adds 0.24.
    const engine::Quat turn = engine::Quat::Euler({0.0f, degreesPerSecond * GetWorld().GetTime().deltaSeconds, 0.0f});
    stand.SetLocalRotation(turn * stand.LocalRotation());
}

void StandNameplate::OnUpdate() {
    const MainMenu* m = menu.Get();
    engine::Text* text = label.Get();
    if (!m || !text || m->SelectedBusIndex == shown_) return;
    // Remembered before the range check, so a bad index is logged once and not every frame.
    shown_ = m->SelectedBusIndex;
    if (shown_ < 0 || static_cast<size_t>(shown_) >= names.size()) {
        engine::Log("menu: no name for bus " + std::to_string(shown_));
        text->text.clear();
        return;
    }
    text->text = names[static_cast<size_t>(shown_)];
}

int StandBusIndex(const engine::World& world, int busCount) {
    // The menu's creation reloads the selection from the store (GameManager::SetBusesStatus):
    // the stored one is the one the garage lays out.
    int index = 0;
    if (const auto* store = world.Service<engine::KeyValueStore>()) {
        index = store->GetInt(GameUtils::SELECTED_TRUCK, 0);
    } else if (MenuOpener::GameStateReady()) {
        index = GameManager::Instance()->SelectedBusIndexInRange();
    }
    // Index 5 of 5 buses falls back to 0, and so does any index when busCount is 0.
    if (index < 0 || index >= busCount) {
        engine::Log("menu: no bus " + std::to_string(index) + " for the stand of " + std::to_string(busCount) + "; the first");
        return 0;
    }
    return index;
}

bool MenuOpener::GameStateReady() {
    const GameManager* game = GameManager::Instance();
    return game && !game->BusesDataList.empty();
}

void MenuOpener::OnUpdate() {
    if (!GameStateReady()) return;
    if (engine::GameObject* menu = target.Get()) menu->SetActive(true);
    // Runs even if the target is gone, so the opener acts just once.
    Destroy();
}

}  // namespace game
