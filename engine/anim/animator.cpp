/*
 * Poses objects from named on/off flags. Each OnUpdate moves every track's progress towards the
 * state of its flags, and Apply turns that progress into a local rotation, position or scale,
 * written only when it changes. OnAfterUpdate handles the KeepUpright targets separately, setting
 * their world rotation from their parent's heading. Both read the same flag map and stop while
 * Idle.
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
constexpr float kTwoPi = 6.2831853f;
// How long a looping track takes to ease into its swing and out of it again, seconds.
constexpr float kLoopBlendSeconds = 0.2f;
}  // namespace

// A flag that was already set keeps its value, so SetBool may come before AddTrack.
void Animator::AddTrack(AnimatorTrack track) {
    flags_.try_emplace(track.flag, false);
    if (!track.unlessFlag.empty()) flags_.try_emplace(track.unlessFlag, false);
    Running running;
    running.track = std::move(track);
    tracks_.push_back(std::move(running));
}

void Animator::SetBool(std::string_view flag, bool value) { flags_[std::string(flag)] = value; }

bool Animator::GetBool(std::string_view flag) const {
    auto it = flags_.find(std::string(flag));
    return it != flags_.end() && it->second;
}

float Animator::TrackProgress(size_t index) const {
    if (index >= tracks_.size()) {
        Log("animator: no track " + std::to_string(index) + " on '" + Object().Name() + "'");
        // Real progress stays within 0 to 1, so -1 can't be mistaken for it.
        return -1.0f;
    }
    return tracks_[index].progress;
}

bool Animator::Idle() const { return onlySeen_ && GetWorld().Service<PosesUnseen>() != nullptr; }

bool Animator::On(const Running& r) const {
    return GetBool(r.track.flag) && (r.track.unlessFlag.empty() || !GetBool(r.track.unlessFlag));
}

void Animator::OnUpdate() {
    if (Idle()) return;
    const float dt = GetWorld().GetTime().deltaSeconds;
    if (dt <= 0.0f) return;  // paused: every pose holds
    for (auto& r : tracks_) {
        const bool on = On(r);
        if (r.track.loop) {
            const float blend = dt / kLoopBlendSeconds;
            // For a loop, progress is the strength of the swing: at 60 frames a second it gains
            // 1/12 a frame, reaching full in 12.
            r.progress = on ? std::min(1.0f, r.progress + blend) : std::max(0.0f, r.progress - blend);
            // The phase runs on while the swing fades out and resets only at zero, so a stopping
            // loop never jumps.
            if (r.progress > 0.0f)
                r.phase += r.track.seconds > 0.0f ? dt * loopRate_ / r.track.seconds : 0.0f;
            else
                r.phase = 0.0f;
            r.phase -= std::floor(r.phase);  // keeps the sine precise over long walks
        } else {
            // A track with no duration gets there in one update. One reversed midway turns back
            // from where it is.
            const float rate = r.track.seconds > 0.0f ? dt / r.track.seconds : 1.0f;
            r.progress = on ? std::min(1.0f, r.progress + rate) : std::max(0.0f, r.progress - rate);
        }
        Apply(r);
    }
}

void Animator::Apply(Running& r) {
    float t = 0.0f;
    if (!r.track.loop) {
        t = SmoothStep(r.progress);
    } else if (r.progress > 0.0f) {
        const float angle = (r.phase + r.track.cycleOffset) * kTwoPi;
        // At full strength with no offset, phase 0.25 gives 1 both ways (onValue) but 0.5 one way,
        // which peaks at phase 0.5.
        t = r.progress * (r.track.bothWays ? std::sin(angle) : 0.5f - 0.5f * std::cos(angle));
    }
    const Vec3 v = r.track.offValue + (r.track.onValue - r.track.offValue) * t;
    if (r.applied && v.x == r.lastValue.x && v.y == r.lastValue.y && v.z == r.lastValue.z) return;  // at rest
    GameObject* target = Resolve(r.track.targetPath, r.target);
    // Nothing is recorded here, so the next update tries again.
    if (!target) return;
    switch (r.track.property) {
        case AnimatorTrack::Property::Rotation: target->SetLocalEulerAngles(v); break;
        case AnimatorTrack::Property::Position: target->SetLocalPosition(v); break;
        case AnimatorTrack::Property::Scale: target->SetLocalScale(v); break;
    }
    r.applied = true;
    r.lastValue = v;
}

GameObject* Animator::Resolve(const std::string& path, Ref<GameObject>& cache) {
    if (GameObject* known = cache.Get()) return known;
    GameObject* found = path.empty() ? &Object() : Object().Find(path);
    if (found) cache = RefTo(found);
    return found;
}

void Animator::KeepUpright(std::string targetPath, std::string unlessFlag) {
    if (!unlessFlag.empty()) flags_.try_emplace(unlessFlag, false);
    Upright u;
    u.targetPath = std::move(targetPath);
    u.unlessFlag = std::move(unlessFlag);
    uprights_.push_back(std::move(u));
}

void Animator::OnAfterUpdate() {
    if (uprights_.empty() || Idle()) return;
    const float dt = GetWorld().GetTime().deltaSeconds;
    for (Upright& u : uprights_) {
        GameObject* target = Resolve(u.targetPath, u.target);
        if (!target || target == &Object() || !target->Parent()) continue;
        if (!u.unlessFlag.empty() && GetBool(u.unlessFlag)) {
            // Reset once when the flag comes on; after that the rotation is left alone.
            if (u.turned) target->SetLocalRotation(Quat::Identity());
            u.turned = false;
            continue;
        }
        const Vec3 forward = target->Parent()->Forward();
        if (forward.x * forward.x + forward.z * forward.z < 1e-8f) continue;  // facing straight up or down: hold
        const float wanted = std::atan2(forward.x, forward.z) / Quat::kDegToRad;
        // The first turn snaps to the heading; later ones are limited in speed.
        if (!u.turned) {
            u.yawDegrees = wanted;
        } else {
            const float most = kUprightTurnDegreesPerSecond * std::max(0.0f, dt);
            // The remainder picks the shorter way: from 170 to -170 is +20, not -340.
            u.yawDegrees += std::clamp(std::remainder(wanted - u.yawDegrees, 360.0f), -most, most);
            u.yawDegrees = std::remainder(u.yawDegrees, 360.0f);
        }
        // A world rotation with yaw alone cancels the parent's pitch and roll, even on a frame
        // where dt is zero.
        target->SetRotation(Quat::Euler({0.0f, u.yawDegrees, 0.0f}));
        u.turned = true;
    }
}

}  // namespace engine
