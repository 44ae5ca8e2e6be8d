#pragma once
// Who may cross a junction: cars from one incoming lane at a time, so that crossing paths
// never meet. Lanes that were turned away take their turn in the order they asked. A junction
// with traffic lights also turns away every lane whose light is red, and on amber those that
// can still stop; a lane held at its light does not queue, so it keeps no green lane waiting.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "packages/traffic/signal_controller.h"
#include "packages/traffic/traffic_signal.h"

namespace traffic {

class JunctionGate {
public:
    // A car arriving on `fromLane` asks to cross during physics step `step`; true: it may go and
    // holds the junction until Release. Cars still waiting ask again every step; a lane that stops
    // asking for a whole step loses its place.
    // `seconds` is the signal clock, `canStop` whether the car could still stop before the line
    // (it may go on amber when it cannot).
    bool Request(int fromLane, uint64_t step, double seconds = 0.0, bool canStop = true);
    // Puts the junction under traffic lights: `lights` (or the plain `cycle`, with the default
    // priority for the bus), and the group of each lane reaching it (pairs of lane index and
    // group 0 or 1). Lanes not named have no light.
    void SetSignals(const SignalController& lights, std::vector<std::pair<int, int>> laneGroups);
    void SetSignals(const SignalCycle& cycle, std::vector<std::pair<int, int>> laneGroups) {
        SetSignals(SignalController(cycle), std::move(laneGroups));
    }
    // Runs the lights on to clock time `seconds` with the bus driving up on `busLane` (-1, or a
    // lane without a light here: no bus to favour). Nothing without lights.
    void AdvanceSignals(double seconds, int busLane);
    // Takes the lights away (cars holding the junction keep it).
    void ClearSignals() {
        signals_.reset();
        laneGroups_.clear();
    }
    // True when the junction has traffic lights.
    bool HasSignals() const { return signals_.has_value(); }
    // Its lights; nullptr without.
    const SignalController* Signals() const { return signals_ ? &*signals_ : nullptr; }
    // The light group of `fromLane`, -1 when it has none.
    int SignalGroupOf(int fromLane) const;
    // What the light of `fromLane` shows at `seconds`; Green for a lane without a light.
    SignalAspect AspectFor(int fromLane, double seconds) const;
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
    std::optional<SignalController> signals_;
    std::vector<std::pair<int, int>> laneGroups_;  // lane index, light group
    int holderLane_ = -1;
    int holders_ = 0;
};

}  // namespace traffic
