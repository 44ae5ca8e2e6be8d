#pragma once
// What the window does for the player while a level is driven: it pauses the level when the
// window loses focus, and hides the mouse pointer while the bus is driven by keys or a gamepad.

namespace engine {
class InputState;
}

namespace app {

// True while a level is being driven: its play screen shows the driving panel and time runs.
// Cost: a few pointer reads.
bool IsDrivingALevel();

// The window lost focus: every key and button is let go, and a level being driven is paused as
// its pause button does. True when it paused one. Cost: that of the pause button.
bool LoseFocus(engine::InputState& input);

// The kind of the last input event of a frame that says which hand is on the controls.
enum class PointerHint { None, KeyOrPad, Mouse };

// The mouse pointer's visibility: hidden by a key or gamepad input while driving, shown again
// by the mouse and whenever no level is being driven. Pure: the caller shows or hides it.
class PointerVisibility {
public:
    // Takes one frame's last input kind; true when the pointer should now be hidden.
    bool Frame(bool driving, PointerHint last) {
        if (!driving || last == PointerHint::Mouse)
            hidden_ = false;
        else if (last == PointerHint::KeyOrPad)
            hidden_ = true;
        return hidden_;
    }
    bool Hidden() const { return hidden_; }

private:
    bool hidden_ = false;
};

}  // namespace app
