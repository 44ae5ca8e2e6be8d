#pragma once
// The lights of one junction as they run: the plain cycle, bent in favour of the bus. While the
// bus drives up to the junction on one of its approaches, that approach's group is served: its
// green is held past its end (up to a cap), and the other group's green is cut short after a
// minimum green, through its amber and all-red as always. A junction the bus never drives up to
// runs exactly its cycle. Time is the physics clock, so every run changes alike.
#include "packages/traffic/traffic_signal.h"

namespace traffic {

// How much a junction gives the bus.
struct SignalPriority {
    float approachMetres = 90.0f;  // the bus counts as driving up from this far before the stop line
    float minGreenSeconds = 5.0f;  // the other group keeps its green at least this long
    float maxHoldSeconds = 30.0f;  // a green is held past its end at most this long for one approach
    // A bus that has stood this long is boarding or parked, not about to cross: it is favoured
    // again once it drives on.
    float standingSeconds = 15.0f;
};

class SignalController {
public:
    explicit SignalController(SignalCycle cycle = SignalCycle{}, SignalPriority priority = {});

    const SignalCycle& Cycle() const { return cycle_; }
    const SignalPriority& Priority() const { return priority_; }

    // Runs the lights on to clock time `seconds`, the bus driving up on an approach of group
    // `busGroup` (0 or 1; -1: no bus near). Called once a physics step, with a clock that never
    // goes back. A green held to the cap is not held nor favoured again until the bus has left
    // that approach.
    void AdvanceTo(double seconds, int busGroup);

    // What group `group` (0 or 1) shows at `seconds`; Red (logged) for another group. A clock
    // other than the last advance's is answered as if the lights were run on to it with the bus
    // where it was then: between physics steps the lamps show what the next step will enforce,
    // and a light about to be held for the bus never flashes amber first.
    SignalAspect AspectAt(int group, double seconds) const;
    // The cycle's phase shown at `seconds` (see SignalCycle::Phase), likewise.
    int PhaseIndexAt(double seconds) const;
    // True while a green is held past its end for the bus; how long it has been so far, seconds.
    bool IsHolding() const { return heldGroup_ >= 0; }
    float HeldSeconds() const;
    // Seconds the cycle has been moved on from the plain one by greens cut for the bus (held
    // greens move it back), since the lights were set up.
    double ShiftSeconds() const { return shift_; }

private:
    // A copy run on to `seconds` with the bus as at the last advance (this one when not yet run).
    SignalController RunOnTo(double seconds) const;

    SignalCycle cycle_;
    SignalPriority priority_;
    double shift_ = 0.0;        // added to the clock before looking up the cycle
    double lastSeconds_ = 0.0;  // clock of the last advance
    bool started_ = false;
    int heldGroup_ = -1;        // group whose green is held now
    double heldEnd_ = 0.0;      // cycle time (clock + shift) where that green would have ended
    double heldSince_ = 0.0;    // clock time it would have ended at
    int servedGroup_ = -1;      // group held to the cap, not favoured again until the bus leaves
    int busGroup_ = -1;         // group the bus drove up on at the last advance
};

}  // namespace traffic
