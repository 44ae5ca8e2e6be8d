#pragma once
// The keys panel of the settings: a row per action with its two key slots, hold-or-toggle ticks
// for the horn and the steering, "reset to defaults", and a message line. A tap on a slot starts
// a capture: the next key pressed is bound to it, Escape cancels. A key bound to another slot is
// refused with a message and nothing is stored. Every accepted change is saved at once.
//
// Handlers, bound by name on the panel's buttons so scripts find them: OnKeyBindingsClick (on
// the settings card; opens the panel), OnKeyBindingClick(n) with n = action × 2 + slot,
// OnResetKeysClick, OnHoldOrToggleClick(Horn|Steer) and OnBackClick(KeyBindings).
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "packages/vehicle/key_bindings.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class KeyBindingsMenu : public engine::Component {
public:
    engine::Ref<engine::GameObject> KeyBindingsPanel;
    // The caption of each slot's button, [action][slot].
    std::array<std::array<engine::Ref<engine::Text>, vehicle::kKeySlots>, vehicle::kDriveActionCount> KeyTexts;
    engine::Ref<engine::Text> KeyMessage;
    engine::Ref<engine::GameObject> HornToggleTick;   // shown in toggle mode
    engine::Ref<engine::GameObject> SteerToggleTick;  // shown in toggle mode
    engine::Ref<engine::Button> BackButton;           // held back while a capture runs

    // The handlers (see above). Indexes out of range log one line and do nothing.
    void OnKeyBindingsClick();
    void OnKeyBindingClick(int32_t index);
    void OnResetKeysClick();
    void OnHoldOrToggleClick(const std::string& control);
    void OnBackClick();

    // The map shown (as stored when the panel opened, with the changes since).
    const vehicle::KeyBindings& Bindings() const { return bindings_; }
    // The slot index waiting for a key, or -1.
    int32_t CapturingIndex() const { return capturing_; }

protected:
    void OnCreated() override;
    void OnUpdate() override;
    // The settings closed: the keys panel closes with them, a capture ends.
    void OnDisabled() override;

private:
    // Binds `key` to the slot being captured; a conflict is refused with a message.
    void Capture(engine::Key key);
    void EndCapture();
    void Refresh();
    void SaveBindings();
    void Say(const std::string& message);

    vehicle::KeyBindings bindings_ = vehicle::KeyBindings::Defaults();
    int32_t capturing_ = -1;
    bool backHeld_ = false;  // the back button waits for Escape to come up before it works again
};

}  // namespace game
