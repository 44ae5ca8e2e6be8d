#pragma once
// An output without sound hardware, for headless runs and tests: nothing is mixed until the
// owner asks, and then exactly the frames asked for.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class AudioMixer;

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(AudioMixer& mixer);

    // The mixer's rate, Hz.
    int SampleRate() const override;
    // Always "null".
    std::string DriverName() const override { return "null"; }

    // Mixes the next `frames` frames and returns them, interleaved stereo (2 × frames floats).
    std::vector<float> Render(size_t frames);
    // Lets `seconds` of output time pass without mixing it (nobody hears it); fractions of a
    // frame carry over to the next call. Negative or NaN durations do nothing.
    void Advance(double seconds);
    // Frames mixed since this device was made.
    uint64_t FramesRendered() const { return framesRendered_; }

private:
    AudioMixer& mixer_;
    double carriedFrames_ = 0.0;
    uint64_t framesRendered_ = 0;
};

}  // namespace engine
