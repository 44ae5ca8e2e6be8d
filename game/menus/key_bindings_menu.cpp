/*
 * Runs the keys panel: button handlers start a capture or change a setting, and OnUpdate polls the
 * keyboard every frame for the key that ends the capture. capturing_ links the two, holding the
 * slot index while a key is awaited and -1 otherwise. bindings_ is a working copy of the stored
 * key map, reloaded when the panel opens and written back after each accepted change. The
 * hold-or-toggle flags have no such copy and are read from the store each time.
 */
#include "game/menus/key_bindings_menu.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/level/key_binding_store.h"
#include "game/sound/sound_manager.h"
#include "game/state/game_manager.h"

namespace game {
namespace {

using vehicle::DriveAction;

constexpr int32_t kSlotCount = static_cast<int32_t>(vehicle::kDriveActionCount) * vehicle::kKeySlots;

// Null without a game manager. Callers then skip loading and saving, so the panel still works on
// the map in memory.
engine::KeyValueStore* GameStore() {
    GameManager* game = GameManager::Instance();
    return game ? game->Store() : nullptr;
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

// A key as the panel names it: what the player's keyboard prints on it when the window layer
// knows (an AZERTY player's Z for the place of W), else its own short name.
std::string ShownName(const engine::World& world, engine::Key key) {
    // An unbound slot gives an empty name, which Refresh shows as "-".
    if (key == vehicle::kNoKey) return {};
    if (const auto* input = world.Service<engine::InputState>())
        if (std::string label = input->KeyLabel(key); !label.empty()) return label;
    return std::string(vehicle::KeyLabel(key));
}

// Undoes index = action × kKeySlots + slot. With two slots per action, index 5 is action 2 (5 /
// 2), slot 1 (5 % 2). Both helpers need an index that is not negative.
DriveAction ActionOfIndex(int32_t index) { return static_cast<DriveAction>(index / vehicle::kKeySlots); }
int SlotOfIndex(int32_t index) { return index % vehicle::kKeySlots; }

}  // namespace

void KeyBindingsMenu::OnCreated() {
    if (const engine::KeyValueStore* store = GameStore()) bindings_ = LoadKeyBindings(*store);
    Refresh();
}

void KeyBindingsMenu::OnKeyBindingsClick() {
    PlayClick();
    if (const engine::KeyValueStore* store = GameStore()) bindings_ = LoadKeyBindings(*store);
    EndCapture();
    Say("Tap a key to change it.");
    Refresh();
    SetShown(KeyBindingsPanel, true);
}

void KeyBindingsMenu::OnKeyBindingClick(int32_t index) {
    // This check must stay ahead of the KeyTexts lookup below, whose array subscripts are
    // unchecked.
    if (index < 0 || index >= kSlotCount) {
        engine::Log("keys panel: no key slot " + std::to_string(index));
        return;
    }
    PlayClick();
    EndCapture();
    capturing_ = index;
    if (engine::Text* text = KeyTexts[static_cast<size_t>(index / vehicle::kKeySlots)][static_cast<size_t>(SlotOfIndex(index))].Get())
        text->text = "...";
    // Escape also means "back", so the button is disabled during a capture; otherwise the Escape
    // that cancels could close the panel too. OnUpdate enables it again.
    if (engine::Button* back = BackButton.Get()) back->SetInteractable(false);
    backHeld_ = true;
    Say("Press a key for " + std::string(vehicle::DriveActionName(ActionOfIndex(index))) + " (Esc cancels).");
}

void KeyBindingsMenu::OnResetKeysClick() {
    PlayClick();
    EndCapture();
    bindings_ = vehicle::KeyBindings::Defaults();
    SaveBindings();
    Refresh();
    Say("Keys reset to the defaults.");
}

void KeyBindingsMenu::OnHoldOrToggleClick(const std::string& control) {
    const bool horn = control == "Horn";
    if (!horn && control != "Steer") {
        engine::Log("keys panel: no hold-or-toggle control '" + control + "'");
        return;
    }
    PlayClick();
    const HoldOrToggleControl which = horn ? HoldOrToggleControl::Horn : HoldOrToggleControl::Steer;
    engine::KeyValueStore* store = GameStore();
    if (!store) return;
    // The new value is the opposite of the stored one, not of the tick on screen. Refresh then
    // reads the store again, so the tick follows what was written.
    const bool toggle = !LoadToggle(*store, which);
    StoreToggle(*store, which, toggle);
    store->Save();
    Refresh();
}

void KeyBindingsMenu::OnBackClick() {
    PlayClick();
    EndCapture();
    SetShown(KeyBindingsPanel, false);
}

void KeyBindingsMenu::OnDisabled() {
    EndCapture();
    SetShown(KeyBindingsPanel, false);
}

void KeyBindingsMenu::OnUpdate() {
    const auto* input = GetWorld().Service<engine::InputState>();
    // Ending a capture does not free the back button at once. If Escape goes down in one frame,
    // the capture is cancelled further below, and this test keeps failing in later frames until
    // the key is up. Without an input service Escape counts as released.
    if (backHeld_ && capturing_ < 0 && !(input && input->KeyHeld(engine::Key::Escape))) {
        if (engine::Button* back = BackButton.Get()) back->SetInteractable(true);
        backHeld_ = false;
    }
    if (capturing_ < 0 || !input) return;
    // Tested before the scan below, so Escape never reaches Bind during a capture.
    if (input->KeyPressed(engine::Key::Escape)) {
        EndCapture();
        Refresh();
        Say("Cancelled: Escape is kept for pause and back.");
        return;
    }
    // When several keys go down in one frame, the first in enum order wins. The return matters:
    // Capture resets capturing_ to -1, and a second call would work out slot -1 % 2 = -1.
    for (size_t k = 0; k < static_cast<size_t>(engine::Key::Count); ++k) {
        const auto key = static_cast<engine::Key>(k);
        if (input->KeyPressed(key)) {
            Capture(key);
            return;
        }
    }
    // A key the game cannot read at all: named, and the capture waits on for another.
    if (const std::string& other = input->OtherKeyPressed(); !other.empty())
        Say(other + " cannot drive the bus: press a letter, digit, arrow or punctuation key (Esc cancels).");
}

// Action and slot are taken from capturing_ before EndCapture clears it. Only a Bound result is
// saved; the final Refresh runs for every result, because the caption still reads "..." even when
// the key was refused.
void KeyBindingsMenu::Capture(engine::Key key) {
    const DriveAction action = ActionOfIndex(capturing_);
    const int slot = SlotOfIndex(capturing_);
    DriveAction holder = action;
    const vehicle::BindResult result = bindings_.Bind(action, slot, key, &holder);
    const std::string name = ShownName(GetWorld(), key);
    EndCapture();
    if (result == vehicle::BindResult::Bound) {
        SaveBindings();
        Say(std::string(vehicle::DriveActionName(action)) + ": " + name + ".");
    } else if (result == vehicle::BindResult::Conflict) {
        Say(name + " is already " + std::string(vehicle::DriveActionName(holder)) + ": not changed.");
    } else if (result == vehicle::BindResult::Reserved) {
        Say(name + " " + std::string(vehicle::ReservedKeyUse(key)) + ": not changed.");
    } else {
        engine::Log("keys panel: cannot bind key " + std::to_string(static_cast<int>(key)));
        Say("That key cannot be bound: not changed.");
    }
    Refresh();
}

// Stops the wait and nothing else: captions and the back button are left to Refresh and OnUpdate.
// Calling it with no capture running changes nothing.
void KeyBindingsMenu::EndCapture() { capturing_ = -1; }

void KeyBindingsMenu::Refresh() {
    for (size_t a = 0; a < vehicle::kDriveActionCount; ++a) {
        for (int slot = 0; slot < vehicle::kKeySlots; ++slot) {
            engine::Text* text = KeyTexts[a][static_cast<size_t>(slot)].Get();
            if (!text) continue;
            const std::string name = ShownName(GetWorld(), bindings_.Get(static_cast<DriveAction>(a), slot));
            text->text = name.empty() ? "-" : name;
        }
    }
    const engine::KeyValueStore* store = GameStore();
    SetShown(HornToggleTick, store && LoadToggle(*store, HoldOrToggleControl::Horn));
    SetShown(SteerToggleTick, store && LoadToggle(*store, HoldOrToggleControl::Steer));
}

// Without a store the change lives only in bindings_, and is lost with this component.
void KeyBindingsMenu::SaveBindings() {
    engine::KeyValueStore* store = GameStore();
    if (!store) return;
    StoreKeyBindings(*store, bindings_);
    store->Save();
}

void KeyBindingsMenu::Say(const std::string& message) {
    if (engine::Text* text = KeyMessage.Get()) text->text = message;
}

}  // namespace game
