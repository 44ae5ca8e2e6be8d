#pragma once
// Follows pointers from touch-down to lift-off and hands them to the widgets they pressed: a
// pointer presses the widget it lands on (see ui_hit_test.h), drags it while held, and releases it
// on lift-off, "over it" when the lift-off point hits the same widget. Each pointer is separate,
// so two fingers can hold two buttons.
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine {

class InputState;
class World;

class PointerRouter {
public:
    // A pointer touched down at a window point; true when a widget took the press.
    bool Down(World& world, int64_t pointerId, UiVec2 pointPx);
    // A held pointer moved.
    void Move(int64_t pointerId, UiVec2 pointPx);
    // A held pointer lifted.
    void Up(const World& world, int64_t pointerId, UiVec2 pointPx);
    // Ends a press without a click (the pointer vanished or the UI input went away).
    void Cancel(int64_t pointerId);
    void CancelAll();

    // One frame of the InputState's pointers: presses, moves, releases, vanished pointers.
    void Process(World& world, const InputState& input);

    // True while the pointer is held and touched down on a hit target (the UI owns it).
    bool IsCaptured(int64_t pointerId) const;

private:
    struct Press {
        int64_t pointerId = 0;
        Ref<Selectable> target;  // empty when it landed on a graphic of no widget
        UiVec2 lastPx;
    };
    Press* Find(int64_t pointerId);

    std::vector<Press> presses_;
};

}  // namespace engine
