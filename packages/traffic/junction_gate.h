#pragma once
// Who may cross a junction: cars from one incoming lane at a time, so that crossing paths
// never meet. Lanes that were turned away take their turn in the order they asked.
#include <cstdint>
#include <vector>

namespace traffic {

class JunctionGate {
public:
    // A car arriving on `fromLane` asks to cross during physics step `step`; true: it may go and
    // holds the junction until Release. Cars still waiting ask again every step; a lane that stops
    // asking for a whole step loses its place.
    bool Request(int fromLane, uint64_t step);
    // Lets in a car from `fromLane` that is already inside the junction without having asked.
    void Force(int fromLane);
    // A car that held the junction has left it.
    void Release();
    // Cars holding the junction now, and the lane index they came from (-1 when free).
    int Holders() const { return holders_; }
    int HolderLane() const { return holderLane_; }

private:
    struct Waiting {
        int lane = -1;
        uint64_t step = 0;  // last physics step it asked in
    };
    bool OthersWaiting(int lane) const;

    std::vector<Waiting> waiting_;  // first come, first served
    int holderLane_ = -1;
    int holders_ = 0;
};

}  // namespace traffic
