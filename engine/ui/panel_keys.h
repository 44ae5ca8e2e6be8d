#pragma once
// Escape and Enter for a UI of stacked panels: the desktop's stand-in for a phone's back key and
// for a default button. Each layer is a panel with the handler call of its back button and of
// its default button ("OnBackClick(Levels)", "OnMainMenuPlayClick"). When Escape goes down, the
// topmost shown layer's back button is clicked; when Enter goes down, its default button. A shown
// layer without such a button (a loading cover) takes the key and does nothing, so nothing under
// it is pressed. Buttons are found when the key goes down, among the shown buttons below the
// layer's panel, by their click entries: a layer works whoever built its panel. A click goes
// through Button::Click, so a button that is not interactable is not pressed.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {

class Button;

class PanelKeys : public Component {
public:
    struct Layer {
        Ref<GameObject> panel;
        std::string back;     // handler call of its back button; empty: none
        std::string confirm;  // handler call of its default button; empty: none
    };
    std::vector<Layer> layers;  // topmost first

    // The topmost shown layer; nullptr when none shows. O(layers).
    const Layer* TopLayer() const;
    // What Escape / Enter would press now: the shown button of the top layer's call, or nullptr.
    // O(widgets below the panel).
    Button* BackButton() const;
    Button* ConfirmButton() const;

protected:
    void OnUpdate() override;
};

// The first shown, enabled button below `root` (itself included) with a click entry for the
// handler call `call` ("Handler" or "Handler(argument)"); nullptr when none or `call` is not one.
Button* FindShownButtonBelow(const GameObject& root, const std::string& call);

}  // namespace engine
