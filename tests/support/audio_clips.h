#pragma once
// Small clips with known samples for the audio tests, and readers for the mixer's output.
#include <cstddef>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace test {

inline constexpr int kMixRateHz = 48000;

// `frames` frames all at `level`, mono.
inline engine::ClipPtr ConstantClip(float level, size_t frames, int rateHz = kMixRateHz) {
    return engine::AudioClip::Make(std::vector<float>(frames, level), 1, rateHz);
}

// Mono clip with exactly these samples.
inline engine::ClipPtr ClipOf(std::vector<float> samples, int rateHz = kMixRateHz) {
    return engine::AudioClip::Make(std::move(samples), 1, rateHz);
}

// The left (channel 0) or right (channel 1) samples of interleaved stereo output.
inline std::vector<float> Channel(const std::vector<float>& stereo, int channel) {
    std::vector<float> out;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

// Largest absolute sample.
inline float PeakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = s > peak ? s : (-s > peak ? -s : peak);
    return peak;
}

}  // namespace test
