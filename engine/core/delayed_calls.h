#pragma once
// Delayed calls of a component's exposed method by name, in scaled seconds.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Component;

struct Time;

class DelayedCalls {
public:
    explicit DelayedCalls(const Time& time) : time_(time) {}

    // Calls `method` of `owner` once after `delay` scaled seconds, then every `repeat` seconds
    // when repeat > 0. Logs one line and schedules nothing when the method is not exposed.
    void Schedule(Component& owner, std::string_view method, float delay, float repeat);
    void Cancel(const Component& owner, std::string_view method);
    void CancelAll(const Component& owner);
    bool IsPending(const Component& owner, std::string_view method) const;
    bool IsPending(const Component& owner) const;
    size_t PendingCount() const;

    // Runs every call due now (scaled seconds), earliest first; a repeating call runs at
    // most once per frame. Calls of destroyed owners are dropped.
    void RunDue();

private:
    struct Call {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string method;
        double due;
        float repeat;
        uint64_t sequence;
        bool cancelled = false;
    };
    std::vector<Call> calls_;
    const Time& time_;
    uint64_t nextSequence_ = 0;
};

}  // namespace engine
