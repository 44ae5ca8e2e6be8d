/*
 * Plays effects and the reverse beep, starts the music and turns the stored sound setting into an
 * output volume. At its start it applies the setting and tries to hand the music source its clip;
 * each update tries again until that is settled. The music asks with IfReady so that no frame
 * waits, while effects and the beep ask with Get.
 */
#include "game/sound/sound_manager.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/state/game_utils.h"

namespace game {

SoundManager::SoundManager() {
    // The exposed names are plain strings, so renaming a method does not change them.
    Expose("PlayButtonClickSound", &SoundManager::PlayButtonClickSound);
    Expose("PlaySuccess", &SoundManager::PlaySuccess);
    Expose("PlayFailure", &SoundManager::PlayFailure);
    Expose("PlayReverseBeep", &SoundManager::PlayReverseBeep);
    Expose("StopReverseBeep", &SoundManager::StopReverseBeep);
}

SoundManager* SoundManager::Instance() { return engine::SurvivingSingleton<SoundManager>::Instance(); }

bool LevelSoundsAllowed(const engine::World& world) {
    const SoundManager* manager = SoundManager::Instance();
    if (manager && !manager->IsSoundOn) return false;
    return world.GetTime().timeScale > 0.0f;
}

// A later scene's copy destroys itself: the first service keeps its state.
void SoundManager::OnCreated() { engine::SurvivingSingleton<SoundManager>::Claim(*this); }

void SoundManager::OnStarted() {
    // Comes before the music, so that with the sound off the loop does not start at an audible
    // volume.
    CheckSoundStatus();
    musicHandedOver_ = HandOverMusic();
}

void SoundManager::OnUpdate() {
    if (!musicHandedOver_) musicHandedOver_ = HandOverMusic();
}

bool SoundManager::HandOverMusic() {
    engine::AudioSource* music = backgroundLoop.Get();
    // True ends the polling for good, so a source or slot filled in after this point is not picked
    // up. A clip the scene already gave the source is left in place.
    if (!music || music->Clip() || backgroundClip.Empty()) return true;  // nothing to wait for
    engine::ClipPtr clip = backgroundClip.IfReady();
    if (!clip) return false;  // still being made: no stall, it starts a few frames late
    music->SetClip(std::move(clip));
    // The clip may come after the source's own moment to play on awake, so the start is made up
    // for here. A source that is inactive or not meant to start by itself only receives the clip.
    if (music->PlayOnAwake() && music->IsActiveAndEnabled()) music->Play();
    return true;
}

engine::KeyValueStore* SoundManager::Store() const { return GetWorld().Service<engine::KeyValueStore>(); }

int32_t SoundManager::GetSoundStatus() const {
    const auto* store = Store();
    return store ? store->GetInt(GameUtils::GAME_SOUND, GameUtils::DEFAULT_GAME_SOUND) : GameUtils::DEFAULT_GAME_SOUND;
}

void SoundManager::CheckSoundStatus() {
    // Only 1 counts as on; another stored number, such as 2, reads as off.
    IsSoundOn = GetSoundStatus() == 1;
    SetGlobalVolume(IsSoundOn ? 1.0f : 0.0f);
}

void SoundManager::UpdateSoundStatus(int32_t value) {
    // Without a store the setting still applies to this run but is not kept.
    if (auto* store = Store()) {
        store->SetInt(GameUtils::GAME_SOUND, value);
        store->Save();
    }
    SetGlobalVolume(static_cast<float>(value));
    IsSoundOn = value == 1;
}

void SoundManager::StopSound() {
    // IsSoundOn is left as it is, so ResumeSound knows whether to bring the volume back.
    // LevelSoundsAllowed therefore does not notice a StopSound; the silence comes from the output
    // volume alone.
    if (IsSoundOn) SetGlobalVolume(0.0f);
}

void SoundManager::ResumeSound() {
    if (IsSoundOn) SetGlobalVolume(1.0f);
}

// The output volume is a gain of 0..1; a stored value beyond that plays at full volume.
void SoundManager::SetGlobalVolume(float volume) {
    if (auto* audio = GetWorld().Service<engine::Audio>()) audio->SetVolume(std::clamp(volume, 0.0f, 1.0f));
}

// Effects are one-shots of the service's own source, so several may overlap.
void SoundManager::PlayOnce(const ClipSlot& slot) {
    engine::ClipPtr clip = slot.Get();
    if (!clip) return;
    // Without a source on its own object the effect goes straight to the audio service; with
    // neither, nothing plays.
    if (auto* source = Object().GetComponent<engine::AudioSource>())
        source->PlayOneShot(clip);
    else if (auto* audio = GetWorld().Service<engine::Audio>())
        audio->PlayOneShot(clip);
}

void SoundManager::PlayButtonClickSound() { PlayOnce(buttonClick); }
void SoundManager::PlayDoorSound() { PlayOnce(DoorClip); }
void SoundManager::PlayCPPickSound() { PlayOnce(CPPickClip); }
void SoundManager::PlayCoinsPickSound() { PlayOnce(CoinsPickClip); }
void SoundManager::PlaySuccess() { PlayOnce(success); }
void SoundManager::PlayFailure() { PlayOnce(failure); }

void SoundManager::PlayReverseBeep() {
    if (auto* beep = BeepSound.Get()) {
        // Fetched on the first beep only; later calls find the clip on the source.
        if (!beep->Clip()) beep->SetClip(beepClip.Get());
        // Stopped first so that a beep already sounding begins again.
        beep->Stop();
        beep->Play();
    }
}

void SoundManager::StopReverseBeep() {
    if (auto* beep = BeepSound.Get()) beep->Stop();
}

}  // namespace game
