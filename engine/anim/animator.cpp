/*
 * Moves transforms towards poses chosen by named flags. Setting a flag only stores its value; the
 * next update reads it, advances each track's progress by the frame's time and writes the blended
 * value to the target. Tracks may share a flag, and are applied in the order they were added, so
 * the later of two on the same property wins.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {
float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

void Animator::AddTrack(AnimatorTrack track) {
    // Keeps the value of a flag that was set before its track was added.
    flags_.try_emplace(track.flag, false);
    tracks_.push_back({std::move(track)});
}

void Animator::SetBool(std::string_view flag, bool value) { flags_[std::string(flag)] = value; }

bool Animator::GetBool(std::string_view flag) const {
    auto it = flags_.find(std::string(flag));
    return it != flags_.end() && it->second;
}

float Animator::TrackProgress(size_t index) const {
    if (index >= tracks_.size()) {
        Log("animator: no track " + std::to_string(index) + " on '" + Object().Name() + "'");
        return -1.0f;
    }
    return tracks_[index].progress;
}

void Animator::OnUpdate() {
    const float dt = GetWorld().GetTime().deltaSeconds;
    for (auto& r : tracks_) {
        const bool on = GetBool(r.track.flag);
        // A time of zero or less gives a full step, so a track that does not loop arrives in one
        // update.
        const float rate = r.track.seconds > 0.0f ? dt / r.track.seconds : 1.0f;
        if (r.track.loop) {
            if (on) {
                r.phase += rate;
                // Phase 0 gives 0, 0.25 gives 0.5, 0.5 gives 1 and 1 gives 0 again.
                r.progress = 0.5f - 0.5f * std::cos(r.phase * 6.2831853f);
            } else {
                r.phase = 0.0f;
                r.progress = std::max(0.0f, r.progress - rate);  // eases back to the rest pose
            }
        } else {
            r.progress = on ? std::min(1.0f, r.progress + rate) : std::max(0.0f, r.progress - rate);
        }
        Apply(r);
    }
}

void Animator::Apply(Running& r) {
    GameObject* target = r.track.targetPath.empty() ? &Object() : Object().Find(r.track.targetPath);
    if (!target) return;
    // A looping track's cosine has already eased it.
    const float t = r.track.loop ? r.progress : SmoothStep(r.progress);
    // Angles blend per component: 0 to 270 turns through 135, not the short way round.
    const Vec3 v = r.track.offValue + (r.track.onValue - r.track.offValue) * t;
    switch (r.track.property) {
        case AnimatorTrack::Property::Rotation: target->SetLocalEulerAngles(v); break;
        case AnimatorTrack::Property::Position: target->SetLocalPosition(v); break;
        case AnimatorTrack::Property::Scale: target->SetLocalScale(v); break;
    }
}

}  // namespace engine
