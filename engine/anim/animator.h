#pragma once
// Named bool flags on an object and what they do, as data: each track moves one transform
// property of the object (or of a child, by path) towards its "on" or "off" value, or swings
// it back and forth while its flag is on. Enough for doors, barriers, a walk and a sitting pose.
// Runs on scaled time: a paused game holds every pose.
//
// An animator marked as only seen (SetOnlySeen) moves nothing in a world that provides the
// PosesUnseen service (a headless run): its flags are kept, its tracks cost nothing.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

struct AnimatorTrack {
    enum class Property { Rotation, Position, Scale };

    std::string flag;        // the bool that drives this track
    std::string targetPath;  // child path below the animator's object; empty: the object itself
    Property property = Property::Rotation;
    Vec3 offValue{};         // local Euler degrees, local position or local scale
    Vec3 onValue{};
    float seconds = 0.5f;    // off to on (or one whole cycle of a looping track)
    bool loop = false;       // while on: swings off → on → off, over and over
    // Looping tracks only: where in its cycle the track starts (0..1), so limbs can move in turn.
    float cycleOffset = 0.0f;
    // Looping tracks only: a sine about the off value, reaching on and as far the other way
    // (a leg swinging forward and back); eases in and out of its rest at off.
    bool bothWays = false;
    // While this flag is on, the track behaves as if its own flag were off (walking yields to
    // sitting). Empty: none.
    std::string unlessFlag = {};
};

// Provided by a world whose poses nobody sees (no renderer draws pixels).
struct PosesUnseen {};

class Animator : public Component {
public:
    void AddTrack(AnimatorTrack track);
    // Sets a flag; a flag no track uses is kept (and reads back) but moves nothing.
    void SetBool(std::string_view flag, bool value);
    bool GetBool(std::string_view flag) const;
    // Progress of track `index` from off (0) to on (1); -1 for an index past the tracks.
    float TrackProgress(size_t index) const;
    size_t TrackCount() const { return tracks_.size(); }
    // Speeds up (> 1) or slows down the looping tracks, as a walk matches its pace. At least 0.
    void SetLoopRate(float rate) { loopRate_ = rate > 0.0f ? rate : 0.0f; }
    float LoopRate() const { return loopRate_; }
    // Poses that are only looked at, never felt (no collider hangs on them): skipped headless.
    void SetOnlySeen(bool onlySeen) { onlySeen_ = onlySeen; }
    bool OnlySeen() const { return onlySeen_; }
    // True while this animator skips its tracks because nobody sees them.
    bool Idle() const;
    // Keeps the child at `targetPath` standing straight up in the world, turned only as its
    // parent is turned about world up (at most kUprightTurnDegreesPerSecond, so it swings round
    // rather than snapping), however its parent tilts. While `unlessFlag` is on it follows its
    // parent again. Worked out after the frame's updates, once everything has moved.
    void KeepUpright(std::string targetPath, std::string unlessFlag = {});
    static constexpr float kUprightTurnDegreesPerSecond = 540.0f;

protected:
    void OnUpdate() override;
    void OnAfterUpdate() override;

private:
    struct Running {
        AnimatorTrack track;
        float progress = 0.0f;  // 0 off .. 1 on; looping both-ways tracks: the swing's weight
        float phase = 0.0f;     // looping tracks: cycles done, fractional
        float shown = 0.0f;     // looping both-ways tracks: the sine factor last applied
        bool applied = false;   // the pose of `lastValue` is on the target
        Vec3 lastValue{};
        Ref<GameObject> target;
    };
    struct Upright {
        std::string targetPath;
        std::string unlessFlag;
        Ref<GameObject> target;
        float yawDegrees = 0.0f;
        bool turned = false;  // yawDegrees holds the pose last set
    };
    void Apply(Running& r);
    GameObject* Resolve(const std::string& path, Ref<GameObject>& cache);
    bool On(const Running& r) const;

    std::vector<Running> tracks_;
    std::vector<Upright> uprights_;
    std::unordered_map<std::string, bool> flags_;
    float loopRate_ = 1.0f;
    bool onlySeen_ = false;
};

}  // namespace engine
