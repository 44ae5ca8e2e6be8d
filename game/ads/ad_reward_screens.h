#pragma once
// The screens an earned reward goes to. The main menu and the play screen implement these and
// publish themselves when they are created; a screen whose scene has been unloaded reads as
// absent, because the publication is a weak handle to its component.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class MenuRewardScreen {
public:
    virtual ~MenuRewardScreen() = default;
    virtual void GiveRewardAfterRewardedVideoAd() = 0;
    virtual void GiveRewardAfterRewardedInterAd() = 0;
    virtual void UnlockBusAfterAd() = 0;
    // The "no ad" notification of the menu.
    virtual void ShowNoAdNotification() = 0;
};

class PlayRewardScreen {
public:
    virtual ~PlayRewardScreen() = default;
    virtual void GiveDoubleReward() = 0;
    virtual void GiveRewardOfExtraTime() = 0;
};

// The one published screen of a kind: the latest publication wins.
template <class Screen>
class PublishedScreen {
public:
    template <class Controller>
    static void Publish(Controller& controller) {
        component_ = engine::RefTo<engine::Component>(&controller);
        screen_ = &controller;
    }
    // The published screen while its component is alive, else nullptr.
    static Screen* Get() { return component_.Get() ? screen_ : nullptr; }

private:
    static inline engine::Ref<engine::Component> component_;
    static inline Screen* screen_ = nullptr;
};

}  // namespace game
