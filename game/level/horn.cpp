#include "game/level/horn.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"

namespace game {

void Horn::OnCreated() {
    if (auto* button = Object().GetComponent<engine::Button>()) {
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
    if (Horns.empty()) return;
    auto* source = Object().GetComponent<engine::AudioSource>();
    if (!source) return;
    const int32_t index = GetWorld().GetRandom().Range(0, static_cast<int32_t>(Horns.size()));
    source->SetClip(Horns[static_cast<size_t>(index)].Get());
    source->Play();
}

void Horn::OnRelease() {
    if (auto* source = Object().GetComponent<engine::AudioSource>()) source->Stop();
}

}  // namespace game
