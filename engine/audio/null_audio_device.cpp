/*
 * Moves the mixer forward on demand, either mixing into a returned buffer or skipping, and counts
 * both in one frame total.
 */
#include "engine/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"

namespace engine {
namespace {

constexpr size_t kAdvanceChunkFrames = 1024;

}  // namespace

NullAudioDevice::NullAudioDevice(AudioMixer& mixer) : mixer_(mixer) {}

int NullAudioDevice::SampleRate() const { return mixer_.SampleRate(); }

std::vector<float> NullAudioDevice::Render(size_t frames) {
    std::vector<float> out(2 * frames);
    mixer_.Mix(out.data(), frames);
    framesRendered_ += frames;
    return out;
}

void NullAudioDevice::Advance(double seconds) {
    // Written negated because NaN compares false and so returns here too.
    if (!(seconds > 0.0)) return;
    // At 48000 Hz, 0.01667 s makes 800.16: 800 frames are due and 0.16 stays.
    carriedFrames_ += seconds * mixer_.SampleRate();
    auto due = static_cast<uint64_t>(carriedFrames_);
    carriedFrames_ -= static_cast<double>(due);
    while (due > 0) {
        // 2500 due frames go as 1024, 1024 and 452.
        const size_t frames = static_cast<size_t>(std::min<uint64_t>(due, kAdvanceChunkFrames));
        mixer_.Skip(frames);
        framesRendered_ += frames;
        due -= frames;
    }
}

}  // namespace engine
