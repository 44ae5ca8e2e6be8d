/*
 * Binds the horn to its button and plays a randomly picked clip when a press starts it. Hold and
 * toggle modes share Sound and Silence, and latched_ tells a toggle press whether to start the
 * loop or stop it.
 */
#include "game/level/horn.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/level/key_binding_store.h"

namespace game {

void Horn::OnCreated() {
    toggle = StoredToggle(HoldOrToggleControl::Horn);
    if (auto* button = Object().GetComponent<engine::Button>()) {
        // The callbacks hold a Ref instead of this, so a press after the horn is gone does
        // nothing.
        engine::Ref<Horn> self = engine::RefTo(this);
        button->AddPress([self] {
            if (Horn* horn = self.Get()) horn->OnPress();
        });
        button->AddRelease([self] {
            if (Horn* horn = self.Get()) horn->OnRelease();
        });
    }
}

void Horn::OnPress() {
    if (!toggle) {
        Sound(false);
        return;
    }
    if (latched_) {
        Silence();
    } else {
        Sound(true);
        latched_ = true;
    }
}

void Horn::OnRelease() {
    if (!toggle) Silence();
}

void Horn::Sound(bool loop) {
    // Leaves before the random pick, which needs at least one clip to choose from.
    if (Horns.empty()) return;
    auto* source = Object().GetComponent<engine::AudioSource>();
    if (!source) return;
    const int32_t index = GetWorld().GetRandom().Range(0, static_cast<int32_t>(Horns.size()));
    source->SetClip(Horns[static_cast<size_t>(index)].Get());
    source->SetLoop(loop);
    source->Play();
}

void Horn::Silence() {
    latched_ = false;
    if (auto* source = Object().GetComponent<engine::AudioSource>()) source->Stop();
}

}  // namespace game
