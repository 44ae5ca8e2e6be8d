#pragma once
// The calendar's events: listeners are components, held weakly, so a listener whose scene is gone
// is skipped and dropped instead of being called.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

template <class... Args>
class CalendarEvent {
public:
    // Adds `listener` on behalf of `owner`; called until removed or `owner` is gone. O(1).
    void AddListener(engine::Component& owner, std::function<void(Args...)> listener) {
        listeners_.push_back({engine::RefTo(&owner), std::move(listener)});
    }
    // Removes every listener of `owner`. O(listeners).
    void RemoveListener(const engine::Component& owner) {
        std::erase_if(listeners_, [&](const Entry& e) { return !e.owner || e.owner.Is(&owner); });
    }
    // Calls the listeners whose owner still exists, in the order they were added. O(listeners).
    void Invoke(Args... args) {
        std::erase_if(listeners_, [](const Entry& e) { return !e.owner; });
        const std::vector<Entry> now = listeners_;  // a listener may add or remove listeners
        for (const Entry& e : now)
            if (e.owner) e.listener(args...);
    }
    size_t ListenerCount() const { return listeners_.size(); }

private:
    struct Entry {
        engine::Ref<engine::Component> owner;
        std::function<void(Args...)> listener;
    };
    std::vector<Entry> listeners_;
};

}  // namespace game
