/*
 * Translates the key map and the hold-or-toggle choices to and from store entries. Loading a map
 * is all or nothing: one bad entry gives the complete default map, never a mixture. The Load and
 * Store functions work on a store passed in, while the Stored ones fetch the GameManager's and use
 * defaults when there is none.
 */
#include "game/level/key_binding_store.h"

#include <iterator>

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "game/state/game_manager.h"

namespace game {

using vehicle::DriveAction;
using vehicle::KeyBindings;

namespace {
// One word per action, in the order of DriveAction.
constexpr const char* kStoreNames[] = {"Gas",  "Brake",  "Left",   "Right", "Handbrake", "Horn",
                                       "Door", "Lights", "Camera", "Gear",  "Pause"};
// A missing or extra word stops the build. The order is not checked: swapping two words would
// exchange the stored keys of two actions.
static_assert(std::size(kStoreNames) == vehicle::kDriveActionCount);
}  // namespace

std::string KeyBindingStoreKey(DriveAction action, int slot) {
    // An action beyond the table gives "Key.None" instead of reading past its end.
    const size_t index = static_cast<size_t>(action);
    std::string key = std::string("Key.") + (index < std::size(kStoreNames) ? kStoreNames[index] : "None");
    return slot == 0 ? key : key + "." + std::to_string(slot + 1);
}

KeyBindings LoadKeyBindings(const engine::KeyValueStore& store) {
    const KeyBindings defaults = KeyBindings::Defaults();
    // Start empty so that stored keys can move between slots in any order without a false
    // conflict against a default they replace.
    KeyBindings loaded;
    for (size_t a = 0; a < vehicle::kDriveActionCount; ++a) {
        const auto action = static_cast<DriveAction>(a);
        for (int slot = 0; slot < vehicle::kKeySlots; ++slot) {
            const std::string key = KeyBindingStoreKey(action, slot);
            const std::string fallback(vehicle::KeyName(defaults.Get(action, slot)));
            const std::string name = store.GetString(key, fallback);
            engine::Key bound = vehicle::kNoKey;
            // An empty name is a valid choice, no key, and differs from a missing entry, which
            // takes the default's name.
            if (!name.empty()) {
                const std::optional<engine::Key> parsed = vehicle::KeyFromName(name);
                if (!parsed) {
                    engine::Log("key bindings: unknown key '" + name + "' under " + key + "; using the defaults");
                    return defaults;
                }
                bound = *parsed;
            }
            // Missing entries take part with their defaults, so a stored key that repeats such a
            // default is refused too and drops the whole map.
            if (loaded.Bind(action, slot, bound) != vehicle::BindResult::Bound) {
                engine::Log("key bindings: '" + name + "' under " + key + " cannot be bound; using the defaults");
                return defaults;
            }
        }
    }
    return loaded;
}

// Cleared slots are written as well; without an entry they would load as their default key again.
void StoreKeyBindings(engine::KeyValueStore& store, const KeyBindings& bindings) {
    for (size_t a = 0; a < vehicle::kDriveActionCount; ++a) {
        const auto action = static_cast<DriveAction>(a);
        for (int slot = 0; slot < vehicle::kKeySlots; ++slot)
            store.SetString(KeyBindingStoreKey(action, slot), vehicle::KeyName(bindings.Get(action, slot)));
    }
}

const char* HoldOrToggleStoreKey(HoldOrToggleControl control) {
    return control == HoldOrToggleControl::Horn ? "HoldOrToggle.Horn" : "HoldOrToggle.Steer";
}

bool LoadToggle(const engine::KeyValueStore& store, HoldOrToggleControl control) {
    return store.GetInt(HoldOrToggleStoreKey(control), 0) == 1;
}

void StoreToggle(engine::KeyValueStore& store, HoldOrToggleControl control, bool toggle) {
    store.SetInt(HoldOrToggleStoreKey(control), toggle ? 1 : 0);
}

namespace {
// The result is nullptr both without a GameManager and when it has no store.
const engine::KeyValueStore* GameStore() {
    const GameManager* game = GameManager::Instance();
    return game ? game->Store() : nullptr;
}
}  // namespace

KeyBindings StoredKeyBindings() {
    const engine::KeyValueStore* store = GameStore();
    return store ? LoadKeyBindings(*store) : KeyBindings::Defaults();
}

bool StoredToggle(HoldOrToggleControl control) {
    const engine::KeyValueStore* store = GameStore();
    return store && LoadToggle(*store, control);
}

}  // namespace game
