#pragma once
// Requests as the game makes them: without the player's consent every request asks the network
// for non-personalised ads ("npa") under restricted data processing ("rdp").
#include "packages/mobileads/ad_types.h"

namespace game {

mobileads::AdRequest CreateConsentAwareRequest(bool consentGiven);

}  // namespace game
