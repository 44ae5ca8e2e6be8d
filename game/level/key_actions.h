#pragma once
// Desktop keys of a screen: each binding runs `press` when its key goes down and `release` (if
// any) when it comes up. Read from the world's InputState once per frame, also while paused.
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
    std::vector<Binding> bindings;  // set by the scene

protected:
    void OnUpdate() override;
};

}  // namespace game
