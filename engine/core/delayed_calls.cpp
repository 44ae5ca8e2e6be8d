/*
 * Keeps a flat list of pending calls, each with an absolute due time on the scaled clock, and runs
 * those that have come due. Cancelling only marks an entry, and the pending queries skip marked
 * ones. RunDue alone removes entries, after its last call has returned, so the indices it works
 * from hold while the called methods schedule or cancel.
 */
#include "engine/core/delayed_calls.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
void DelayedCalls::Schedule(Component& owner, std::string_view method, float delay, float repeat) {
    if (owner.IsDestroyed()) return;
    if (!owner.HasMethod(method)) {
        Log("delayed call: " + owner.TypeName() + " exposes no method named '" + std::string(method) +
            "'; nothing scheduled");
        return;
    }
    // The Ref tells RunDue whether the owner still exists, while the plain pointer is only
    // compared as a key. The sequence number keeps calls with equal due times in scheduling order.
    calls_.push_back(Call{RefTo(&owner), &owner, std::string(method), time_.scaledSeconds + delay,
                          repeat, nextSequence_++});
}

void DelayedCalls::Cancel(const Component& owner, std::string_view method) {
    // Marks rather than erases, because a method run by RunDue may cancel calls while later
    // indices are still waiting.
    for (auto& c : calls_)
        if (c.ownerKey == &owner && c.method == method) c.cancelled = true;
}

void DelayedCalls::CancelAll(const Component& owner) {
    for (auto& c : calls_)
        if (c.ownerKey == &owner) c.cancelled = true;
}

bool DelayedCalls::IsPending(const Component& owner, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.ownerKey == &owner && c.method == method;
    });
}

bool DelayedCalls::IsPending(const Component& owner) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.cancelled && c.ownerKey == &owner; });
}

size_t DelayedCalls::PendingCount() const {
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled; }));
}

void DelayedCalls::RunDue() {
    const double now = time_.scaledSeconds;
    std::vector<size_t> due;
    for (size_t i = 0; i < calls_.size(); ++i)
        if (!calls_[i].cancelled && calls_[i].due <= now + kWaitSlackSeconds) due.push_back(i);
    std::sort(due.begin(), due.end(), [this](size_t a, size_t b) {
        const Call &x = calls_[a], &y = calls_[b];
        return x.due != y.due ? x.due < y.due : x.sequence < y.sequence;
    });
    // Calls may schedule or cancel others: index into calls_ afresh after each one.
    for (size_t index : due) {
        Call& call = calls_[index];
        if (call.cancelled) continue;
        Component* owner = call.owner.Get();
        if (!owner) {
            call.cancelled = true;
            continue;
        }
        // Rearmed from the old due time, not from now, so lateness does not add up: due 1.0 with
        // repeat 0.5, run at 2.0, becomes 1.5 and runs again next frame.
        if (call.repeat > 0.0f)
            call.due += call.repeat;
        else
            call.cancelled = true;  // a one-shot is no longer pending while it runs
        // Copied because the method may schedule another call, and growing calls_ would leave the
        // reference dangling.
        std::string method = call.method;
        owner->CallMethod(method);
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace engine
