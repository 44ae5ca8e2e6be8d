/*
 * Gathers the touch buttons, wheel, tilt, keyboard and controller into one DriverInput per frame.
 * Drive and OnUpdate both go through ReadDevices, and whichever comes first in a frame does the
 * work. The mode is shared by all instances through one registry, while each instance keeps the
 * mode it has applied and catches up on its next read.
 */
#include "packages/vehicle/controls_mobile.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_state.h"

namespace vehicle {
namespace {

struct ModeRegistry {
    ControlMode mode = ControlMode::TouchButtons;
    std::vector<std::pair<MobileControls::ListenerId, MobileControls::ModeListener>> listeners;
    MobileControls::ListenerId nextId = 1;
};

ModeRegistry& Registry() {
    static ModeRegistry registry;
    return registry;
}

DriverInput SteeringOnly(float steering) {
    DriverInput in;
    in.steering = steering;
    return in;
}

}  // namespace

void MobileControls::SetMode(ControlMode mode) {
    mode = ControlModeFromStored(static_cast<int32_t>(mode));
    auto& r = Registry();
    if (r.mode == mode) return;
    r.mode = mode;
    // Looping over a copy keeps the iteration valid; a listener added during the round is not
    // called in it.
    auto listeners = r.listeners;  // a listener may add or remove listeners
    for (auto& [id, listener] : listeners) {
        // One removed by an earlier listener of this round is not called any more.
        const bool listening = std::any_of(r.listeners.begin(), r.listeners.end(),
                                           [id = id](const auto& l) { return l.first == id; });
        if (listening && listener) listener(mode);
    }
}

ControlMode MobileControls::Mode() { return Registry().mode; }

MobileControls::ListenerId MobileControls::AddModeListener(ModeListener listener) {
    auto& r = Registry();
    const ListenerId id = r.nextId++;
    r.listeners.emplace_back(id, std::move(listener));
    return id;
}

void MobileControls::RemoveModeListener(ListenerId id) {
    std::erase_if(Registry().listeners, [id](const auto& l) { return l.first == id; });
}

void MobileControls::OnEnabled() { Apply(Mode()); }

void MobileControls::OnDisabled() {
    buttons_.ReleaseAll();
    wheel_.Reset();
    desktop_.Reset();
    current_ = {};
    lastSpeedKmh_ = 0.0f;
}

void MobileControls::Apply(ControlMode mode) {
    // Only steering is dropped, since the pedals belong to every mode; OnDisabled releases
    // everything.
    buttons_.ReleaseSteering();
    wheel_.Reset();
    applied_ = mode;
}

DriverInput MobileControls::Drive(const DriveStep& step) {
    // A NaN or infinite speed counts as standstill, and the value is kept for OnUpdate, which has
    // no step to ask.
    lastSpeedKmh_ = std::isfinite(step.speedKmh) ? step.speedKmh : 0.0f;
    ReadDevices(lastSpeedKmh_);
    return current_;
}

void MobileControls::OnUpdate() { ReadDevices(lastSpeedKmh_); }

void MobileControls::ReadDevices(float speedKmh) {
    const uint64_t frame = GetWorld().GetTime().frame;
    // read_ is needed because readFrame_ starts at 0, so a first read in frame 0 would otherwise
    // be skipped.
    if (read_ && readFrame_ == frame) return;  // the ramps run on real time: once a frame
    read_ = true;
    readFrame_ = frame;
    static const engine::InputState kNoInput;
    const engine::InputState* service = GetWorld().Service<engine::InputState>();
    const engine::InputState& input = service ? *service : kNoInput;
    const float seconds = GetWorld().GetTime().realDeltaSeconds;

    // Must come before the mixing, so steering left over from the old mode does not reach this
    // frame's result.
    if (Mode() != applied_) Apply(Mode());

    mixer_.Clear();
    // The buttons are updated in every mode for the pedals; the flag tells them whether the arrows
    // count.
    mixer_.Add(buttons_.Update(seconds, applied_ == ControlMode::TouchButtons, speedKmh));
    if (applied_ == ControlMode::SteeringWheel) {
        FeedWheel(input);
        wheel_.Update(seconds);
        mixer_.Add(SteeringOnly(wheel_.Steering()));
    }
    if (applied_ == ControlMode::Tilt && input.HasTilt()) mixer_.Add(SteeringOnly(tilt_.Steering(input.Tilt())));
    desktop_.Update(input, seconds, speedKmh);
    // With the wheel at 0.3 and the left key fully ramped to −1, the mix steers −1.
    mixer_.Add(desktop_.Keyboard());
    mixer_.Add(desktop_.Controller());
    current_ = mixer_.Result();
}

void MobileControls::FeedWheel(const engine::InputState& input) {
    if (!wheel_.IsHeld()) {
        for (const auto& p : input.Pointers())
            if (p.pressed && wheel_.Press(p.id, p.x, p.y)) break;
    }
    // A wheel grabbed just above carries on from here, so a press and lift within one frame still
    // lets go.
    if (!wheel_.IsHeld()) return;
    const engine::Pointer* p = input.FindPointer(wheel_.PointerId());
    if (!p) {  // the pointer vanished without a lift (focus lost)
        wheel_.Release();
        return;
    }
    // Drag comes before the release, so the movement of the lifting frame is still passed on.
    if (p->moved) wheel_.Drag(p->x, p->y);
    if (!p->down) wheel_.Release();
}

}  // namespace vehicle
