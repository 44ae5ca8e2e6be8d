/*
 * Connects a component to the world that holds it: enabling, destruction, timed sequences and
 * delayed calls go through the owning object to the world's services, with the component passed
 * along as owner. Only the table of methods callable by name is kept here. Expose fills it,
 * DelayedCalls checks a name against it when scheduling, and a call that falls due comes back
 * through CallMethod.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// Needs an attached component: object_ is null until GameObject::Attach sets it, so a constructor
// cannot use this or the methods built on it.
World& Component::GetWorld() const { return object_->GetWorld(); }

void Component::SetEnabled(bool enabled) { GetWorld().SetEnabledOf(*this, enabled); }

// A component without an object counts as destroyed, as does one whose object is destroyed before
// its own flag is set.
bool Component::IsDestroyed() const { return destroyed_ || !object_ || object_->IsDestroyed(); }

void Component::Destroy() { GetWorld().MarkDestroyed(*this); }

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!live_ || IsDestroyed()) {
        Log("routine: " + TypeName() + " on '" + object_->Name() +
            "' is not active and enabled; the routine was not started");
        return {};
    }
    return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { GetWorld().Routines().Stop(handle); }

void Component::StopAllRoutines() { GetWorld().Routines().StopAllOf(*this); }

void Component::Invoke(std::string_view method, float delaySeconds) {
    GetWorld().Delayed().Schedule(*this, method, delaySeconds, 0.0f);
}

void Component::InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
    if (repeatSeconds <= 0.0f) {
        Log("delayed call: " + TypeName() + "." + std::string(method) +
            " asked to repeat every " + std::to_string(repeatSeconds) + " s; it runs once");
        // Zero means one-shot to DelayedCalls, which rearms a call only when its repeat is above
        // zero.
        repeatSeconds = 0.0f;
    }
    GetWorld().Delayed().Schedule(*this, method, delaySeconds, repeatSeconds);
}

void Component::CancelInvoke(std::string_view method) { GetWorld().Delayed().Cancel(*this, method); }

void Component::CancelInvoke() { GetWorld().Delayed().CancelAll(*this); }

bool Component::IsInvoking(std::string_view method) const {
    return GetWorld().Delayed().IsPending(*this, method);
}

bool Component::IsInvoking() const { return GetWorld().Delayed().IsPending(*this); }

void Component::Expose(std::string name, std::function<void()> method) {
    methods_[std::move(name)] = std::move(method);
}

bool Component::HasMethod(std::string_view method) const {
    return methods_.find(std::string(method)) != methods_.end();
}

bool Component::CallMethod(std::string_view method) {
    auto it = methods_.find(std::string(method));
    if (it == methods_.end()) {
        Log(TypeName() + " exposes no method named '" + std::string(method) + "'");
        return false;
    }
    auto call = it->second;  // the method may expose or replace methods while it runs
    call();
    return true;
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangled name is in a malloc buffer that must be freed here; on failure the mangled
    // name is used and free gets null, which it accepts.
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && readable) ? readable : mangled;
    std::free(readable);
    return name;
}

}  // namespace engine
