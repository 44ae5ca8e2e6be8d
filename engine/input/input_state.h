#pragma once
// The frame's input: keys, pointers (mouse and touches), game controllers and device tilt.
// The window layer fills it: BeginFrame() before it pumps the frame's events, then the setters
// for each event, then World::Step. It is handed to the world with
// world.ProvideService<engine::InputState>(&state) and read by components through
// GetWorld().Service<engine::InputState>(). Edges ("pressed this frame") last until the next
// BeginFrame, so they are seen by every phase of the frame.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The keys the game reads, by their place on the keyboard (a US layout's names: on AZERTY the
// key labelled Z is W). Every letter, digit and the usual punctuation, so that any of them can
// drive the bus.
enum class Key : uint8_t {
    Up, Down, Left, Right,
    W, A, S, D, Q, E,
    C, H, M, P, R,
    Space, Enter, Escape, Backspace, Tab, LeftShift,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    B, F, G, I, J, K, L, N, O, T, U, V, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,  // consecutive: the top row
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Apostrophe, Grave, Comma, Period, Slash,
    RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Insert, Delete, Home, End, PageUp, PageDown,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,  // consecutive
    Count
};

// Game controller buttons, named after the common layout (A at the bottom of the face buttons).
enum class ControllerButton : uint8_t {
    A, B, X, Y,
    LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Start, Back,
    Count
};

// Game controller axes: sticks −1..1 (x right, y down as SDL reports it), triggers 0..1.
enum class ControllerAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// Held state with the edges of the current frame, for a fixed set of buttons.
template <size_t N>
class ButtonEdges {
public:
    // Records a button going down or up; a repeated "down" (key repeat) makes no new edge.
    void Set(size_t index, bool down) {
        if (index >= N || held_[index] == down) return;
        held_[index] = down;
        (down ? pressed_ : released_)[index] = true;
    }
    // Releases every held button, with release edges.
    void ReleaseAll() {
        released_ |= held_;
        held_.reset();
    }
    // Forgets this frame's presses and releases; held buttons stay held.
    void ClearEdges() {
        pressed_.reset();
        released_.reset();
    }
    // Down now / went down this frame / went up this frame; false for an index out of range.
    bool Held(size_t index) const { return index < N && held_[index]; }
    bool Pressed(size_t index) const { return index < N && pressed_[index]; }
    bool Released(size_t index) const { return index < N && released_[index]; }

private:
    std::bitset<N> held_, pressed_, released_;
};

// One finger, or the mouse while a button is down. Positions in pixels from the window's
// top-left corner, y down.
struct Pointer {
    int64_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float deltaX = 0.0f;   // moved since the start of this frame, pixels
    float deltaY = 0.0f;
    bool down = false;      // still touching at the end of the events so far
    bool pressed = false;   // touched down this frame
    bool moved = false;     // moved this frame
    bool released = false;  // lifted this frame (the pointer is listed until the next frame)
    bool cancelled = false; // let go without a lift (the window lost focus): no tap
};

// One connected game controller.
class GameController {
public:
    explicit GameController(int32_t id) : id_(id) {}
    // The window layer's joystick id.
    int32_t Id() const { return id_; }
    // Sticks −1..1, triggers 0..1.
    float Axis(ControllerAxis axis) const { return axes_[static_cast<size_t>(axis)]; }
    bool Held(ControllerButton b) const { return buttons_.Held(static_cast<size_t>(b)); }
    bool Pressed(ControllerButton b) const { return buttons_.Pressed(static_cast<size_t>(b)); }
    bool Released(ControllerButton b) const { return buttons_.Released(static_cast<size_t>(b)); }

private:
    friend class InputState;
    int32_t id_;
    float axes_[static_cast<size_t>(ControllerAxis::Count)] = {};
    ButtonEdges<static_cast<size_t>(ControllerButton::Count)> buttons_;
};

class InputState {
public:
    // The pointer id the window layer uses for the mouse (touch ids are never negative).
    static constexpr int64_t kMousePointer = -1;

    // Starts a frame: clears every "this frame" edge and forgets pointers lifted last frame.
    void BeginFrame();
    // Lets go of every key, pointer and controller button (the window lost the focus).
    void ReleaseAll();

    // Keys.
    void SetKey(Key key, bool down) { keys_.Set(static_cast<size_t>(key), down); }
    bool KeyHeld(Key key) const { return keys_.Held(static_cast<size_t>(key)); }
    bool KeyPressed(Key key) const { return keys_.Pressed(static_cast<size_t>(key)); }
    bool KeyReleased(Key key) const { return keys_.Released(static_cast<size_t>(key)); }
    // What the keyboard's layout prints on the key at a Key's place ("Z" for Key::W on AZERTY),
    // as the window layer reads it; "" without a window or for a key it has no single-character
    // label for. Panels that name keys show it in place of the US name.
    void SetKeyLabeller(std::function<std::string(Key)> labeller) { keyLabeller_ = std::move(labeller); }
    std::string KeyLabel(Key key) const { return keyLabeller_ && key < Key::Count ? keyLabeller_(key) : std::string(); }
    // A key the game has no Key for went down this frame: its name as the keyboard calls it
    // ("Num Lock"), for panels that say why they cannot use it. Empty when none did.
    void SetOtherKeyPressed(std::string name) { otherKeyPressed_ = std::move(name); }
    const std::string& OtherKeyPressed() const { return otherKeyPressed_; }

    // Pointers, positions in pixels. A down for an id already down moves it; a move or an up
    // for an id that is not down is ignored (the mouse hovering).
    void PointerDown(int64_t id, float x, float y);
    void PointerMove(int64_t id, float x, float y);
    void PointerUp(int64_t id, float x, float y);
    // Down ones and those lifted this frame, in the order they touched down.
    const std::vector<Pointer>& Pointers() const { return pointers_; }
    const Pointer* FindPointer(int64_t id) const;

    // Game controllers, hot-plugged by id. Connecting a connected id or disconnecting an unknown
    // one returns false and changes nothing. Values for unknown ids are ignored.
    bool ConnectController(int32_t id);
    bool DisconnectController(int32_t id);
    // Sticks are clamped to −1..1 and triggers to 0..1; NaN reads as 0.
    void SetControllerAxis(int32_t id, ControllerAxis axis, float value);
    void SetControllerButton(int32_t id, ControllerButton button, bool down);
    // In the order they were connected.
    const std::vector<GameController>& Controllers() const { return controllers_; }
    const GameController* FindController(int32_t id) const;
    // The controller connected earliest among those still connected, or nullptr.
    const GameController* FirstController() const;

    // Device tilt (roll) −1 (left) .. 1 (right), clamped, NaN reads as 0. Desktops have none.
    void SetTilt(float tilt);
    void ClearTilt() { hasTilt_ = false; tilt_ = 0.0f; }
    bool HasTilt() const { return hasTilt_; }
    // 0 when there is no tilt sensor.
    float Tilt() const { return tilt_; }

private:
    Pointer* FindPointerMutable(int64_t id);
    GameController* FindControllerMutable(int32_t id);

    ButtonEdges<static_cast<size_t>(Key::Count)> keys_;
    std::string otherKeyPressed_;
    std::function<std::string(Key)> keyLabeller_;
    std::vector<Pointer> pointers_;
    std::vector<GameController> controllers_;
    float tilt_ = 0.0f;
    bool hasTilt_ = false;
};

}  // namespace engine
