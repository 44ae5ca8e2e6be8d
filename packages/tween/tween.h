#pragma once
// One tween: a value driven from its start to its end over a duration, on the game clock or,
// when asked, on real time (it keeps moving while the game is paused).
#include <functional>
#include <memory>

namespace tween {

enum class Ease { Linear, OutQuad, InOutQuad, OutCubic, OutBack };

// Eased progress for linear progress `t` in 0..1.
float Evaluate(Ease ease, float t);

class Tween {
public:
    // `apply` receives the eased progress 0..1 of the current loop; `alive` says whether the
    // target still exists (a tween of a destroyed target ends without touching it).
    Tween(const void* target, float durationSeconds, std::function<void(float)> apply, std::function<bool()> alive);

    // Number of runs; -1 repeats without end. Each run restarts from the beginning.
    Tween& SetLoops(int loops);
    // True: runs on real time, independent of the time scale.
    Tween& SetUpdate(bool independentOfTimeScale);
    Tween& SetEase(Ease ease);
    Tween& OnComplete(std::function<void()> done);

    const void* Target() const { return target_; }
    bool IsUnscaled() const { return unscaled_; }
    bool IsActive() const { return !killed_ && !completed_; }
    bool IsComplete() const { return completed_; }
    int LoopsDone() const { return loopsDone_; }

    // Ends the tween; with `complete` the target jumps to its end value first.
    void Kill(bool complete = false);
    // Advances by `seconds` of its own clock.
    void Advance(float seconds);

private:
    const void* target_;
    float duration_;
    std::function<void(float)> apply_;
    std::function<bool()> alive_;
    std::function<void()> onComplete_;
    Ease ease_ = Ease::OutQuad;
    float elapsed_ = 0.0f;
    int loops_ = 1;
    int loopsDone_ = 0;
    bool unscaled_ = false;
    bool killed_ = false;
    bool completed_ = false;
};

}  // namespace tween
