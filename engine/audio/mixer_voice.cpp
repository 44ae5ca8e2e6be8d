/*
 * Plays one clip into a stereo buffer, resampling it to the output rate by stepping a fractional
 * position_ through its frames. MixInto takes each frame's gain from NextGain, which combines the
 * volume glide with the stop fade. Skip moves the same position, glide and fade on by arithmetic
 * alone. Both return false once the voice has ended, and the caller must then drop it.
 */
#include "engine/audio/mixer_voice.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMinPitch = 0.1f;
constexpr float kMaxPitch = 10.0f;

}  // namespace

// Clamp lets NaN through, so it is caught first: volume falls to silence, pitch to normal speed. A
// pitch of 0 becomes 0.1, which keeps the position moving.
VoiceSettings SanitisedVoiceSettings(VoiceSettings settings) {
    settings.volume = std::isnan(settings.volume) ? 0.0f : std::clamp(settings.volume, 0.0f, 1.0f);
    settings.pitch = std::isnan(settings.pitch) ? 1.0f : std::clamp(settings.pitch, kMinPitch, kMaxPitch);
    return settings;
}

// The clip must not be null. A 24000 Hz clip on a 48000 Hz output gives a ratio of 0.5, so at
// pitch 1 each clip frame spans two output frames.
MixerVoice::MixerVoice(VoiceId id, ClipPtr clip, VoiceSettings settings, int outputRateHz)
    : id_(id),
      clip_(std::move(clip)),
      settings_(SanitisedVoiceSettings(settings)),
      rateRatio_(static_cast<double>(clip_->SampleRate()) / outputRateHz),
      gain_(settings_.volume) {}

void MixerVoice::SetVolume(float volume) {
    settings_.volume = SanitisedVoiceSettings({.volume = volume}).volume;
    glideLeft_ = kVolumeGlideFrames;
    glideStep_ = (settings_.volume - gain_) / static_cast<float>(kVolumeGlideFrames);
}

void MixerVoice::SetPitch(float pitch) { settings_.pitch = SanitisedVoiceSettings({.pitch = pitch}).pitch; }

void MixerVoice::FadeOut(uint32_t frames) {
    if (fadeTotal_ != 0) return;  // already fading: the earlier, shorter-or-equal fade goes on
    fadeTotal_ = fadeLeft_ = std::max<uint32_t>(frames, 1);
}

float MixerVoice::NextGain() {
    if (glideLeft_ > 0) {
        --glideLeft_;
        gain_ = glideLeft_ == 0 ? settings_.volume : gain_ + glideStep_;
    }
    if (fadeTotal_ == 0) return gain_;
    // A fade of 240 frames runs 240/240, 239/240 and so on down to 1/240. MixInto ends the voice
    // at 0 before calling this again, which keeps the unsigned count from wrapping.
    const float fade = static_cast<float>(fadeLeft_) / static_cast<float>(fadeTotal_);
    --fadeLeft_;
    return gain_ * fade;
}

bool MixerVoice::MixInto(float* stereo, size_t frames) {
    const AudioClip& clip = *clip_;
    const size_t count = clip.FrameCount();
    if (count == 0) return false;
    sounded_ = sounded_ || frames > 0;
    const double length = static_cast<double>(count);
    const double step = rateRatio_ * settings_.pitch;
    for (size_t f = 0; f < frames; ++f) {
        if (fadeTotal_ != 0 && fadeLeft_ == 0) return false;
        if (position_ >= length) {  // a loop at its end, or one that was just switched off there
            if (!settings_.loop) return false;
            // fmod keeps the fraction and copes with steps longer than the clip: 12.5 in a 3-frame
            // clip becomes 0.5.
            position_ = std::fmod(position_, length);
        }
        const auto index = static_cast<size_t>(position_);
        // Position 2.25 blends three quarters of frame 2 with one quarter of frame 3.
        const auto t = static_cast<float>(position_ - static_cast<double>(index));
        // The frame after the last is the first again when looping, silence otherwise.
        const bool hasNext = index + 1 < count || settings_.loop;
        const size_t next = index + 1 < count ? index + 1 : 0;
        const float gain = NextGain();
        for (int channel = 0; channel < 2; ++channel) {
            const float a = clip.Sample(index, channel);
            const float b = hasNext ? clip.Sample(next, channel) : 0.0f;
            stereo[2 * f + static_cast<size_t>(channel)] += (a + (b - a) * t) * gain;
        }
        position_ += step;
        if (position_ >= length && !settings_.loop) return false;
    }
    return true;
}

bool MixerVoice::Skip(size_t frames) {
    const size_t count = clip_->FrameCount();
    if (count == 0) return false;
    sounded_ = sounded_ || frames > 0;
    if (fadeTotal_ != 0) {
        // MixInto gives up at the first frame after the fade has run out.
        if (fadeLeft_ < frames) return false;
        // When frames equals fadeLeft_ the voice stays with 0 left and ends at the next non-empty
        // call, as in MixInto.
        fadeLeft_ -= static_cast<uint32_t>(frames);
    }
    if (glideLeft_ > 0) {
        const auto glided = static_cast<uint32_t>(std::min<size_t>(glideLeft_, frames));
        glideLeft_ -= glided;
        gain_ = glideLeft_ == 0 ? settings_.volume : gain_ + glideStep_ * static_cast<float>(glided);
    }
    const double length = static_cast<double>(count);
    position_ += rateRatio_ * settings_.pitch * static_cast<double>(frames);
    if (position_ < length) return true;
    if (!settings_.loop) return false;
    position_ = std::fmod(position_, length);
    return true;
}

}  // namespace engine
