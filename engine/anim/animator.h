#pragma once
// Named bool flags on an object and what they do, as data: each track moves one transform
// property of the object (or of a child, by path) towards its "on" or "off" value, or swings
// it back and forth while its flag is on. Enough for doors, barriers, a walk and a sitting pose.
// Runs on scaled time: a paused game holds every pose.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct AnimatorTrack {
    enum class Property { Rotation, Position, Scale };

    std::string flag;        // the bool that drives this track
    std::string targetPath;  // child path below the animator's object; empty: the object itself
    Property property = Property::Rotation;
    Vec3 offValue{};         // local Euler degrees, local position or local scale
    Vec3 onValue{};
    float seconds = 0.5f;    // off to on (or one swing of a looping track)
    bool loop = false;       // while on: swings off → on → off, over and over
};

class Animator : public Component {
public:
    void AddTrack(AnimatorTrack track);
    // Sets a flag; a flag no track uses is kept (and reads back) but moves nothing.
    void SetBool(std::string_view flag, bool value);
    bool GetBool(std::string_view flag) const;
    // Progress of track `index` from off (0) to on (1); -1 for an index past the tracks.
    float TrackProgress(size_t index) const;
    size_t TrackCount() const { return tracks_.size(); }

protected:
    void OnUpdate() override;

private:
    struct Running {
        AnimatorTrack track;
        float progress = 0.0f;  // 0 off .. 1 on
        float phase = 0.0f;     // looping tracks: swings done, fractional
    };
    void Apply(Running& r);

    std::vector<Running> tracks_;
    std::unordered_map<std::string, bool> flags_;
};

}  // namespace engine
