/*
 * Counts the cars inside the junction and queues the lanes that were refused. Every granted
 * Request and every Force needs one Release, or the junction never comes free.
 */
#include "packages/traffic/junction_gate.h"

#include <algorithm>

namespace traffic {

bool JunctionGate::OthersWaiting(int lane) const {
    return std::any_of(waiting_.begin(), waiting_.end(), [lane](const Waiting& w) { return w.lane != lane; });
}

bool JunctionGate::Request(int fromLane, uint64_t step) {
    // A lane that last asked in step 9 keeps its place in step 10 and loses it in step 11.
    std::erase_if(waiting_, [step](const Waiting& w) { return w.step + 1 < step; });
    bool myTurn = waiting_.empty() || waiting_.front().lane == fromLane;
    // Cars may follow from the holding lane only while no other lane waits, so a steady stream
    // cannot shut the others out.
    bool joinsHolders = holders_ > 0 && holderLane_ == fromLane && !OthersWaiting(fromLane);
    if ((holders_ == 0 && myTurn) || joinsHolders) {
        holderLane_ = fromLane;
        ++holders_;
        std::erase_if(waiting_, [fromLane](const Waiting& w) { return w.lane == fromLane; });
        return true;
    }
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [fromLane](const Waiting& w) { return w.lane == fromLane; });
    if (it == waiting_.end()) waiting_.push_back({fromLane, step});
    else it->step = step;
    return false;
}

void JunctionGate::Force(int fromLane) {
    if (holders_ == 0) holderLane_ = fromLane;
    ++holders_;
}

void JunctionGate::Release() {
    if (holders_ > 0) --holders_;
    if (holders_ == 0) holderLane_ = -1;
}

}  // namespace traffic
