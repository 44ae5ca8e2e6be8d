/*
 * Owns a world's tweens and advances them each frame, on scaled or real time as each one asks.
 * Ended tweens stay in the list until the sweep at the end of OnUpdate, so kills and counts test
 * for activity, and a reference returned by Add must not be used after that sweep.
 */
#include "packages/tween/tween_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace tween {

TweenManager& TweenManager::Of(engine::World& world) {
    if (auto* existing = world.FindComponent<TweenManager>()) return *existing;
    auto& object = world.CreateObject("[Tweens]");
    world.DontDestroyOnLoad(object);
    return object.AddComponent<TweenManager>();
}

Tween& TweenManager::Add(std::unique_ptr<Tween> tween) {
    tweens_.push_back(std::move(tween));
    return *tweens_.back();
}

int TweenManager::Kill(const void* target, bool complete) {
    int killed = 0;
    for (auto& t : tweens_)
        if (t->IsActive() && t->Target() == target) {
            t->Kill(complete);
            ++killed;
        }
    return killed;
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->IsActive(); }));
}

size_t TweenManager::ActiveCount(const void* target) const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [&](const auto& t) { return t->IsActive() && t->Target() == target; }));
}

void TweenManager::OnUpdate() {
    const engine::Time& time = GetWorld().GetTime();
    // Tweens started by a completion handler join from the next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // Refers to the heap object, so it stays valid if a callback adds a tween and the vector
        // reallocates.
        Tween& t = *tweens_[i];
        t.Advance(t.IsUnscaled() ? time.realDeltaSeconds : time.deltaSeconds);
    }
    // Sweeping after the loop keeps its indexes steady.
    std::erase_if(tweens_, [](const auto& t) { return !t->IsActive(); });
}

}  // namespace tween
