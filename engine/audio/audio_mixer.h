#pragma once
// Mixes any number of voices into stereo float at the output rate.
//
// Threads: the game (main thread) plays, stops and changes voices; the output device calls Mix,
// on SDL's audio thread or, for the null device, on the caller's. The two sides share only two
// short queues under one mutex: commands go to the mixing side, voices that left the mix come
// back. The game holds the mutex for a push or a swap; the mixing side only try-locks it, so the
// audio thread never waits for the game (a busy queue is simply read on the next buffer).
// The game keeps its own list of voices it considers playing, so answers such as IsPlaying never
// wait for the audio thread. Clips come back with finished voices, so the last reference to a
// clip is dropped on the main thread and its memory is never freed on the audio thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer_voice.h"

namespace engine {

class AudioMixer {
public:
    // At most this many voices sound at once; a new one takes the place of the oldest one-shot.
    static constexpr size_t kMaxVoices = 64;
    // A stopped voice fades out over this long, seconds (no click).
    static constexpr double kStopFadeSeconds = 0.005;

    // `sampleRateHz`: the output rate, frames per second.
    explicit AudioMixer(int sampleRateHz);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Output frames per second, Hz.
    int SampleRate() const { return sampleRateHz_; }

    // --- main thread -----------------------------------------------------------------------
    // Starts `clip` from its beginning with the next mixed buffer; returns 0 for an empty clip.
    VoiceId Play(ClipPtr clip, VoiceSettings settings = {});
    // Fades the voice out over kStopFadeSeconds; it reads as not playing at once.
    void Stop(VoiceId voice);
    // Stops every voice, one-shots and loops alike.
    void StopAll();
    // Linear gain 0..1; the change glides over a few frames.
    void SetVolume(VoiceId voice, float volume);
    // Playback speed ratio 0.1..10.
    void SetPitch(VoiceId voice, float pitch);
    // A looping voice that stops looping plays to the end of its clip, then finishes.
    void SetLoop(VoiceId voice, bool loop);
    // True from Play until Stop, or until a one-shot's last frame has been mixed.
    bool IsPlaying(VoiceId voice) const;
    // Voices playing in the sense of IsPlaying.
    size_t PlayingCount() const;

    // Scales the whole output, linear 0..1 (the game's sound on/off); glides like a voice volume.
    // Any thread.
    void SetMasterVolume(float volume);
    // The level last set, linear 0..1.
    float MasterVolume() const { return masterVolume_.load(std::memory_order_relaxed); }

    // --- mixing side (one thread at a time) ------------------------------------------------
    // Writes `frames` interleaved stereo frames (L R) into `stereo`, every sample within (−1, 1).
    void Mix(float* stereo, size_t frames);
    // Lets `frames` frames of output time pass as Mix would, without mixing them: one-shots end,
    // loops move on, fades and glides run out. For an output nobody hears (headless runs).
    void Skip(size_t frames);

private:
    struct Command {
        enum class Kind : uint8_t { Play, Stop, StopAll, Volume, Pitch, Loop };
        Kind kind;
        VoiceId voice = 0;
        ClipPtr clip{};
        VoiceSettings settings{};
    };
    struct Finished {
        VoiceId voice;
        ClipPtr clip;  // released on the main thread
    };

    void Send(Command command);
    void CollectFinished() const;
    void Apply(Command& command);
    // Takes the commands the game has sent since the last call and carries them out.
    void ApplyCommands();
    // Runs each voice once (`run(voice)` false: it has finished and leaves).
    template <class Run>
    void RunVoices(Run&& run);
    // Starts the master volume's glide when its level was changed.
    void FollowMasterVolume();
    void StartVoice(Command& command);
    void StopVoice(size_t index);
    void RemoveVoice(size_t index);
    void ReportFinished();
    MixerVoice* FindVoice(VoiceId voice);

    const int sampleRateHz_;
    const uint32_t stopFadeFrames_;
    std::atomic<float> masterVolume_{1.0f};

    // Shared, under queueMutex_.
    mutable std::mutex queueMutex_;
    std::vector<Command> commands_;
    mutable std::vector<Finished> finished_;

    // Main thread only.
    VoiceId nextVoice_ = 1;
    mutable std::unordered_set<VoiceId> playing_;
    mutable std::vector<Finished> collected_;

    // Mixing side only.
    std::vector<Command> taken_;
    std::vector<MixerVoice> voices_;
    std::vector<Finished> leaving_;  // finished but not yet handed over (the queue was busy)
    float appliedMaster_ = 1.0f;   // the master gain now, gliding towards masterTarget_
    float masterTarget_ = 1.0f;
    float masterGlideStep_ = 0.0f;
    uint32_t masterGlideLeft_ = 0;
};

}  // namespace engine
