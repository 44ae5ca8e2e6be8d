#pragma once
// Feeds the InputState service's pointers (the mouse as a touch pointer, and every finger) to the
// UI each frame. One per scene, on any object, like an event system; without the service it does
// nothing.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/ui/pointer_router.h"

namespace engine {

class UiInput : public Component {
public:
    // True while that pointer is held and touched down on the UI (game controls should ignore it).
    bool IsPointerOverUi(int64_t pointerId) const { return router_.IsCaptured(pointerId); }

protected:
    void OnUpdate() override;
    // Presses in progress end without clicks.
    void OnDisabled() override { router_.CancelAll(); }

private:
    PointerRouter router_;
};

}  // namespace engine
