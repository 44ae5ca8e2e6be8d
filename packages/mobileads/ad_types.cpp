/*
 * Turns an ad format into fixed lowercase text; a value outside the enum gives "unknown".
 */
#include "packages/mobileads/ad_types.h"

namespace mobileads {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
        case AdFormat::Banner: return "banner";
    }
    return "unknown";
}

}  // namespace mobileads
