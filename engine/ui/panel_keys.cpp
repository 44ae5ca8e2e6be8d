/*
 * Polls the keyboard on each update and turns Escape or Enter into a click on a button of the
 * topmost shown panel. The button is looked up afresh from the layer's handler call, so no button
 * pointer is kept between frames.
 */
#include "engine/ui/panel_keys.h"

#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_find.h"

namespace engine {

Button* FindShownButtonBelow(const GameObject& root, const std::string& call) {
    const std::optional<HandlerCall> parsed = ParseHandlerCall(call);
    if (!parsed) return nullptr;
    // When several buttons match, the first in the order of GetComponentsInChildren wins.
    for (Button* button : root.GetComponentsInChildren<Button>())
        if (button->IsActiveAndEnabled() && button->HasClickHandler(parsed->handler, parsed->argument)) return button;
    return nullptr;
}

const PanelKeys::Layer* PanelKeys::TopLayer() const {
    for (const Layer& layer : layers) {
        const GameObject* panel = layer.panel.Get();
        // A layer whose panel reference gives null is passed over like a hidden one.
        if (panel && panel->ActiveInHierarchy()) return &layer;
    }
    return nullptr;
}

Button* PanelKeys::BackButton() const {
    const Layer* top = TopLayer();
    // An empty call ends the search here instead of falling through to the next layer.
    return top && !top->back.empty() ? FindShownButtonBelow(*top->panel, top->back) : nullptr;
}

Button* PanelKeys::ConfirmButton() const {
    const Layer* top = TopLayer();
    return top && !top->confirm.empty() ? FindShownButtonBelow(*top->panel, top->confirm) : nullptr;
}

void PanelKeys::OnUpdate() {
    const auto* input = GetWorld().Service<InputState>();
    if (!input) return;
    // Escape wins when both keys go down in the same frame.
    if (input->KeyPressed(Key::Escape)) {
        if (Button* back = BackButton()) back->Click();
    } else if (input->KeyPressed(Key::Enter)) {
        if (Button* confirm = ConfirmButton()) confirm->Click();
    }
}

}  // namespace engine
