#pragma once
// The game's one sound service: the music loop, the reverse beep, the effect clips and the
// player's sound on/off setting, which acts only through the global output volume.
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Audio;
class AudioSource;
class KeyValueStore;
}  // namespace engine

class SoundManager : public engine::Component {
public:
    SoundManager();

    engine::Ref<engine::AudioSource> backgroundLoop;  // the music; set up in the scene
    engine::Ref<engine::AudioSource> BeepSound;       // holds the reverse beep
    engine::ClipPtr buttonClick;
    engine::ClipPtr DoorClip;
    engine::ClipPtr CPPickClip;
    engine::ClipPtr CoinsPickClip;
    engine::ClipPtr failure;
    engine::ClipPtr success;
    bool IsSoundOn = false;

    // The registered service; when none is registered yet, the one of the loaded scenes is
    // registered and kept across scene loads. nullptr when there is none.
    static SoundManager* Instance();

    int32_t GetSoundStatus() const;
    // Stores the setting (1 on, 0 off) and applies it as the global volume.
    void UpdateSoundStatus(int32_t value);
    void StopSound();
    void ResumeSound();
    void PlayButtonClickSound();
    void PlayDoorSound();
    void PlayCPPickSound();
    void PlayCoinsPickSound();
    void PlaySuccess();
    void PlayFailure();
    void PlayReverseBeep();
    void StopReverseBeep();

protected:
    void OnCreated() override;
    void OnStarted() override;

private:
    void CheckSoundStatus();
    void PlayOnce(const engine::ClipPtr& clip);
    void SetGlobalVolume(float volume);
    engine::KeyValueStore* Store() const;
};
