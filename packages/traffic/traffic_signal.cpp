/*
 * Turns a junction's timing into a repeating table of six phases and sorts its approaches into the
 * two groups the table serves. The constructor fills the table, length and offset once; after that
 * a clock time is wrapped into the cycle and matched to a phase, which gives the aspect or the
 * time left. No running state is kept, so queries may come in whatever order.
 */
#include "packages/traffic/traffic_signal.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace traffic {
namespace {
constexpr float kShortestPhase = 0.1f;  // seconds
constexpr float kAlongCosine = 0.7071f;  // cos 45°: approaches closer to parallel share a group

// The floor keeps the cycle length above zero, which the fmod calls divide by.
float Sane(float seconds) { return std::isfinite(seconds) ? std::max(kShortestPhase, seconds) : kShortestPhase; }
}  // namespace

SignalCycle::SignalCycle(SignalTiming timing, float offsetSeconds) {
    const float green = Sane(timing.greenSeconds), amber = Sane(timing.amberSeconds), clear = Sane(timing.allRedSeconds);
    using A = SignalAspect;
    const std::array<std::pair<float, std::array<A, 2>>, kPhaseCount> table{{
        {green, {A::Green, A::Red}},
        {amber, {A::Amber, A::Red}},
        {clear, {A::Red, A::Red}},
        {green, {A::Red, A::Green}},
        {amber, {A::Red, A::Amber}},
        {clear, {A::Red, A::Red}},
    }};
    // Each phase starts where the one before ends: 14, 3 and 2 seconds give starts 0, 14, 17, 19,
    // 33 and 36, length 38.
    float at = 0.0f;
    for (int i = 0; i < kPhaseCount; ++i) {
        phases_[static_cast<size_t>(i)] = {at, table[static_cast<size_t>(i)].first, table[static_cast<size_t>(i)].second};
        at += table[static_cast<size_t>(i)].first;
    }
    length_ = at;
    offset_ = std::isfinite(offsetSeconds) ? std::fmod(offsetSeconds, length_) : 0.0f;
    // fmod keeps the sign, so an offset of -7 in a 38 second cycle becomes 31.
    if (offset_ < 0.0f) offset_ += length_;
}

SignalPhase SignalCycle::Phase(int index) const {
    if (index < 0 || index >= kPhaseCount) {
        engine::Log("traffic lights: no phase " + std::to_string(index) + " (there are " + std::to_string(kPhaseCount) + ")");
        return {};
    }
    return phases_[static_cast<size_t>(index)];
}

double SignalCycle::InCycle(double seconds) const {
    double t = std::fmod(seconds + offset_, static_cast<double>(length_));
    return t < 0.0 ? t + length_ : t;
}

int SignalCycle::PhaseIndexAt(double seconds) const {
    const double t = InCycle(seconds);
    // Searched backwards, so the latest start not after t wins; phase 0 starts at 0 and takes the
    // rest.
    for (int i = kPhaseCount - 1; i > 0; --i)
        if (t >= phases_[static_cast<size_t>(i)].startSeconds) return i;
    return 0;
}

SignalAspect SignalCycle::AspectAt(int group, double seconds) const {
    if (group < 0 || group > 1) {
        engine::Log("traffic lights: no group " + std::to_string(group) + " (there are 2)");
        return SignalAspect::Red;
    }
    return phases_[static_cast<size_t>(PhaseIndexAt(seconds))].aspect[static_cast<size_t>(group)];
}

float SignalCycle::SecondsToChange(double seconds) const {
    const SignalPhase& phase = phases_[static_cast<size_t>(PhaseIndexAt(seconds))];
    return static_cast<float>(phase.startSeconds + phase.seconds - InCycle(seconds));
}

std::vector<int> SignalGroups(const RoadGraph& graph, int node) {
    const RoadNode* n = graph.Node(node);
    if (!n || n->incoming.size() < 3) return {};
    std::vector<int> groups;
    engine::Vec3 first{};
    bool crossing = false;
    for (int lane : n->incoming) {
        const LanePath& path = graph.Lanes()[static_cast<size_t>(lane)].path;
        engine::Vec3 d = n->position - path.Points().back();
        d.y = 0.0f;
        if (engine::Length(d) < 0.1f) d = path.EndDirection();  // the lane runs right up to the node
        d.y = 0.0f;
        d = engine::Normalized(d);
        if (groups.empty()) first = d;
        // Dropping the sign puts opposite approaches together: 180° from the first gives 1, group
        // 0; 60° gives 0.5, group 1. Lanes are compared with the first one only, not with each
        // other.
        const int group = std::fabs(engine::Dot(d, first)) >= kAlongCosine ? 0 : 1;
        crossing = crossing || group == 1;
        groups.push_back(group);
    }
    if (!crossing) return {};
    return groups;
}

}  // namespace traffic
