/*
 * Polls the input service each frame and runs the matching callbacks, keys first, then the first
 * controller's buttons; a missing service ends the update, and a missing controller skips only its
 * buttons.
 */
#include "game/level/key_actions.h"

#include "engine/core/world.h"

namespace game {

void KeyActions::OnUpdate() {
    const auto* input = GetWorld().Service<engine::InputState>();
    if (!input) return;
    for (const Binding& b : bindings) {
        if (input->KeyPressed(b.key) && b.press) b.press();
        if (input->KeyReleased(b.key) && b.release) b.release();
    }
    const engine::GameController* pad = input->FirstController();
    if (!pad) return;
    for (const PadBinding& b : padBindings) {
        if (pad->Pressed(b.button) && b.press) b.press();
        if (pad->Released(b.button) && b.release) b.release();
    }
}

}  // namespace game
