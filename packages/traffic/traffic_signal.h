#pragma once
// Traffic lights of a junction: its approaches in two groups that take turns (the crossing
// directions), each group green, then amber, then a short all-red clearance before the other
// group's green. Time is the physics clock (steps × fixed step), so every run changes alike.
#include <array>
#include <vector>

#include "packages/traffic/road_graph.h"

namespace traffic {

enum class SignalAspect { Green, Amber, Red };

struct SignalTiming {
    float greenSeconds = 14.0f;
    float amberSeconds = 3.0f;
    float allRedSeconds = 2.0f;  // both groups red between one group's amber and the other's green
};

// One step of the cycle: how long it lasts and what each group shows.
struct SignalPhase {
    float startSeconds = 0.0f;  // from the start of the cycle
    float seconds = 0.0f;
    std::array<SignalAspect, 2> aspect{SignalAspect::Red, SignalAspect::Red};
};

class SignalCycle {
public:
    static constexpr int kPhaseCount = 6;  // green/amber/all-red for group 0, then for group 1

    // Durations below a tenth of a second (or not numbers) are raised to that; `offsetSeconds`
    // shifts the cycle so that neighbouring junctions do not all change together.
    explicit SignalCycle(SignalTiming timing = {}, float offsetSeconds = 0.0f);

    float LengthSeconds() const { return length_; }
    float OffsetSeconds() const { return offset_; }
    // Phase `index` (0 .. kPhaseCount - 1); out of range: logged, all red.
    SignalPhase Phase(int index) const;
    // Index of the phase showing at clock time `seconds`.
    int PhaseIndexAt(double seconds) const;
    // What group `group` (0 or 1) shows at `seconds`; Red (logged) for another group.
    SignalAspect AspectAt(int group, double seconds) const;
    // Seconds until the phase showing at `seconds` ends.
    float SecondsToChange(double seconds) const;

private:
    double InCycle(double seconds) const;

    std::array<SignalPhase, kPhaseCount> phases_{};
    float length_ = 0.0f;
    float offset_ = 0.0f;
};

// Which group each lane reaching `node` belongs to (same order as the node's incoming lanes):
// group 0 holds the approaches running along the first one's, either way (within 45°), group 1
// the crossing ones. Empty when the node needs no lights: fewer than three approaches, or none
// crossing (a bend, or a road merging alongside another). Directions are taken from the node to
// where each lane ends, so a lane curving in late still counts by where it comes from.
std::vector<int> SignalGroups(const RoadGraph& graph, int node);

}  // namespace traffic
