/*
 * Hands a junction to one incoming lane at a time by counting the cars inside and queueing the
 * lanes turned away. Request first applies the light, then the queue; each car let in by Request
 * or Force must be matched by one Release, or the junction stays taken.
 */
#include "packages/traffic/junction_gate.h"

#include <algorithm>

namespace traffic {

bool JunctionGate::OthersWaiting(int lane) const {
    return std::any_of(waiting_.begin(), waiting_.end(), [lane](const Waiting& w) { return w.lane != lane; });
}

void JunctionGate::SetSignals(const SignalController& lights, std::vector<std::pair<int, int>> laneGroups) {
    signals_ = lights;
    laneGroups_ = std::move(laneGroups);
}

void JunctionGate::AdvanceSignals(double seconds, int busLane) {
    if (signals_) signals_->AdvanceTo(seconds, busLane < 0 ? -1 : SignalGroupOf(busLane));
}

int JunctionGate::SignalGroupOf(int fromLane) const {
    for (const auto& [lane, group] : laneGroups_)
        if (lane == fromLane) return group;
    return -1;
}

SignalAspect JunctionGate::AspectFor(int fromLane, double seconds) const {
    const int group = signals_ ? SignalGroupOf(fromLane) : -1;
    return group < 0 ? SignalAspect::Green : signals_->AspectAt(group, seconds);
}

bool JunctionGate::Request(int fromLane, uint64_t step, double seconds, bool canStop) {
    // A lane that last asked in step 10 is kept during step 11 and dropped in step 12.
    std::erase_if(waiting_, [step](const Waiting& w) { return w.step + 1 < step; });
    const SignalAspect light = AspectFor(fromLane, seconds);
    if (light == SignalAspect::Red || (light == SignalAspect::Amber && canStop)) {
        // Held by its light: out of the queue, so that the lanes on green take their turns.
        std::erase_if(waiting_, [fromLane](const Waiting& w) { return w.lane == fromLane; });
        return false;
    }
    bool myTurn = waiting_.empty() || waiting_.front().lane == fromLane;
    // More cars may follow from the holding lane only while no other lane waits; otherwise a
    // steady stream would keep the others out.
    bool joinsHolders = holders_ > 0 && holderLane_ == fromLane && !OthersWaiting(fromLane);
    if ((holders_ == 0 && myTurn) || joinsHolders) {
        holderLane_ = fromLane;
        ++holders_;
        std::erase_if(waiting_, [fromLane](const Waiting& w) { return w.lane == fromLane; });
        return true;
    }
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [fromLane](const Waiting& w) { return w.lane == fromLane; });
    // Asking again only refreshes the step, so the lane keeps its place in the queue.
    if (it == waiting_.end()) waiting_.push_back({fromLane, step});
    else it->step = step;
    return false;
}

void JunctionGate::Force(int fromLane) {
    // With cars already inside, the holder lane stays as it was, though the forced car still
    // counts and delays the handover.
    if (holders_ == 0) holderLane_ = fromLane;
    ++holders_;
}

void JunctionGate::Release() {
    if (holders_ > 0) --holders_;
    if (holders_ == 0) holderLane_ = -1;
}

}  // namespace traffic
