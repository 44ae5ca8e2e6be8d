#pragma once
// The desktop key map: which keys drive the bus and work the play screen's buttons. Each action
// has two slots (a main key and a second one, e.g. W and the up arrow); a key belongs to at most
// one slot of all. Escape is never bound: it cancels a key capture and always pauses or goes
// back; nor are F3 and F11, the window's frame-rate counter and full screen. Controller buttons are fixed and only named here, for the help text. A plain value: the
// game loads it from its store and hands it to the controls.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/input/input_state.h"

namespace vehicle {

enum class DriveAction : uint8_t { Gas, Brake, Left, Right, Handbrake, Horn, Door, Lights, Camera, Gear, Pause, Count };

inline constexpr size_t kDriveActionCount = static_cast<size_t>(DriveAction::Count);
inline constexpr int kKeySlots = 2;
// "No key" in a slot.
inline constexpr engine::Key kNoKey = engine::Key::Count;

// What binding a key to a slot did.
enum class BindResult { Bound, Conflict, Reserved, Invalid };

class KeyBindings {
public:
    // The default map: W/Up gas, S/Down brake, A/Left and D/Right steer, Space handbrake, H horn,
    // E door, Q lights, C camera, R gear, P pause.
    static KeyBindings Defaults();

    // The key in `slot` (0 or 1) of `action`; kNoKey for an empty slot or an index out of range.
    engine::Key Get(DriveAction action, int slot) const;
    // Puts `key` in `slot` of `action`. A key held by another slot is refused (Conflict, with
    // that slot's action in `holder`); Escape, F3 and F11 are Reserved; a bad action, slot or key is Invalid.
    // Binding the key a slot already holds, or kNoKey, is Bound. O(actions).
    BindResult Bind(DriveAction action, int slot, engine::Key key, DriveAction* holder = nullptr);
    // The action a key is bound to, if any. O(actions).
    std::optional<DriveAction> ActionOf(engine::Key key) const;

    // Down now / went down / went up this frame through either slot.
    bool Held(const engine::InputState& input, DriveAction action) const;
    bool Pressed(const engine::InputState& input, DriveAction action) const;
    bool Released(const engine::InputState& input, DriveAction action) const;

    bool operator==(const KeyBindings&) const = default;

private:
    std::array<std::array<engine::Key, kKeySlots>, kDriveActionCount> keys_{};
};

// True for the keys no action may take (Escape, F3, F11).
bool IsReservedKey(engine::Key key);
// What a reserved key does instead, for the panel that refuses it ("shows the window's frame
// rate"); "" for any other key.
std::string_view ReservedKeyUse(engine::Key key);
// "Gas", "Steer left", ... as the panels name the action; "" out of range.
std::string_view DriveActionName(DriveAction action);
// The fixed controller input of an action as the help text names it ("RT", "Left stick"); "" when none.
std::string_view DriveActionPadName(DriveAction action);
// The controller button that does a play-screen action (horn, door, lights, camera, gear,
// pause); none for the driving axes.
std::optional<engine::ControllerButton> DriveActionPadButton(DriveAction action);

// A key's name as stored and shown ("W", "Up", "Space", "F5", "7", ","); "" for kNoKey or out
// of range.
std::string_view KeyName(engine::Key key);
// A key's name as a key slot shows it: KeyName, shortened where that is too long for a slot
// ("Bksp" for Backspace, "Esc" for Escape). "" for kNoKey or out of range.
std::string_view KeyLabel(engine::Key key);
// The key of a name from KeyName; none for an unknown name. O(keys).
std::optional<engine::Key> KeyFromName(std::string_view name);

}  // namespace vehicle
