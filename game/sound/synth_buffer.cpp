/*
 * Sums voices into one array of samples, then scales the total to a peak and hands the array over
 * as a mono clip.
 */
#include "game/sound/synth_buffer.h"

#include <cmath>

namespace game {

SynthBuffer::SynthBuffer(double seconds, bool loops) : samples_(IndexAt(seconds)), loops_(loops) {
    // Add takes the index modulo the size, so a loop needs at least one sample.
    if (loops_ && samples_.empty()) samples_.resize(1);
}

size_t SynthBuffer::IndexAt(double seconds) {
    return seconds <= 0.0 ? 0u : static_cast<size_t>(std::llround(seconds * kSynthRateHz));
}

void SynthBuffer::Add(size_t index, float value) {
    if (loops_) {
        samples_[index % samples_.size()] += value;
        return;
    }
    if (index >= samples_.size()) samples_.resize(index + 1, 0.0f);
    samples_[index] += value;
}

engine::ClipPtr SynthBuffer::ToClip(float peak) && {
    float largest = 0.0f;
    for (float s : samples_) largest = std::fmax(largest, std::fabs(s));
    // Silence would otherwise divide by zero.
    if (largest > 0.0f) {
        const float scale = peak / largest;
        for (float& s : samples_) s *= scale;
    }
    return engine::AudioClip::Make(std::move(samples_), 1, kSynthRateHz);
}

}  // namespace game
