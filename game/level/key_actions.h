#pragma once
// Desktop keys and controller buttons of a screen: each binding runs `press` when its key (or
// button of the first controller) goes down and `release` (if any) when it comes up. Read from
// the world's InputState once per frame, also while paused.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/input_state.h"

namespace game {

class KeyActions : public engine::Component {
public:
    struct Binding {
        engine::Key key;
        std::function<void()> press;
        std::function<void()> release;  // may be empty
    };
    struct PadBinding {
        engine::ControllerButton button;
        std::function<void()> press;
        std::function<void()> release;  // may be empty
    };
    std::vector<Binding> bindings;        // set by the scene
    std::vector<PadBinding> padBindings;  // set by the scene

protected:
    void OnUpdate() override;
};

}  // namespace game
