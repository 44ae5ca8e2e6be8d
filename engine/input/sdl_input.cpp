/*
 * Translates SDL events, one at a time, into calls on InputState, which keeps the held state and
 * the frame's edges. An event is routed by its type to a small feeder that maps SDL's code to the
 * engine's enum; a code with no counterpart returns false, so the caller knows it was not
 * consumed. Controllers share one table of open handles keyed by joystick instance id, because SDL
 * sends axis and button events only for controllers that have been opened. Key labels go the other
 * way, from a Key back to a scancode, through a table derived from the same mapping, so both
 * directions agree.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/input/input_state.h"

namespace engine {
namespace {

// Dividing by the positive end makes a full push exactly 1; the other end gives −32768 / 32767,
// about −1.00003, just outside the range.
constexpr float kAxisFullScale = 32767.0f;  // SDL axis values run −32768..32767

// Scancodes name a place on the keyboard, not a character, so the mapping holds under any layout.
// The switch takes the single keys and the range checks below take the consecutive runs.
// ScancodeOfKey builds its table from this function, so a key added here is covered there too.
std::optional<Key> KeyForScancode(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_W: return Key::W;
        case SDL_SCANCODE_A: return Key::A;
        case SDL_SCANCODE_S: return Key::S;
        case SDL_SCANCODE_D: return Key::D;
        case SDL_SCANCODE_Q: return Key::Q;
        case SDL_SCANCODE_E: return Key::E;
        case SDL_SCANCODE_C: return Key::C;
        case SDL_SCANCODE_H: return Key::H;
        case SDL_SCANCODE_M: return Key::M;
        case SDL_SCANCODE_P: return Key::P;
        case SDL_SCANCODE_R: return Key::R;
        case SDL_SCANCODE_SPACE: return Key::Space;
        // Both Enter keys feed one Key; ScancodeOfKey reports the main one, whose code is the
        // lower.
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_B: return Key::B;
        case SDL_SCANCODE_F: return Key::F;
        case SDL_SCANCODE_G: return Key::G;
        case SDL_SCANCODE_I: return Key::I;
        case SDL_SCANCODE_J: return Key::J;
        case SDL_SCANCODE_K: return Key::K;
        case SDL_SCANCODE_L: return Key::L;
        case SDL_SCANCODE_N: return Key::N;
        case SDL_SCANCODE_O: return Key::O;
        case SDL_SCANCODE_T: return Key::T;
        case SDL_SCANCODE_U: return Key::U;
        case SDL_SCANCODE_V: return Key::V;
        case SDL_SCANCODE_X: return Key::X;
        case SDL_SCANCODE_Y: return Key::Y;
        case SDL_SCANCODE_Z: return Key::Z;
        case SDL_SCANCODE_0: return Key::Num0;  // SDL puts 0 after 9
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH: return Key::Backslash;  // the same place on ISO keyboards
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return Key::Apostrophe;
        case SDL_SCANCODE_GRAVE: return Key::Grave;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_KP_0: return Key::Keypad0;  // SDL puts it after 9 here too
        default: break;
    }
    // F1..F12, the top row's 1..9 and the keypad's 1..9 are consecutive in both enums.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    // SDL_SCANCODE_3 lies 2 past SDL_SCANCODE_1, so it becomes Num1 + 2, which is Num3. Reordering
    // the digits in Key would break this without a compile error.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (code - SDL_SCANCODE_KP_1));
    // Reached by keys with no Key, such as Num Lock; FeedKey then records their name instead.
    return std::nullopt;
}

// True when `text` is one UTF-8 encoded character.
bool OneCharacter(const char* text) {
    if (!text || !*text) return false;
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte's high bits give the sequence length: 0xC3, the first byte of "É", shifted
    // right by 5 is 0x6, so 2 bytes. A continuation byte (0x80 to 0xBF) cannot start a character
    // and gives 0.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Rejects longer names such as "F1" (length 1 expected, 2 found) and strings cut short, which
    // also keeps the loop below inside the string.
    if (length == 0 || std::strlen(text) != length) return false;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return false;
    return true;
}

// Buttons without a case, such as the guide button or the stick clicks, give nullopt, and their
// events are reported as not consumed.
std::optional<ControllerButton> ButtonForSdl(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return ControllerButton::A;
        case SDL_CONTROLLER_BUTTON_B: return ControllerButton::B;
        case SDL_CONTROLLER_BUTTON_X: return ControllerButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return ControllerButton::Y;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return ControllerButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return ControllerButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return ControllerButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return ControllerButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return ControllerButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return ControllerButton::DPadRight;
        case SDL_CONTROLLER_BUTTON_START: return ControllerButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK: return ControllerButton::Back;
        default: return std::nullopt;
    }
}

std::optional<ControllerAxis> AxisForSdl(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return ControllerAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return ControllerAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return ControllerAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return ControllerAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return ControllerAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return ControllerAxis::RightTrigger;
        default: return std::nullopt;
    }
}

// The controllers we opened, by joystick instance id. Main thread only.
std::unordered_map<SDL_JoystickID, SDL_GameController*>& OpenedControllers() {
    // Created on first use; a handle stays here until CloseController or CloseControllers gives it
    // back to SDL.
    static std::unordered_map<SDL_JoystickID, SDL_GameController*> opened;
    return opened;
}

// Opens the controller at `deviceIndex` unless it is open already, and connects it.
bool OpenController(InputState& input, int deviceIndex) {
    // A device index is only a position in SDL's current list and shifts as devices come and go.
    // The instance id stays the same while the controller is plugged in, and later events carry
    // it, so it is the key.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0) return false;  // unplugged again before we got to it
    auto& opened = OpenedControllers();
    // The same controller can turn up twice, from the start-up scan and from an added event. SDL
    // counts opens, so a second one would need a second close.
    if (!opened.contains(id)) {
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) {
            Log(std::string("input: could not open game controller ") + std::to_string(deviceIndex) + " (" +
                SDL_GetError() + ")");
            return false;
        }
        opened.emplace(id, controller);
    }
    // Also runs for a controller that was already open; InputState ignores an id it has connected.
    input.ConnectController(id);
    return true;
}

// Takes an instance id, not a device index. An id that was never opened skips the close, and
// InputState ignores the disconnect if it does not know the id either.
void CloseController(InputState& input, SDL_JoystickID id) {
    auto& opened = OpenedControllers();
    if (auto it = opened.find(id); it != opened.end()) {
        SDL_GameControllerClose(it->second);
        opened.erase(it);
    }
    input.DisconnectController(id);
}

bool FeedKey(InputState& input, const SDL_KeyboardEvent& key) {
    const std::optional<Key> mapped = KeyForScancode(key.keysym.scancode);
    if (!mapped) {
        // Named for the panels that say they cannot use it; a repeat is no new press.
        if (key.type == SDL_KEYDOWN && key.repeat == 0 && key.keysym.scancode != SDL_SCANCODE_UNKNOWN) {
            const char* name = SDL_GetScancodeName(key.keysym.scancode);
            // SDL returns an empty name for a scancode it cannot name; the number then stands in,
            // for example "key 200".
            input.SetOtherKeyPressed(name && *name ? name : "key " + std::to_string(key.keysym.scancode));
        }
        return false;
    }
    // Key repeats pass through here as further downs; ButtonEdges drops them because the key is
    // already held.
    input.SetKey(*mapped, key.type == SDL_KEYDOWN);
    return true;
}

bool FeedMouseButton(InputState& input, const SDL_MouseButtonEvent& button) {
    if (button.which == SDL_TOUCH_MOUSEID) return true;  // a finger, already seen as a finger
    // Only the left button acts as a pointer; the others are left to the caller.
    if (button.button != SDL_BUTTON_LEFT) return false;
    const auto x = static_cast<float>(button.x);
    const auto y = static_cast<float>(button.y);
    if (button.type == SDL_MOUSEBUTTONDOWN) {
        input.PointerDown(InputState::kMousePointer, x, y);
    } else {
        input.PointerUp(InputState::kMousePointer, x, y);
    }
    return true;
}

bool FeedFinger(InputState& input, const SDL_TouchFingerEvent& finger, int widthPx, int heightPx) {
    if (finger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse, already seen as the mouse
    // SDL gives finger positions as fractions of the window: 0.25 in a window 1280 pixels wide is
    // x = 320.
    const float x = finger.x * static_cast<float>(widthPx);
    const float y = finger.y * static_cast<float>(heightPx);
    const int64_t id = finger.fingerId;
    switch (finger.type) {
        case SDL_FINGERDOWN: input.PointerDown(id, x, y); break;
        case SDL_FINGERMOTION: input.PointerMove(id, x, y); break;
        // Only the three finger event types are routed here, so this is the finger being lifted.
        default: input.PointerUp(id, x, y); break;
    }
    return true;
}

bool FeedControllerAxis(InputState& input, const SDL_ControllerAxisEvent& axis) {
    const std::optional<ControllerAxis> mapped = AxisForSdl(axis.axis);
    if (!mapped) return false;
    // Sticks span −1..1 and triggers 0..1; InputState clamps the −32768 end.
    input.SetControllerAxis(axis.which, *mapped, static_cast<float>(axis.value) / kAxisFullScale);
    return true;
}

bool FeedControllerButton(InputState& input, const SDL_ControllerButtonEvent& button) {
    // button.which is the instance id that OpenController registered, so the value reaches the
    // right controller.
    const std::optional<ControllerButton> mapped = ButtonForSdl(button.button);
    if (!mapped) return false;
    input.SetControllerButton(button.which, *mapped, button.type == SDL_CONTROLLERBUTTONDOWN);
    return true;
}

}  // namespace

bool FeedSdlEvent(InputState& input, const SDL_Event& event, int windowWidthPx, int windowHeightPx) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return FeedKey(input, event.key);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return FeedMouseButton(input, event.button);
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            // Motion is sent on even with no button down; InputState ignores moves of a pointer
            // that is not down, so hovering has no effect.
            input.PointerMove(InputState::kMousePointer, static_cast<float>(event.motion.x),
                              static_cast<float>(event.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: return FeedFinger(input, event.tfinger, windowWidthPx, windowHeightPx);
        // In an added event cdevice.which is a device index, but in a removed event it is an
        // instance id, hence the different parameters of the two functions.
        case SDL_CONTROLLERDEVICEADDED: return OpenController(input, event.cdevice.which);
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(input, event.cdevice.which); return true;
        case SDL_CONTROLLERAXISMOTION: return FeedControllerAxis(input, event.caxis);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: return FeedControllerButton(input, event.cbutton);
        case SDL_WINDOWEVENT:
            // Keys released while another window has the focus never arrive: let go of all now.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAll();
            // Not consumed, so the caller can still act on the window event itself.
            return false;
        default: return false;
    }
}

int ScancodeOfKey(Key key) {
    // Key::Count is one past the table's end, so it must not reach the lookup.
    if (key >= Key::Count) return SDL_SCANCODE_UNKNOWN;
    // The table is the inverse of KeyForScancode, built once from it.
    static const auto codes = [] {
        // Starts filled with 0, which is SDL_SCANCODE_UNKNOWN, so a Key that no scancode maps to
        // reads as unknown.
        std::array<int, static_cast<size_t>(Key::Count)> found{};
        for (int code = SDL_NUM_SCANCODES - 1; code > SDL_SCANCODE_UNKNOWN; --code)
            if (const std::optional<Key> k = KeyForScancode(static_cast<SDL_Scancode>(code)))
                found[static_cast<size_t>(*k)] = code;  // downwards: the lowest code of a key wins
        return found;
    }();
    return codes[static_cast<size_t>(key)];
}

std::string LayoutKeyLabel(Key key) {
    const int code = ScancodeOfKey(key);
    if (code == SDL_SCANCODE_UNKNOWN) return {};
    const SDL_Keycode keycode = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code));
    // SDL sets this mask bit in keycodes made from a scancode, as for F1 or the arrows, which
    // print no character.
    if (keycode == SDLK_UNKNOWN || (keycode & SDLK_SCANCODE_MASK) != 0) return {};  // no character on it
    const char* name = SDL_GetKeyName(keycode);
    // Space and Return do have character keycodes but are named by a word, so they end up without
    // a label.
    return OneCharacter(name) ? std::string(name) : std::string();
}

void OpenConnectedControllers(InputState& input) {
    // The count includes joysticks SDL has no controller mapping for, which are skipped. One that
    // fails to open is logged and the loop goes on.
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (SDL_IsGameController(index)) OpenController(input, index);
}

void CloseControllers(InputState& input) {
    auto& opened = OpenedControllers();
    for (const auto& [id, controller] : opened) {
        SDL_GameControllerClose(controller);
        input.DisconnectController(id);
    }
    // Cleared after the loop, since erasing entries during it would invalidate the iterator.
    opened.clear();
}

}  // namespace engine
