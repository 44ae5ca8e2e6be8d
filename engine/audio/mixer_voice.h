#pragma once
// One clip playing on the mixer. Lives on the mixing side only (the audio thread): it knows where
// it is in its clip and adds itself, resampled, into the mixer's stereo buffer.
#include <cstddef>
#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace engine {

// Names a voice for as long as the mixer lives; 0 is never a voice.
using VoiceId = uint64_t;

// How a voice plays.
struct VoiceSettings {
    float volume = 1.0f;  // linear gain 0..1
    float pitch = 1.0f;   // playback speed ratio, 0.1..10 (2 = an octave up and twice as fast)
    bool loop = false;    // starts over at the end instead of finishing
};

// Clamps every field into its range; NaN volume reads 0 and NaN pitch reads 1.
VoiceSettings SanitisedVoiceSettings(VoiceSettings settings);

class MixerVoice {
public:
    // Volume changes glide over this many output frames, so that they make no click.
    static constexpr uint32_t kVolumeGlideFrames = 64;

    // Starts at the clip's first frame. `outputRateHz` is the mixer's rate.
    MixerVoice(VoiceId id, ClipPtr clip, VoiceSettings settings, int outputRateHz);

    VoiceId Id() const { return id_; }
    // Starts over at the end of its clip.
    bool Looping() const { return settings_.loop; }
    // False until its first frame has been mixed (a voice stopped before then is never heard).
    bool Sounded() const { return sounded_; }
    // The clip, handed back when the voice leaves the mixer.
    ClipPtr TakeClip() { return std::move(clip_); }

    // Linear gain 0..1, gliding there over kVolumeGlideFrames.
    void SetVolume(float volume);
    // Playback speed ratio 0.1..10, at once.
    void SetPitch(float pitch);
    // Whether it starts over at the end of its clip, at once.
    void SetLoop(bool loop) { settings_.loop = loop; }
    // Fades to silence over `frames` output frames, then finishes.
    void FadeOut(uint32_t frames);

    // Adds the next `frames` output frames into `stereo` (interleaved L R). Returns false when the
    // voice has finished: a one-shot past its last frame or a fade-out that reached silence.
    bool MixInto(float* stereo, size_t frames);
    // Moves on by `frames` output frames as MixInto would, without reading or adding a sample:
    // for an output nobody listens to. Returns false when the voice has finished.
    bool Skip(size_t frames);

private:
    float NextGain();

    VoiceId id_;
    ClipPtr clip_;
    VoiceSettings settings_;
    double rateRatio_;        // clip frames per output frame at pitch 1
    double position_ = 0.0;   // in clip frames, fractional
    float gain_;              // the volume now, gliding towards settings_.volume
    float glideStep_ = 0.0f;  // gain change per output frame while gliding
    uint32_t glideLeft_ = 0;  // frames left in the current glide
    uint32_t fadeTotal_ = 0;  // length of the fade-out in frames (0: not fading)
    uint32_t fadeLeft_ = 0;
    bool sounded_ = false;
};

}  // namespace engine
