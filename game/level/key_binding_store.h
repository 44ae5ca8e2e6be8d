#pragma once
// The player's key map and hold-or-toggle choices in the key/value store, under keys of their
// own: "Key.Gas" / "Key.Gas.2" hold the key names of an action's two slots ("W", "Up", "" for
// none), "HoldOrToggle.Horn" / "HoldOrToggle.Steer" hold 0 (hold) or 1 (toggle). The level
// reads them when it is built; the settings panel writes them.
#include <string>

#include "packages/vehicle/key_bindings.h"

namespace engine {
class KeyValueStore;
}

namespace game {

// What can be held or toggled.
enum class HoldOrToggleControl { Horn, Steer };

// The store key of a slot, e.g. "Key.Gas" (slot 0) or "Key.Gas.2" (slot 1).
std::string KeyBindingStoreKey(vehicle::DriveAction action, int slot);

// The stored key map. A missing slot keeps its default; a map that names an unknown key or
// binds one key twice is read as the defaults, with a log line. O(actions).
vehicle::KeyBindings LoadKeyBindings(const engine::KeyValueStore& store);
// Writes every slot of `bindings` (in memory; the caller saves). O(actions).
void StoreKeyBindings(engine::KeyValueStore& store, const vehicle::KeyBindings& bindings);

// The store key, "HoldOrToggle.Horn" or "HoldOrToggle.Steer".
const char* HoldOrToggleStoreKey(HoldOrToggleControl control);
// True when the control is stored as a toggle (1); any other value reads as hold.
bool LoadToggle(const engine::KeyValueStore& store, HoldOrToggleControl control);
void StoreToggle(engine::KeyValueStore& store, HoldOrToggleControl control, bool toggle);

// The same, from the running game's store (the GameManager's); the defaults (hold) without one.
vehicle::KeyBindings StoredKeyBindings();
bool StoredToggle(HoldOrToggleControl control);

}  // namespace game
