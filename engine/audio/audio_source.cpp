/*
 * Keeps one source's settings and the id of its own voice, and passes them to the mixer of the
 * world's Audio service. Setters store the value first, so it counts for the next Play even when
 * nothing is sounding. A voice that ended by itself leaves its id in voice_, which the mixer
 * ignores.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"

namespace engine {

AudioMixer* AudioSource::Mixer() const {
    Audio* audio = GetWorld().Service<Audio>();
    return audio ? &audio->Mixer() : nullptr;
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioMixer* mixer = Mixer(); mixer && voice_) mixer->SetLoop(voice_, loop_);
}

void AudioSource::SetVolume(float volume) {
    volume_ = SanitisedVoiceSettings({.volume = volume}).volume;
    if (AudioMixer* mixer = Mixer(); mixer && voice_) mixer->SetVolume(voice_, volume_);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = SanitisedVoiceSettings({.pitch = pitch}).pitch;
    if (AudioMixer* mixer = Mixer(); mixer && voice_) mixer->SetPitch(voice_, pitch_);
}

void AudioSource::Play() {
    // Comes before the checks, so a Play that cannot start still ends the earlier voice.
    Stop();
    AudioMixer* mixer = Mixer();
    if (!mixer || !clip_ || !IsActiveAndEnabled()) return;
    voice_ = mixer->Play(clip_, {.volume = volume_, .pitch = pitch_, .loop = loop_});
}

void AudioSource::Stop() {
    if (voice_ == 0) return;
    if (AudioMixer* mixer = Mixer()) mixer->Stop(voice_);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const {
    if (voice_ == 0) return false;
    AudioMixer* mixer = Mixer();
    return mixer && mixer->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(ClipPtr clip, float volumeScale) {
    AudioMixer* mixer = Mixer();
    if (!mixer || !clip || !IsActiveAndEnabled()) return;
    // The scale is clamped before the product: volume 0.5 with scale 3 plays at 0.5, not at 1.
    const float scale = SanitisedVoiceSettings({.volume = volumeScale}).volume;
    mixer->Play(std::move(clip), {.volume = volume_ * scale, .pitch = pitch_});
}

void AudioSource::OnEnabled() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisabled() { Stop(); }

}  // namespace engine
