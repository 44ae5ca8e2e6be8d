/*
 * Turns play, stop and change calls into queued commands, and mixes the resulting voices one
 * buffer at a time. A command goes from Send into commands_, is swapped into taken_ by
 * ApplyCommands when a buffer starts, and acts on voices_ there. A voice that ends travels back
 * through leaving_, finished_ and collected_, and is then erased from playing_ if Stop or StopAll
 * has not done so already. Mix and Skip take these steps in the same order, so commands and
 * endings behave alike whether or not samples are written.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "engine/audio/soft_clip.h"

namespace engine {
namespace {

constexpr size_t kQueueReserve = 256;

}  // namespace

// The fade length is worked out before the body checks the rate, so the rate is held to at least 1
// there. At 48000 Hz, 0.005 s gives 240 frames.
AudioMixer::AudioMixer(int sampleRateHz)
    : sampleRateHz_(sampleRateHz),
      stopFadeFrames_(static_cast<uint32_t>(std::lround(kStopFadeSeconds * std::max(sampleRateHz, 1)))) {
    if (sampleRateHz <= 0) throw std::invalid_argument("audio mixer: the sample rate must be positive");
    // Reserved up front so that the mixing side does not allocate in the usual case.
    commands_.reserve(kQueueReserve);
    taken_.reserve(kQueueReserve);
    finished_.reserve(kQueueReserve);
    collected_.reserve(kQueueReserve);
    leaving_.reserve(kQueueReserve);
    // StartVoice never lets the list pass kMaxVoices, so with this reserve voices_ does not
    // reallocate while mixing.
    voices_.reserve(kMaxVoices);
}

// ---- main thread ---------------------------------------------------------------------------

VoiceId AudioMixer::Play(ClipPtr clip, VoiceSettings settings) {
    // Ids count up from 1, so 0 never names a live voice and the other calls ignore it.
    if (!clip || clip->FrameCount() == 0) return 0;
    const VoiceId voice = nextVoice_++;
    playing_.insert(voice);
    Send({.kind = Command::Kind::Play, .voice = voice, .clip = std::move(clip), .settings = settings});
    return voice;
}

void AudioMixer::Stop(VoiceId voice) {
    if (playing_.erase(voice) == 0) return;
    Send({.kind = Command::Kind::Stop, .voice = voice});
}

void AudioMixer::StopAll() {
    playing_.clear();
    Send({.kind = Command::Kind::StopAll});
}

void AudioMixer::SetVolume(VoiceId voice, float volume) {
    if (!playing_.contains(voice)) return;
    Send({.kind = Command::Kind::Volume, .voice = voice, .settings = {.volume = volume}});
}

void AudioMixer::SetPitch(VoiceId voice, float pitch) {
    if (!playing_.contains(voice)) return;
    Send({.kind = Command::Kind::Pitch, .voice = voice, .settings = {.pitch = pitch}});
}

void AudioMixer::SetLoop(VoiceId voice, bool loop) {
    if (!playing_.contains(voice)) return;
    Send({.kind = Command::Kind::Loop, .voice = voice, .settings = {.loop = loop}});
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    CollectFinished();
    return playing_.contains(voice);
}

size_t AudioMixer::PlayingCount() const {
    CollectFinished();
    return playing_.size();
}

void AudioMixer::SetMasterVolume(float volume) {
    // NaN would pass through clamp and never equal masterTarget_, restarting the glide with every
    // buffer; it becomes 0 instead.
    masterVolume_.store(std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

void AudioMixer::Send(Command command) {
    {
        std::lock_guard lock(queueMutex_);
        commands_.push_back(std::move(command));
        // collected_ is empty here, so the swap takes every finished voice in constant time and
        // leaves finished_ empty.
        std::swap(finished_, collected_);
    }
    for (const Finished& f : collected_) playing_.erase(f.voice);
    collected_.clear();  // the clips' last references may go here, on the main thread
}

void AudioMixer::CollectFinished() const {
    {
        std::lock_guard lock(queueMutex_);
        std::swap(finished_, collected_);
    }
    for (const Finished& f : collected_) playing_.erase(f.voice);
    collected_.clear();
}

// ---- mixing side ---------------------------------------------------------------------------

void AudioMixer::Mix(float* stereo, size_t frames) {
    // MixInto adds to the buffer, so it has to start silent.
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    ApplyCommands();
    RunVoices([&](MixerVoice& voice) { return voice.MixInto(stereo, frames); });
    FollowMasterVolume();
    for (size_t f = 0; f < frames; ++f) {
        if (masterGlideLeft_ > 0) {
            --masterGlideLeft_;
            appliedMaster_ = masterGlideLeft_ == 0 ? masterTarget_ : appliedMaster_ + masterGlideStep_;
        }
        stereo[2 * f] = SoftClip(stereo[2 * f] * appliedMaster_);
        stereo[2 * f + 1] = SoftClip(stereo[2 * f + 1] * appliedMaster_);
    }
    ReportFinished();
}

void AudioMixer::Skip(size_t frames) {
    ApplyCommands();
    RunVoices([&](MixerVoice& voice) { return voice.Skip(frames); });
    FollowMasterVolume();
    // With 100 glide frames left and 30 skipped, 30 steps are added at once and 70 remain;
    // skipping 100 or more lands exactly on the target.
    const auto glided = static_cast<uint32_t>(std::min<size_t>(masterGlideLeft_, frames));
    masterGlideLeft_ -= glided;
    appliedMaster_ = masterGlideLeft_ == 0 ? masterTarget_ : appliedMaster_ + masterGlideStep_ * static_cast<float>(glided);
    ReportFinished();
}

template <class Run>
void AudioMixer::RunVoices(Run&& run) {
    for (size_t i = 0; i < voices_.size();) {
        if (run(voices_[i])) {
            ++i;
        } else {
            // RemoveVoice moves the last voice into slot i, so i stays put and that voice runs
            // next.
            RemoveVoice(i);
        }
    }
}

void AudioMixer::FollowMasterVolume() {
    const float target = MasterVolume();
    if (target == masterTarget_) return;
    masterTarget_ = target;
    // A change during a glide starts a full new one from the gain reached so far, so the level
    // does not jump.
    masterGlideLeft_ = MixerVoice::kVolumeGlideFrames;
    masterGlideStep_ = (target - appliedMaster_) / static_cast<float>(MixerVoice::kVolumeGlideFrames);
}

void AudioMixer::ApplyCommands() {
    {
        std::unique_lock lock(queueMutex_, std::try_to_lock);
        // The previous call emptied taken_, so the game gets back an empty vector with its
        // capacity kept; if the lock fails, there is nothing to apply.
        if (lock.owns_lock()) std::swap(commands_, taken_);
    }
    for (Command& command : taken_) Apply(command);
    taken_.clear();
}

void AudioMixer::Apply(Command& command) {
    using Kind = Command::Kind;
    if (command.kind == Kind::Play) {
        StartVoice(command);
        return;
    }
    if (command.kind == Kind::StopAll) {
        // Backwards, because RemoveVoice fills a gap with the last voice: going down, that one has
        // already been stopped; going up, it would be missed.
        for (size_t i = voices_.size(); i-- > 0;) StopVoice(i);
        return;
    }
    MixerVoice* voice = FindVoice(command.voice);
    if (!voice) return;  // it finished meanwhile
    switch (command.kind) {
        case Kind::Stop: StopVoice(static_cast<size_t>(voice - voices_.data())); break;
        case Kind::Volume: voice->SetVolume(command.settings.volume); break;
        case Kind::Pitch: voice->SetPitch(command.settings.pitch); break;
        case Kind::Loop: voice->SetLoop(command.settings.loop); break;
        case Kind::Play:
        case Kind::StopAll: break;
    }
}

void AudioMixer::StartVoice(Command& command) {
    if (voices_.size() >= kMaxVoices) {
        // Make room by ending the oldest one-shot; when every voice loops, the new one is dropped.
        auto oldest = voices_.end();
        // Removals shuffle voices_, so age is read from the ids: the lowest is the oldest.
        for (auto it = voices_.begin(); it != voices_.end(); ++it)
            if (!it->Looping() && (oldest == voices_.end() || it->Id() < oldest->Id())) oldest = it;
        if (oldest == voices_.end()) {
            // The dropped voice already counts as playing for the game; reporting it as finished
            // corrects that and returns its clip.
            leaving_.push_back({command.voice, std::move(command.clip)});
            return;
        }
        RemoveVoice(static_cast<size_t>(oldest - voices_.begin()));
    }
    voices_.emplace_back(command.voice, std::move(command.clip), command.settings, sampleRateHz_);
}

void AudioMixer::StopVoice(size_t index) {
    if (voices_[index].Sounded()) {
        voices_[index].FadeOut(stopFadeFrames_);
    } else {
        RemoveVoice(index);  // nothing of it was heard: no fade needed
    }
}

void AudioMixer::RemoveVoice(size_t index) {
    leaving_.push_back({voices_[index].Id(), voices_[index].TakeClip()});
    if (index + 1 != voices_.size()) voices_[index] = std::move(voices_.back());
    voices_.pop_back();
}

void AudioMixer::ReportFinished() {
    if (leaving_.empty()) return;
    std::unique_lock lock(queueMutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;  // handed over with the next buffer
    // Appended rather than swapped, as finished_ may still hold voices the game has not collected.
    finished_.insert(finished_.end(), std::make_move_iterator(leaving_.begin()), std::make_move_iterator(leaving_.end()));
    leaving_.clear();
}

MixerVoice* AudioMixer::FindVoice(VoiceId voice) {
    for (MixerVoice& v : voices_)
        if (v.Id() == voice) return &v;
    return nullptr;
}

}  // namespace engine
