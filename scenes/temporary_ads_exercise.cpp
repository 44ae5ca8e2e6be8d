/*
 * One routine, started by OnStarted, drives the ad service in an endless loop and looks the
 * service up again after each wait, as it may be gone by then.
 */
#include "scenes/temporary_ads_exercise.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ads/ads_manager.h"

void TemporaryAdsExercise::OnStarted() { StartRoutine(Run()); }

engine::Routine TemporaryAdsExercise::Run() {
    co_await engine::WaitSeconds(3.0f);
    if (game::AdsManager* ads = game::AdsManager::Instance()) {
        ads->ShowBanner_Admob(0);
        ads->ShowBigBanner();
    }
    for (int placement = 1;; ++placement) {
        co_await engine::WaitSeconds(pauseSeconds);
        game::AdsManager* ads = game::AdsManager::Instance();
        if (!ads) co_return;
        const uint64_t askedAt = GetWorld().GetTime().frame;  // frames also pass under a full-screen ad
        ads->ShowInterstitial();
        // A vanished service also ends this wait; otherwise the routine would hang here with
        // nothing left to raise the flag.
        co_await engine::WaitUntil([] {
            game::AdsManager* service = game::AdsManager::Instance();
            return !service || service->MoveOnAfterAd();
        });
        char line[96];
        std::snprintf(line, sizeof line, "ads exercise: interstitial placement %d moved on after %llu frames", placement,
                      static_cast<unsigned long long>(GetWorld().GetTime().frame - askedAt));
        engine::Log(line);
        co_await engine::WaitSeconds(pauseSeconds);
        // Without a service the rewarded request is skipped, and the check after the next pause
        // decides whether the routine ends.
        if ((ads = game::AdsManager::Instance())) {
            ads->RewardedAdFor = game::AdPurpose::None;
            ads->ShowRewardedVideoAd();
        }
    }
}
