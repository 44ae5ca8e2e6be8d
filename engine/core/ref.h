#pragma once
// Weak handles to objects and components. A handle to something destroyed (or waiting for its
// destruction at the frame's next safe point) reads as absent, never as a dangling pointer.
#include <memory>

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(const std::shared_ptr<T>& target) : target_(target) {}
    template <class U>
    Ref(const Ref<U>& other) : target_(other.target_) {}

    // The target, or nullptr when it is absent or destroyed.
    T* Get() const {
        auto p = target_.lock();
        if (!p || p->IsDestroyed()) return nullptr;
        return p.get();
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    // True when both refer to the same live target (or both are absent).
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool Is(const T* p) const { return p != nullptr && Get() == p; }
    void Reset() { target_.reset(); }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> target_;
};

}  // namespace engine
