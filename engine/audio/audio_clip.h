#pragma once
// A sound in memory: PCM float samples, mono or stereo, at the rate it was made at. A clip never
// changes once made, so the mixer's audio thread and the game can share it freely.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class AudioClip;
// Clips are handed around as shared, read-only objects.
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    // Takes interleaved samples (L R L R ... for stereo), nominally −1..1; NaN and infinities
    // become 0. Throws std::invalid_argument unless channels is 1 or 2, the rate is positive and
    // the sample count is a whole number of frames.
    static ClipPtr Make(std::vector<float> samples, int channels, int sampleRateHz);

    // 1 (mono) or 2 (stereo).
    int Channels() const { return channels_; }
    // Frames per second of the samples, Hz.
    int SampleRate() const { return sampleRateHz_; }
    // Samples per channel.
    size_t FrameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
    // Duration, seconds.
    double Seconds() const { return static_cast<double>(FrameCount()) / sampleRateHz_; }
    // Every sample, interleaved.
    std::span<const float> Samples() const { return samples_; }
    // One sample of one channel (0 left, 1 right); a mono clip answers the same for both.
    float Sample(size_t frame, int channel) const {
        return samples_[frame * static_cast<size_t>(channels_) + (channels_ == 2 ? static_cast<size_t>(channel) : 0u)];
    }
    // Largest absolute sample, linear (1 = full scale).
    float Peak() const { return peak_; }

private:
    AudioClip(std::vector<float> samples, int channels, int sampleRateHz);

    std::vector<float> samples_;
    int channels_;
    int sampleRateHz_;
    float peak_ = 0.0f;
};

}  // namespace engine
