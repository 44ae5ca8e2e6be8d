#pragma once
// The interstitial step of the level's sequences: ask the ad service for an interstitial, then
// wait (tested once per frame, whatever the time scale) until it says play may move on.
#include "engine/core/routine.h"

namespace game {

// A nested routine: co_await WaitForInterstitial(). A service made bare while the world was
// locked (inside a contact) is waited for until it is live, so its move-on flag can rise; a
// service that goes away while waited on ends the wait. Without any service it ends at once.
engine::Routine WaitForInterstitial();

}  // namespace game
