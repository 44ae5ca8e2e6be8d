/*
 * Owns the mixer and swaps the output that pulls from it. One-shots go straight to the mixer, so
 * they can be queued before an output exists.
 */
#include "engine/audio/audio.h"

#include "engine/audio/null_audio_device.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/log.h"

namespace engine {

Audio::Audio(int sampleRateHz) : mixer_(sampleRateHz) {}

Audio::~Audio() { output_.reset(); }

void Audio::OpenSystemOutput() {
    output_.reset();
    nullOutput_ = nullptr;
    if ((output_ = SdlAudioDevice::Open(mixer_))) return;
    Log("audio: playing into the null output");
    OpenNullOutput();
}

NullAudioDevice& Audio::OpenNullOutput() {
    // Mix allows one thread at a time, so the old output goes before the new one is made.
    output_.reset();
    auto output = std::make_unique<NullAudioDevice>(mixer_);
    nullOutput_ = output.get();
    output_ = std::move(output);
    return *nullOutput_;
}

VoiceId Audio::PlayOneShot(ClipPtr clip, float volume) {
    return mixer_.Play(std::move(clip), {.volume = volume});
}

}  // namespace engine
