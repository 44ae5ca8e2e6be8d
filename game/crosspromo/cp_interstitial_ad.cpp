#include "game/crosspromo/cp_interstitial_ad.h"

#include "engine/ui/image.h"

namespace game {

void CPInterstitialAd::ShowAd() {
    if (!IsAdLoaded) return;
    if (!UseCountdownToCloseAd) {
        IsAdCloseableNow = true;
        if (engine::GameObject* icon = CloseIcon.Get()) icon->SetActive(true);
    }
    if (engine::Image* bg = BgImage.Get()) bg->SetEnabled(true);
    if (engine::GameObject* holder = AdHolder.Get()) holder->SetActive(true);
    IsAdLoaded = false;  // the same promotion is not offered twice
}

}  // namespace game
