#pragma once
// The engine's sound service: the mixer and the output it plays through. The app makes one,
// opens an output and provides it with world.ProvideService<engine::Audio>(&audio); components
// reach it through GetWorld().Service<engine::Audio>() (AudioSource does).
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"

namespace engine {

class NullAudioDevice;

class Audio {
public:
    // The mixer's rate unless told otherwise, Hz.
    static constexpr int kDefaultSampleRateHz = 48000;

    // A mixer at `sampleRateHz`, with no output yet (voices wait until one pulls).
    explicit Audio(int sampleRateHz = kDefaultSampleRateHz);
    // Closes the output before the mixer goes.
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Where voices are played, stopped and changed.
    AudioMixer& Mixer() { return mixer_; }

    // Plays through SDL (falling back to its dummy driver); when SDL has no output at all, the
    // null device takes over, logged. Replaces any earlier output.
    void OpenSystemOutput();
    // Plays into a NullAudioDevice that mixes on demand (headless runs, tests). Replaces any
    // earlier output.
    NullAudioDevice& OpenNullOutput();
    // The output in use, or nullptr before one is opened.
    AudioDevice* Output() const { return output_.get(); }
    // The output when it is a NullAudioDevice, else nullptr.
    NullAudioDevice* NullOutput() const { return nullOutput_; }

    // The game's sound setting: scales everything, linear 0 (off) .. 1.
    void SetVolume(float volume) { mixer_.SetMasterVolume(volume); }
    // The level last set, linear 0..1.
    float Volume() const { return mixer_.MasterVolume(); }

    // Plays a clip tied to no object (interface sounds); overlaps anything else. Volume 0..1.
    VoiceId PlayOneShot(ClipPtr clip, float volume = 1.0f);

private:
    AudioMixer mixer_;
    std::unique_ptr<AudioDevice> output_;  // after the mixer, so it is destroyed first
    NullAudioDevice* nullOutput_ = nullptr;
};

}  // namespace engine
