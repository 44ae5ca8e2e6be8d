#pragma once
// Mono samples being synthesised for one clip, at kSynthRateHz. A looping buffer wraps writes
// past its end round to its start, so notes ringing over the loop point go on at the beginning
// and the loop joins without a click; a one-shot buffer grows to take the tail instead.
#include <cstddef>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game {

// Every game clip is made at the mixer's usual rate, so none needs resampling, Hz.
inline constexpr int kSynthRateHz = 48000;

class SynthBuffer {
public:
    // Silence of `seconds` (a loop is exactly that long, rounded to whole samples).
    SynthBuffer(double seconds, bool loops);

    // Wraps writes past its end round to its start.
    bool Loops() const { return loops_; }
    // Samples so far.
    size_t Size() const { return samples_.size(); }
    const std::vector<float>& Samples() const { return samples_; }
    // The sample index of a time from the start, seconds (rounded to the nearest sample).
    static size_t IndexAt(double seconds);

    // Adds `value` to sample `index`, wrapping (loop) or growing (one-shot).
    void Add(size_t index, float value);
    // Scales every sample so the largest magnitude is `peak` (linear, 1 = full scale) and makes
    // the clip. Silence stays silence.
    engine::ClipPtr ToClip(float peak) &&;

private:
    std::vector<float> samples_;
    bool loops_;
};

}  // namespace game
