/*
 * Checks the format, then replaces non-finite samples and measures the peak in one pass, before
 * the clip is shared as const.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

ClipPtr AudioClip::Make(std::vector<float> samples, int channels, int sampleRateHz) {
    if (channels != 1 && channels != 2) throw std::invalid_argument("audio clip: channels must be 1 or 2");
    if (sampleRateHz <= 0) throw std::invalid_argument("audio clip: the sample rate must be positive");
    // Five stereo samples are refused: 5 % 2 = 1 leaves half a frame, which FrameCount would round
    // away.
    if (samples.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("audio clip: the samples are not a whole number of frames");
    return ClipPtr(new AudioClip(std::move(samples), channels, sampleRateHz));
}

AudioClip::AudioClip(std::vector<float> samples, int channels, int sampleRateHz)
    : samples_(std::move(samples)), channels_(channels), sampleRateHz_(sampleRateHz) {
    for (float& s : samples_) {
        // Zeroed before the peak is taken, so an infinity cannot become the peak.
        if (!std::isfinite(s)) s = 0.0f;
        peak_ = std::max(peak_, std::fabs(s));
    }
}

}  // namespace engine
