/*
 * Builds an ad request and adds both privacy extras when consent is missing.
 */
#include "game/ads/ad_request.h"

namespace game {

mobileads::AdRequest CreateConsentAwareRequest(bool consentGiven) {
    mobileads::AdRequest::Builder builder;
    if (!consentGiven) builder.AddExtra("npa", "1").AddExtra("rdp", "1");
    return builder.Build();
}

}  // namespace game
