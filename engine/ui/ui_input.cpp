/*
 * Hands the world's InputState to the pointer router on each update, if there is one.
 */
#include "engine/ui/ui_input.h"

#include "engine/core/world.h"
#include "engine/input/input_state.h"

namespace engine {

void UiInput::OnUpdate() {
    if (const InputState* input = GetWorld().Service<InputState>()) router_.Process(GetWorld(), *input);
}

}  // namespace engine
