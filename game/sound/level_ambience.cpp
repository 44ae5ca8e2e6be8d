#include "game/sound/level_ambience.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/sound/game_clip_library.h"
#include "game/sound/sound_manager.h"

namespace game {

LevelAmbience& LevelAmbience::Attach(engine::World& world, std::optional<AmbienceMode> mode) {
    const std::shared_ptr<GameClipLibrary> clips = GameClipLibrary::Shared();
    engine::GameObject& object = world.CreateObject("LevelAmbience");
    auto& source = object.AddComponent<engine::AudioSource>();
    source.SetLoop(true);
    source.SetVolume(0.0f);
    auto& ambience = object.AddComponent<LevelAmbience>();
    ambience.bed = engine::RefTo(&source);
    ambience.greenClip = {clips, GameClipId::GreenAmbience};
    ambience.snowClip = {clips, GameClipId::SnowAmbience};
    ambience.cityClip = {clips, GameClipId::CityAmbience};
    ambience.mode = mode;
    return ambience;
}

float LevelAmbience::VolumeFor(AmbienceMode mode) {
    switch (mode) {
        case AmbienceMode::Green: return kGreenVolume;
        case AmbienceMode::Snow: return kSnowVolume;
        case AmbienceMode::City: return kCityVolume;
    }
    return 0.0f;
}

std::optional<AmbienceMode> LevelAmbience::Playing() const {
    const engine::AudioSource* source = bed.Get();
    return source && source->IsPlaying() ? playing_ : std::nullopt;
}

const ClipSlot& LevelAmbience::SlotFor(AmbienceMode m) const {
    return m == AmbienceMode::Snow ? snowClip : (m == AmbienceMode::City ? cityClip : greenClip);
}

void LevelAmbience::Silence() {
    if (auto* source = bed.Get(); source && source->IsPlaying()) source->Stop();
    playing_.reset();
    fade_ = 0.0f;
}

// Hidden, its source stops with it: it fades in afresh when shown.
void LevelAmbience::OnDisabled() {
    playing_.reset();
    fade_ = 0.0f;
}

void LevelAmbience::OnUpdate() {
    engine::AudioSource* source = bed.Get();
    if (!source || !mode || !LevelSoundsAllowed(GetWorld())) {
        // What goes on unheard is not caught up on later: the bed fades in again.
        Silence();
        return;
    }
    if (playing_ != mode || !source->IsPlaying()) {
        if (playing_ && playing_ != mode) Silence();  // another mode's bed
        engine::ClipPtr clip = SlotFor(*mode).IfReady();
        if (!clip) return;  // still being made: it starts a little later, never stalling a frame
        source->SetClip(std::move(clip));
        source->SetLoop(true);
        fade_ = 0.0f;
        source->SetVolume(0.0f);
        source->Play();
        playing_ = mode;
    }
    fade_ = std::min(1.0f, fade_ + GetWorld().GetTime().deltaSeconds / kFadeInSeconds);
    // Once faded in, the mixer hears nothing more from the bed.
    if (const float volume = fade_ * VolumeFor(*mode); source->Volume() != volume) source->SetVolume(volume);
}

}  // namespace game
