#pragma once
// A component that plays clips on the world's Audio service. Its own clip is one voice at a
// time (Play restarts it); PlayOneShot adds overlapping voices that are left to finish on their
// own. Hiding, disabling or destroying the source stops its own voice; one-shots play on (a
// collected coin can vanish while its sound rings out). Without an Audio service the source is
// silent and never reports playing.
#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer_voice.h"
#include "engine/core/component.h"

namespace engine {

class AudioMixer;

class AudioSource : public Component {
public:
    // The clip Play plays; a change takes effect at the next Play.
    const ClipPtr& Clip() const { return clip_; }
    void SetClip(ClipPtr clip) { clip_ = std::move(clip); }
    // Loops the clip; applies to the playing voice at once.
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // Linear gain 0..1 (clamped); applies to the playing voice at once, gliding.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    // Playback speed ratio 0.1..10 (clamped); applies to the playing voice at once.
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    // Plays the clip each time the source becomes active and enabled.
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Starts the clip from its beginning, stopping its previous play. Does nothing while the
    // source is not active and enabled, or has no clip.
    void Play();
    // Stops the clip (with a few milliseconds' fade); one-shots go on.
    void Stop();
    // True from Play until Stop, hiding, or the end of a non-looping clip.
    bool IsPlaying() const;
    // Plays `clip` once over whatever is playing, at Volume() × `volumeScale` (0..1 overall).
    // Does nothing while the source is not active and enabled.
    void PlayOneShot(ClipPtr clip, float volumeScale = 1.0f);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    AudioMixer* Mixer() const;

    ClipPtr clip_;
    VoiceId voice_ = 0;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = false;
};

}  // namespace engine
