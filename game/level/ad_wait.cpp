#include "game/level/ad_wait.h"

#include "engine/core/ref.h"
#include "game/ads/ads_manager.h"

namespace game {

engine::Routine WaitForInterstitial() {
    engine::Ref<AdsManager> ads = engine::RefTo(AdsManager::Instance());
    if (!ads) co_return;
    // The conditions capture the frame's handle by reference (it outlives the wait): gcc 12
    // destroys a by-value capture in a co_await temporary twice when the frame is destroyed.
    // Live means its own routine can run: only then does the move-on flag ever rise.
    if (!ads->IsActiveAndEnabled()) co_await engine::WaitUntil([&ads] { return !ads || ads->IsActiveAndEnabled(); });
    if (!ads) co_return;
    ads->ShowInterstitial();
    co_await engine::WaitUntil([&ads] { return !ads || ads->MoveOnAfterAd(); });
}

}  // namespace game
