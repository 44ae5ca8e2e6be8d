#pragma once
// The game's one sound service: the music loop, the reverse beep, the effect clips and the
// player's sound on/off setting, which acts only through the global output volume.
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/sound/clip_slot.h"

namespace engine {
class Audio;
class AudioSource;
class KeyValueStore;
class World;
}  // namespace engine

namespace game {

class SoundManager : public engine::Component {
public:
    SoundManager();

    engine::Ref<engine::AudioSource> backgroundLoop;  // the music; set up in the scene
    engine::Ref<engine::AudioSource> BeepSound;       // holds the reverse beep
    // Clips for the two sources above when the scene leaves them without one: the music starts
    // (if it plays on awake) in the first frame its clip is ready; the beep's is taken, made if
    // need be, when it first plays.
    ClipSlot backgroundClip;
    ClipSlot beepClip;
    // Effects; one not made yet is made when first played (up to a few ms, in that frame).
    ClipSlot buttonClick;
    ClipSlot DoorClip;
    ClipSlot CPPickClip;
    ClipSlot CoinsPickClip;
    ClipSlot failure;
    ClipSlot success;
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
    void OnUpdate() override;

private:
    void CheckSoundStatus();
    // Gives the music source its clip once it is ready; true when nothing is left to hand over.
    bool HandOverMusic();
    void PlayOnce(const ClipSlot& clip);
    void SetGlobalVolume(float volume);
    engine::KeyValueStore* Store() const;

    bool musicHandedOver_ = false;
};

// Whether a level's own sounds (engines, ambience) may play in `world` now: the sound setting is
// on (or there is no sound service) and the game is not paused.
bool LevelSoundsAllowed(const engine::World& world);

}  // namespace game
