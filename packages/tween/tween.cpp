/*
 * Turns elapsed seconds into eased progress and passes it to the tween's apply callback. Advance
 * first asks whether the target is alive, then ends as many runs as the time covers, then applies
 * the progress within the current run. Killed and completed are both final, and Advance and Kill
 * do nothing after either.
 */
#include "packages/tween/tween.h"

#include <algorithm>

namespace tween {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        // Passes the end and comes back: at t = 0.5, u is -0.5 and the result is about 1.09.
        case Ease::OutBack: {
            const float c = 1.70158f, u = t - 1.0f;
            return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
        }
    }
    return t;
}

Tween::Tween(const void* target, float durationSeconds, std::function<void(float)> apply, std::function<bool()> alive)
    : target_(target), duration_(durationSeconds), apply_(std::move(apply)), alive_(std::move(alive)) {}

Tween& Tween::SetLoops(int loops) {
    // Zero would otherwise repeat endlessly, because Advance tests only for a positive count.
    loops_ = loops == 0 ? 1 : loops;
    return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
    unscaled_ = independentOfTimeScale;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> done) {
    onComplete_ = std::move(done);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    // The completion handler is not called here, even when the end value is applied.
    if (complete && alive_()) apply_(Evaluate(ease_, 1.0f));
    killed_ = true;
}

void Tween::Advance(float seconds) {
    if (!IsActive()) return;
    if (!alive_()) {
        killed_ = true;
        return;
    }
    elapsed_ += seconds;
    // A zero-length tween ends at once; a long frame may end several loops.
    while (IsActive() && (duration_ <= 0.0f || elapsed_ >= duration_)) {
        apply_(Evaluate(ease_, 1.0f));
        ++loopsDone_;
        if (loops_ > 0 && loopsDone_ >= loops_) {
            // Set before the handler runs, so a Kill from inside it does nothing.
            completed_ = true;
            if (onComplete_) onComplete_();
            return;
        }
        if (duration_ <= 0.0f) return;  // an endless zero-length tween: once per frame
        // Keeps the remainder: 2.3 s into a 1 s loop ends two runs and leaves 0.3.
        elapsed_ -= duration_;
    }
    if (IsActive()) apply_(Evaluate(ease_, elapsed_ / duration_));
}

}  // namespace tween
