#pragma once
// The game's clips, synthesised on a worker thread from the moment the library is made, so the
// game's first frame does not wait for them (all of them take over a tenth of a second). The
// worker makes them one by one, in the order the game first needs them, and hands each over
// whole: a clip is either not there yet or complete and never changes again. A clip asked for
// with Get before the worker reached it is made at once on the asking thread; one the worker is
// making is waited for. Either way the samples are those of GameClips::Build.
//
// Threads: IfReady and Get may be called from any thread; the clips they return are immutable,
// so the mixer's audio thread may read them freely. The library is made and destroyed on the
// main thread (its last holder), so the last reference to a clip is never dropped on the
// worker.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "game/sound/game_clips.h"

namespace game {

// Every clip of GameClips, by name.
enum class GameClipId : uint8_t {
    ButtonClick,
    Door,
    CheckpointChime,
    Coins,
    SuccessJingle,
    FailureJingle,
    ReverseBeep,
    TwoToneHorn,
    DeepHorn,
    ShortToot,
    MenuMusic,
    DrivingMusic,
    GreenAmbience,
    SnowAmbience,
    CityAmbience,
    CarEngine,
};
inline constexpr size_t kGameClipCount = 16;

// The field name of a clip in GameClips ("menuMusic").
std::string_view GameClipName(GameClipId id);
// Synthesises one clip on the calling thread; the same samples every time. Up to ~50 ms.
engine::ClipPtr MakeGameClip(GameClipId id);

class GameClipLibrary {
public:
    // The library alive now, or a new one whose worker starts at once. Every holder shares it;
    // the last one to let go stops the worker. Main thread.
    static std::shared_ptr<GameClipLibrary> Shared();

    // Who makes the clips: the worker, from the start (the game), or each asker, only when it
    // asks with Get (tests that decide when a clip becomes ready).
    enum class Synthesis : uint8_t { OnWorker, OnDemand };

    explicit GameClipLibrary(Synthesis synthesis = Synthesis::OnWorker);
    // Stops the worker after the clip in hand (up to ~50 ms) and waits for it.
    ~GameClipLibrary();
    GameClipLibrary(const GameClipLibrary&) = delete;
    GameClipLibrary& operator=(const GameClipLibrary&) = delete;

    // The clip when it is made, else nullptr; never waits. O(1).
    engine::ClipPtr IfReady(GameClipId id) const;
    // The clip: made now on this thread when the worker has not begun it, waited for when the
    // worker is making it. Costs at most one clip's synthesis.
    engine::ClipPtr Get(GameClipId id);
    // True once every clip is made.
    bool AllReady() const;
    // Every clip, waiting for (or making) each one still missing.
    GameClips All();

private:
    enum class State : uint8_t { Waiting, Making, Ready };
    struct Slot {
        State state = State::Waiting;
        engine::ClipPtr clip;
    };

    void RunWorker();
    // Makes `id` outside the lock when no one has begun it; true when this call made it.
    bool MakeIfWaiting(GameClipId id, std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable made_;
    std::array<Slot, kGameClipCount> slots_{};
    bool stopping_ = false;
    std::thread worker_;  // started in the constructor's body, once every member exists; none OnDemand
};

}  // namespace game
