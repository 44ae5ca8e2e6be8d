#pragma once
// Components: the behaviour attached to scene objects.
//
// Lifecycle, in order (the frame order is documented in world.h):
//   OnCreated   once, when its object is first active in the hierarchy (even if the component
//               itself is disabled). During a scene build: after the whole scene exists.
//   OnEnabled   each time it becomes active and enabled (object active in hierarchy, self enabled)
//   OnStarted   once, at the next start pass, before its first physics-step or per-frame callback
//   OnPhysicsStep, OnUpdate, OnAfterUpdate   while active, enabled and started
//   OnDisabled  each time it stops being active and enabled; its timed sequences stop with it
//   OnDestroyed once, if it was created, when it is destroyed (after OnDisabled if enabled)
// A destroyed component gets no other callback and reads as absent through every Ref at once;
// its memory is released at the frame's next safe point, so `this` stays valid until then.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class World;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& Object() const { return *object_; }
    World& GetWorld() const;

    bool IsEnabled() const { return enabledSelf_; }
    // Enables or disables this component alone; its object's activity is unchanged.
    void SetEnabled(bool enabled);
    // Active in the hierarchy, enabled and not destroyed: it is receiving callbacks.
    bool IsActiveAndEnabled() const { return live_; }
    bool IsDestroyed() const;
    // Destroys this component at the next safe point; it reads as absent at once.
    void Destroy();

    // Timed sequences owned by this component. The first step runs inside this call.
    // They stop when the component is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed calls of an exposed method by name, in scaled seconds. They keep running while
    // the object is hidden; only CancelInvoke or destroying the component ends them.
    // Two calls of the same name are independent; CancelInvoke(name) ends all of them.
    void Invoke(std::string_view method, float delaySeconds);
    void InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    // Calls an exposed method now. Logs one line and does nothing for an unknown name.
    bool CallMethod(std::string_view method);
    bool HasMethod(std::string_view method) const;
    // The class name, for log lines.
    std::string TypeName() const;

protected:
    // Makes `method` callable by name (delayed calls, buttons set up in scenes).
    void Expose(std::string name, std::function<void()> method);
    template <class T>
    void Expose(std::string name, void (T::*method)()) {
        T* self = static_cast<T*>(this);
        Expose(std::move(name), [self, method] { (self->*method)(); });
    }

    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnStarted() {}
    // The per-frame callbacks. A class that does not override one is marked by it the first
    // time it is called, and the world calls it no more (most components have no use for most);
    // so an override never calls these.
    virtual void OnPhysicsStep() { quietPhases_ |= kQuietPhysicsStep; }
    virtual void OnUpdate() { quietPhases_ |= kQuietUpdate; }
    virtual void OnAfterUpdate() { quietPhases_ |= kQuietAfterUpdate; }
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}

private:
    friend class GameObject;
    friend class World;
    template <class T>
    friend Ref<T> RefTo(T* component);

    GameObject* object_ = nullptr;
    std::weak_ptr<Component> self_;
    std::unordered_map<std::string, std::function<void()>> methods_;
    uint64_t order_ = 0;          // creation sequence, for stable ordering
    size_t liveSlot_ = SIZE_MAX;  // index in the world's live list while live
    bool enabledSelf_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;
    bool destroyed_ = false;
    static constexpr uint8_t kQuietPhysicsStep = 1, kQuietUpdate = 2, kQuietAfterUpdate = 4;
    uint8_t quietPhases_ = 0;  // the per-frame callbacks it does not override
};

// A weak handle to a component (nullptr gives an empty handle).
template <class T>
Ref<T> RefTo(T* component) {
    if (!component) return {};
    return Ref<T>(std::static_pointer_cast<T>(component->self_.lock()));
}

}  // namespace engine
