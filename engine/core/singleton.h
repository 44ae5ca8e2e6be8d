#pragma once
// The registration of a service component that lives for the whole run (the game state, the
// sound service): the first one created registers and survives scene loads; a later scene's
// copy is refused and destroys its own object. The registration is a weak handle, so a
// destroyed service reads as absent.
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
class SurvivingSingleton {
public:
    // The registered one; when none is registered yet, the one among the loaded scenes is
    // registered and kept across scene loads. nullptr when there is none.
    static T* Instance() {
        if (T* registered = instance_.Get()) return registered;
        World* world = World::Active();
        T* found = world ? world->FindComponent<T>() : nullptr;
        if (found) Register(*found);
        return found;
    }
    // Called when `self` is created: registers it when none is, and destroys its object when
    // another one is registered already.
    static void Claim(T& self) {
        if (!instance_)
            Register(self);
        else if (!instance_.Is(&self))
            self.Object().Destroy();
    }

private:
    static void Register(T& self) {
        instance_ = RefTo(&self);
        self.GetWorld().DontDestroyOnLoad(self.Object());
    }
    static inline Ref<T> instance_;
};

}  // namespace engine
