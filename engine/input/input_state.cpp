/*
 * Gathers device events into a state the game can read for one frame: what is held, and what was
 * pressed, moved or released since the last BeginFrame. BeginFrame has to run before a frame's
 * events are fed in, as it wipes those edges while held keys, buttons and pointers stay. Events
 * for an unknown pointer or controller are ignored, except PointerDown and ConnectController,
 * which add one.
 */
#include "engine/input/input_state.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float ClampOrZero(float value, float low, float high) {
    // std::clamp hands NaN back unchanged, so it is caught first. A trigger at -0.2 becomes 0, a
    // stick at 1.3 becomes 1.
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, low, high);
}

bool IsTrigger(ControllerAxis axis) {
    return axis == ControllerAxis::LeftTrigger || axis == ControllerAxis::RightTrigger;
}

}  // namespace

void InputState::BeginFrame() {
    keys_.ClearEdges();
    otherKeyPressed_.clear();
    // A lifted pointer stays until here so that its release can be read for one frame.
    std::erase_if(pointers_, [](const Pointer& p) { return !p.down; });
    for (auto& p : pointers_) {
        p.pressed = p.moved = p.released = false;
        p.deltaX = p.deltaY = 0.0f;
    }
    for (auto& c : controllers_) c.buttons_.ClearEdges();
}

void InputState::ReleaseAll() {
    keys_.ReleaseAll();
    for (auto& p : pointers_) {
        if (!p.down) continue;
        p.down = false;
        p.released = true;
        p.cancelled = true;
    }
    for (auto& c : controllers_) c.buttons_.ReleaseAll();
}

void InputState::PointerDown(int64_t id, float x, float y) {
    if (Pointer* p = FindPointerMutable(id); p && p->down) {
        // A repeated down for a held pointer counts as a move and gives no second press.
        PointerMove(id, x, y);
        return;
    }
    // A pointer lifted and touched again within one frame keeps a single entry.
    if (Pointer* p = FindPointerMutable(id)) {
        // Lifted at x 100 and touched at 130, it gets 30 added to deltaX and reads as both
        // released and pressed.
        p->deltaX += x - p->x;
        p->deltaY += y - p->y;
        p->x = x;
        p->y = y;
        p->down = p->pressed = true;
        return;
    }
    Pointer p;
    p.id = id;
    p.x = x;
    p.y = y;
    p.down = p.pressed = true;
    pointers_.push_back(p);
}

void InputState::PointerMove(int64_t id, float x, float y) {
    Pointer* p = FindPointerMutable(id);
    if (!p || !p->down || (p->x == x && p->y == y)) return;
    // Moves add up within the frame: from 10 to 14 to 11 leaves a deltaX of 1.
    p->deltaX += x - p->x;
    p->deltaY += y - p->y;
    p->x = x;
    p->y = y;
    p->moved = true;
}

void InputState::PointerUp(int64_t id, float x, float y) {
    Pointer* p = FindPointerMutable(id);
    if (!p || !p->down) return;
    // Must precede clearing down, because PointerMove ignores a pointer that is not down and the
    // last stretch would be lost.
    PointerMove(id, x, y);
    p->down = false;
    p->released = true;
}

const Pointer* InputState::FindPointer(int64_t id) const {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
    return it == pointers_.end() ? nullptr : &*it;
}

Pointer* InputState::FindPointerMutable(int64_t id) {
    return const_cast<Pointer*>(static_cast<const InputState*>(this)->FindPointer(id));
}

bool InputState::ConnectController(int32_t id) {
    if (FindController(id)) return false;
    controllers_.emplace_back(id);
    return true;
}

// Held buttons vanish with the entry and give no release edge.
bool InputState::DisconnectController(int32_t id) {
    return std::erase_if(controllers_, [id](const GameController& c) { return c.Id() == id; }) > 0;
}

void InputState::SetControllerAxis(int32_t id, ControllerAxis axis, float value) {
    GameController* c = FindControllerMutable(id);
    if (!c || axis >= ControllerAxis::Count) return;
    c->axes_[static_cast<size_t>(axis)] = ClampOrZero(value, IsTrigger(axis) ? 0.0f : -1.0f, 1.0f);
}

void InputState::SetControllerButton(int32_t id, ControllerButton button, bool down) {
    if (GameController* c = FindControllerMutable(id)) c->buttons_.Set(static_cast<size_t>(button), down);
}

const GameController* InputState::FindController(int32_t id) const {
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [id](const GameController& c) { return c.Id() == id; });
    return it == controllers_.end() ? nullptr : &*it;
}

GameController* InputState::FindControllerMutable(int32_t id) {
    return const_cast<GameController*>(static_cast<const InputState*>(this)->FindController(id));
}

const GameController* InputState::FirstController() const {
    return controllers_.empty() ? nullptr : &controllers_.front();
}

void InputState::SetTilt(float tilt) {
    tilt_ = ClampOrZero(tilt, -1.0f, 1.0f);
    hasTilt_ = true;
}

}  // namespace engine
