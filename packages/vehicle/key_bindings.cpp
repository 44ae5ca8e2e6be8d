/*
 * Holds two key slots per action and answers which action a key drives and whether an action's
 * keys are down. Defaults fills the slots directly; later changes go through Bind, which refuses
 * reserved keys and uses ActionOf to keep a key in one slot at most. Held, Pressed and Released
 * read the slots through Get. The names come from fixed tables indexed by enum value, and
 * KeyFromName searches the same table KeyName reads, so a stored name leads back to its key.
 */
#include "packages/vehicle/key_bindings.h"

namespace vehicle {
namespace {

using engine::Key;

// In the order of the Key enumerators, since KeyName and KeyFromName convert between index and key
// by a cast.
constexpr std::string_view kKeyNames[] = {
    "Up", "Down", "Left", "Right", "W", "A", "S", "D", "Q", "E", "C", "H", "M", "P", "R",
    "Space", "Enter", "Escape", "Backspace", "Tab", "Shift",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "B", "F", "G", "I", "J", "K", "L", "N", "O", "T", "U", "V", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "-", "=", "[", "]", "\\", ";", "'", "`", ",", ".", "/",
    "RShift", "Ctrl", "RCtrl", "Alt", "RAlt",
    "Insert", "Delete", "Home", "End", "PgUp", "PgDn",
    "Pad 0", "Pad 1", "Pad 2", "Pad 3", "Pad 4", "Pad 5", "Pad 6", "Pad 7", "Pad 8", "Pad 9",
};
// Checks the count only: two names in swapped places would still compile.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count), "a name for every key");

constexpr std::string_view kActionNames[] = {"Gas",  "Brake",  "Steer left", "Steer right", "Handbrake", "Horn",
                                             "Door", "Lights", "Camera",     "Gear",        "Pause"};
constexpr std::string_view kPadNames[] = {"RT", "LT", "Left stick", "Left stick", "A / B", "Y",
                                          "X",  "D-pad up", "RB", "LB", "Start"};
static_assert(std::size(kActionNames) == kDriveActionCount && std::size(kPadNames) == kDriveActionCount);

// The enum's underlying type is unsigned, so the upper bound is enough; Count itself is refused.
bool ValidAction(DriveAction action) { return static_cast<size_t>(action) < kDriveActionCount; }
bool ValidSlot(int slot) { return slot >= 0 && slot < kKeySlots; }

}  // namespace

KeyBindings KeyBindings::Defaults() {
    KeyBindings b;
    // Name both slots of each action here: keys_ starts zero-filled, and value zero is the key
    // named "Up", not kNoKey. This skips Bind's conflict check, so the list itself must not repeat
    // a key.
    auto set = [&b](DriveAction a, Key first, Key second) { b.keys_[static_cast<size_t>(a)] = {first, second}; };
    set(DriveAction::Gas, Key::W, Key::Up);
    set(DriveAction::Brake, Key::S, Key::Down);
    set(DriveAction::Left, Key::A, Key::Left);
    set(DriveAction::Right, Key::D, Key::Right);
    set(DriveAction::Handbrake, Key::Space, kNoKey);
    set(DriveAction::Horn, Key::H, kNoKey);
    set(DriveAction::Door, Key::E, kNoKey);
    set(DriveAction::Lights, Key::Q, kNoKey);
    set(DriveAction::Camera, Key::C, kNoKey);
    set(DriveAction::Gear, Key::R, kNoKey);
    set(DriveAction::Pause, Key::P, kNoKey);
    return b;
}

Key KeyBindings::Get(DriveAction action, int slot) const {
    if (!ValidAction(action) || !ValidSlot(slot)) return kNoKey;
    return keys_[static_cast<size_t>(action)][static_cast<size_t>(slot)];
}

BindResult KeyBindings::Bind(DriveAction action, int slot, Key key, DriveAction* holder) {
    // kNoKey itself passes, because binding it is how a slot is emptied.
    if (!ValidAction(action) || !ValidSlot(slot) || key > kNoKey) return BindResult::Invalid;
    if (IsReservedKey(key)) return BindResult::Reserved;
    Key& target = keys_[static_cast<size_t>(action)][static_cast<size_t>(slot)];
    // Without the comparison to target, rebinding a slot's own key would conflict with itself. The
    // action's other slot does count: with the defaults, putting W in slot 1 of Gas returns
    // Conflict with Gas as holder, and the map stays unchanged.
    if (key != kNoKey && key != target) {
        if (const std::optional<DriveAction> owner = ActionOf(key)) {
            if (holder) *holder = *owner;
            return BindResult::Conflict;
        }
    }
    target = key;
    return BindResult::Bound;
}

std::optional<DriveAction> KeyBindings::ActionOf(Key key) const {
    // Empty slots store kNoKey, so searching for it would name the first action with a free slot,
    // Handbrake in the default map.
    if (key >= kNoKey) return std::nullopt;
    for (size_t a = 0; a < kDriveActionCount; ++a)
        for (Key k : keys_[a])
            if (k == key) return static_cast<DriveAction>(a);
    return std::nullopt;
}

bool KeyBindings::Held(const engine::InputState& input, DriveAction action) const {
    return input.KeyHeld(Get(action, 0)) || input.KeyHeld(Get(action, 1));
}
bool KeyBindings::Pressed(const engine::InputState& input, DriveAction action) const {
    return input.KeyPressed(Get(action, 0)) || input.KeyPressed(Get(action, 1));
}
// One slot is enough, so letting go of W while Up stays down reports Gas as both released and
// held.
bool KeyBindings::Released(const engine::InputState& input, DriveAction action) const {
    return input.KeyReleased(Get(action, 0)) || input.KeyReleased(Get(action, 1));
}

// The text decides: adding a case to ReservedKeyUse also makes Bind refuse that key.
bool IsReservedKey(Key key) { return !ReservedKeyUse(key).empty(); }

std::string_view ReservedKeyUse(Key key) {
    switch (key) {
        case Key::Escape: return "cancels a change and always pauses or goes back";
        case Key::F3: return "shows the window's frame rate";
        case Key::F11: return "switches the window to full screen";
        default: return {};
    }
}

std::string_view DriveActionName(DriveAction action) {
    return ValidAction(action) ? kActionNames[static_cast<size_t>(action)] : std::string_view{};
}

std::string_view DriveActionPadName(DriveAction action) {
    return ValidAction(action) ? kPadNames[static_cast<size_t>(action)] : std::string_view{};
}

std::optional<engine::ControllerButton> DriveActionPadButton(DriveAction action) {
    using engine::ControllerButton;
    // Keep in step with kPadNames, which words the same buttons for the help text.
    switch (action) {
        case DriveAction::Horn: return ControllerButton::Y;
        case DriveAction::Door: return ControllerButton::X;
        case DriveAction::Lights: return ControllerButton::DPadUp;
        case DriveAction::Camera: return ControllerButton::RightShoulder;
        case DriveAction::Gear: return ControllerButton::LeftShoulder;
        case DriveAction::Pause: return ControllerButton::Start;
        default: return std::nullopt;
    }
}

std::string_view KeyName(Key key) {
    return key < kNoKey ? kKeyNames[static_cast<size_t>(key)] : std::string_view{};
}

// For display only: KeyFromName does not know the short forms, so "Esc" finds no key while
// "Escape" does.
std::string_view KeyLabel(Key key) {
    switch (key) {
        case Key::Backspace: return "Bksp";
        case Key::Escape: return "Esc";
        default: return KeyName(key);
    }
}

// The match is exact, including case: "W" is found, "w" is not.
std::optional<Key> KeyFromName(std::string_view name) {
    for (size_t k = 0; k < std::size(kKeyNames); ++k)
        if (kKeyNames[k] == name) return static_cast<Key>(k);
    return std::nullopt;
}

}  // namespace vehicle
