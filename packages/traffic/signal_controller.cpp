#include "packages/traffic/signal_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace traffic {
namespace {
// A jump of the cycle lands this far past the phase change it aims at, so that rounding never
// leaves the old phase showing for one more step.
constexpr double kLandPast = 1e-4;  // seconds

// The phase showing group `group`'s green (see SignalCycle's table).
int GreenPhase(int group) { return group == 0 ? 0 : 3; }

float Sane(float seconds, float fallback) { return std::isfinite(seconds) ? std::max(0.0f, seconds) : fallback; }
}  // namespace

SignalController::SignalController(SignalCycle cycle, SignalPriority priority) : cycle_(cycle), priority_(priority) {
    priority_.approachMetres = Sane(priority_.approachMetres, 0.0f);
    priority_.minGreenSeconds = Sane(priority_.minGreenSeconds, 0.0f);
    priority_.maxHoldSeconds = Sane(priority_.maxHoldSeconds, 0.0f);
    priority_.standingSeconds = Sane(priority_.standingSeconds, 0.0f);
}

void SignalController::AdvanceTo(double seconds, int busGroup) {
    if (!std::isfinite(seconds)) return;
    if (busGroup < -1 || busGroup > 1) {
        engine::Log("traffic lights: no group " + std::to_string(busGroup) + " to favour (there are 2)");
        busGroup = -1;
    }
    busGroup_ = busGroup;
    if (busGroup != servedGroup_) servedGroup_ = -1;  // the bus left the approach it was served on
    const bool favour = busGroup >= 0 && busGroup != servedGroup_;
    const double before = (started_ ? lastSeconds_ : seconds) + shift_;
    started_ = true;
    lastSeconds_ = seconds;

    if (heldGroup_ >= 0) {
        const bool capped = seconds - heldSince_ >= priority_.maxHoldSeconds;
        if (favour && busGroup == heldGroup_ && !capped) return;  // still driving up: keep the green
        if (busGroup == heldGroup_ && capped) servedGroup_ = heldGroup_;
        // The held green ends now: its amber follows, then the all-red, as in the cycle.
        shift_ = heldEnd_ - seconds + kLandPast;
        heldGroup_ = -1;
        return;
    }
    if (!favour) return;
    const double now = seconds + shift_;
    const int busGreen = GreenPhase(busGroup);
    const int phase = cycle_.PhaseIndexAt(now);
    if (cycle_.PhaseIndexAt(before) == busGreen && phase != busGreen) {
        // The bus's green would end this step: hold it.
        const double end = before + cycle_.SecondsToChange(before);
        if (now - end < priority_.maxHoldSeconds) {
            heldGroup_ = busGroup;
            heldEnd_ = end;
            heldSince_ = end - shift_;
        }
        return;
    }
    if (phase == GreenPhase(1 - busGroup)) {
        // The bus waits at red: end the other group's green once it has had its minimum.
        const float left = cycle_.SecondsToChange(now);
        const float shown = cycle_.Phase(phase).seconds - left;
        if (shown >= priority_.minGreenSeconds) shift_ += static_cast<double>(left) + kLandPast;
    }
}

SignalController SignalController::RunOnTo(double seconds) const {
    SignalController later = *this;
    if (started_ && seconds != lastSeconds_) later.AdvanceTo(seconds, busGroup_);
    return later;
}

SignalAspect SignalController::AspectAt(int group, double seconds) const {
    if (group < 0 || group > 1) {
        engine::Log("traffic lights: no group " + std::to_string(group) + " (there are 2)");
        return SignalAspect::Red;
    }
    const SignalController later = RunOnTo(seconds);
    if (later.heldGroup_ >= 0) return group == later.heldGroup_ ? SignalAspect::Green : SignalAspect::Red;
    return later.cycle_.AspectAt(group, seconds + later.shift_);
}

int SignalController::PhaseIndexAt(double seconds) const {
    const SignalController later = RunOnTo(seconds);
    return later.heldGroup_ >= 0 ? GreenPhase(later.heldGroup_) : later.cycle_.PhaseIndexAt(seconds + later.shift_);
}

float SignalController::HeldSeconds() const {
    return heldGroup_ >= 0 ? static_cast<float>(lastSeconds_ - heldSince_) : 0.0f;
}

}  // namespace traffic
