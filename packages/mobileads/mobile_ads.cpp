/*
 * Runs the SDK on a clock that only BeginFrame advances. A request goes to the network as a job
 * with a sequence number, and a callback under the same number waits in pending until RunDue
 * delivers it; completions and refusals that need no network use the same queue. Each frame first
 * lets the presenter move the open ad on, then delivers what is due, then brings the banner
 * overlays in line with their views. The MobileAds methods mostly forward to Impl, which also
 * keeps the request log and the global configuration.
 */
#include "packages/mobileads/mobile_ads.h"

#include <algorithm>

#include "engine/core/log.h"
#include "packages/mobileads/mobile_ads_impl.h"
#include "packages/mobileads/request_log.h"

namespace mobileads {

// ---- the SDK's inside ----------------------------------------------------------------------

MobileAds::Impl::Impl(MobileAds& sdk, engine::World& w, const NetworkSettings& s)
    : owner(sdk), world(w), settings(s), presenter(w, settings), network(settings) {}

// The game may hold ads and views longer than the SDK lives. Clearing their back pointers turns
// later calls on them into no-ops instead of uses of a dead Impl.
MobileAds::Impl::~Impl() {
    for (const auto& weak : ads)
        if (const auto ad = weak.lock()) ad->sdk_ = nullptr;
    for (const Banner& banner : banners)
        if (const auto view = banner.handle.lock()) view->sdk_ = nullptr;
}

void MobileAds::Impl::BeginFrame(double realDeltaSeconds) {
    if (realDeltaSeconds > 0.0) clockSeconds += realDeltaSeconds;  // NaN and negative frames add nothing
    ++frame;
    // Runs before the answers, so the closed event of the last ad comes ahead of them, and an ad
    // opened by an answer below gets its first countdown step next frame.
    presenter.BeginFrame(clockSeconds);
    pending.RunDue(clockSeconds, frame, network);
    // Comes after the callbacks, which may create, hide or drop banners, so the list is not
    // changed while this loop walks it.
    for (Banner& banner : banners) {
        SyncBanner(banner);  // rebuilds an overlay the world has destroyed
        if (banner.overlay) banner.overlay->Layout();
    }
}

void MobileAds::Impl::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    const InitializationStatus status{{{"mobileads", true}}};
    if (startup == Startup::Ready) {
        // Even when ready, the completion is queued rather than run inside this call, so callers
        // see the same order in both cases.
        pending.Add(NextSequence(), clockSeconds, frame, false,
                    [status, onComplete = std::move(onComplete)](const NetworkAnswer*) {
                        if (onComplete) onComplete(status);
                    });
        return;
    }
    startupWaiters.push_back(std::move(onComplete));
    // A start is already under way; its completion will serve this waiter too.
    if (startup == Startup::Starting) return;
    startup = Startup::Starting;
    // Startup takes the network latency but no more than the cap, so a very slow simulated network
    // does not hold it up for the full delay.
    const double due = clockSeconds + std::min(settings.latencySeconds, kMaxStartupSeconds);
    pending.Add(NextSequence(), due, frame, false, [this, status](const NetworkAnswer*) {
        startup = Startup::Ready;
        engine::Log("ads: initialized");
        // The list is emptied before the calls. A waiter that calls Initialize again finds the SDK
        // ready and is queued, so it cannot grow the list being walked.
        for (const auto& waiter : std::exchange(startupWaiters, {}))
            if (waiter) waiter(status);
    });
}

uint64_t MobileAds::Impl::Request(AdFormat format, const std::string& adUnitId, const AdRequest& request) {
    // Copies the configuration as it is now; a later SetRequestConfiguration does not alter
    // requests already made.
    RequestRecord record{format, adUnitId, request.Extras(), configuration};
    engine::Log(DescribeRequest(record));
    // Must stay ahead of the Submit below, which moves the extras out of the local record.
    requests.push_back(record);
    const uint64_t sequence = NextSequence();
    network.Submit(NetworkJob{sequence, NetworkJob::Kind::Load, format, adUnitId, std::move(record.extras), configuration,
                              clockSeconds + settings.latencySeconds});
    // The caller has to queue its callback under this number, which is what ties it to the job's
    // answer.
    return sequence;
}

void MobileAds::Impl::Present(FullScreenAd& ad, std::function<void(const Reward&)> onReward) {
    // The first check that fails decides the error: an ad both shown and destroyed reports that it
    // was destroyed.
    if (ad.destroyed_) return FailShow(ad, {kErrorAdNotReady, "The ad was destroyed."});
    if (ad.shown_) return FailShow(ad, {kErrorAdReused, "The ad has already been shown."});
    if (IsExpired(ad)) return FailShow(ad, {kErrorAdNotReady, "The ad has expired."});
    if (presenter.Busy()) return FailShow(ad, {kErrorAnotherAdShowing, "Another full-screen ad is showing."});
    engine::Log(std::string("ads: show ") + AdFormatName(ad.Format()) + " unit=" + ad.AdUnitId());
    // Spent from acceptance on, not from opening. A second Show before the answer is refused as
    // reused, and an ad the network then fails to show stays spent.
    ad.shown_ = true;
    // The presenter takes shared ownership, so the ad survives even if the game lets go of it
    // right after Show. It is also busy from here on.
    presenter.Accept(ad.shared_from_this(), std::move(onReward));
    const uint64_t sequence = NextSequence();
    network.Submit(
        NetworkJob{sequence, NetworkJob::Kind::Show, ad.Format(), ad.AdUnitId(), {}, configuration, clockSeconds});
    pending.Add(sequence, clockSeconds, frame, true, [this](const NetworkAnswer* answer) {
        // Reads the clock at delivery, so the countdown starts when the ad opens and not when Show
        // was called.
        if (answer) presenter.OnShowAnswer(*answer, clockSeconds);
    });
}

void MobileAds::Impl::FailShow(FullScreenAd& ad, AdError error) {
    // An ad destroyed before this Show still hears of it; one destroyed after hears nothing.
    const bool destroyedBefore = ad.destroyed_;
    // The queued refusal does not keep the ad alive; if the game drops it first, nobody is told.
    std::weak_ptr<FullScreenAd> weak = ad.weak_from_this();
    pending.Add(NextSequence(), clockSeconds, frame, false,
                [weak = std::move(weak), error = std::move(error), destroyedBefore](const NetworkAnswer*) {
                    const auto target = weak.lock();
                    if (!target || (target->destroyed_ && !destroyedBefore)) return;
                    // Calls a copy, since the handler may replace itself while it runs.
                    if (auto onFailed = target->OnAdFullScreenContentFailed) onFailed(error);
                });
}

std::shared_ptr<BannerView> MobileAds::Impl::CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) {
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<BannerView> view(new BannerView(owner, adUnitId, size, position));
    // The raw pointer identifies the view and the weak handle guards late answers. Neither owns
    // it: the view lives as long as the game holds it.
    banners.push_back({view.get(), view, nullptr});
    return view;
}

void MobileAds::Impl::LoadBanner(BannerView& view, const AdRequest& request) {
    auto banner = std::find_if(banners.begin(), banners.end(), [&](const Banner& b) { return b.view == &view; });
    if (banner == banners.end()) return;
    const uint64_t sequence = Request(AdFormat::Banner, view.AdUnitId(), request);
    pending.Add(sequence, clockSeconds + settings.latencySeconds, frame, true,
                [this, weak = banner->handle](const NetworkAnswer* answer) {
                    const auto target = weak.lock();
                    // A view dropped or destroyed while its load was under way gets neither event.
                    if (!target || target->destroyed_ || !answer) return;
                    if (!answer->filled) {
                        // A banner that had an ad keeps it on screen.
                        if (auto onFailed = target->OnBannerAdLoadFailed) onFailed(answer->error);
                        return;
                    }
                    // Set before the sync, so a visible banner already has its overlay when the
                    // loaded handler runs.
                    target->loaded_ = true;
                    SyncBanner(*target);
                    if (auto onLoaded = target->OnBannerAdLoaded) onLoaded();
                });
}

void MobileAds::Impl::SyncBanner(const BannerView& view) {
    auto banner = std::find_if(banners.begin(), banners.end(), [&](const Banner& b) { return b.view == &view; });
    if (banner != banners.end()) SyncBanner(*banner);
}

// Makes the overlay match the view's flags and can be called repeatedly. Load, Hide, Show uses a
// single overlay, switched on, off and on again; a view hidden before its ad arrives gets none
// until Show.
void MobileAds::Impl::SyncBanner(Banner& banner) {
    const BannerView& view = *banner.view;
    if (view.IsDestroyed()) {
        // Only the overlay goes; the list entry stays until the view itself is deleted.
        banner.overlay.reset();
        return;
    }
    const bool onScreen = view.IsOnScreen();
    if (onScreen && !(banner.overlay && banner.overlay->Exists()))
        banner.overlay = std::make_unique<BannerOverlay>(world, view.Size(), view.Position());
    if (banner.overlay) banner.overlay->SetShown(onScreen);
}

void MobileAds::Impl::ForgetBanner(const BannerView& view) {
    // The entry owns its overlay, so erasing it takes the banner off the screen as well.
    std::erase_if(banners, [&](const Banner& b) { return b.view == &view; });
}

// ---- MobileAds -----------------------------------------------------------------------------

MobileAds::MobileAds(engine::World& world, NetworkSettings settings)
    : impl_(std::make_unique<Impl>(*this, world, settings)) {
    world.AddSystem(*this);
    world.ProvideService(this);
}

MobileAds::~MobileAds() {
    engine::World& world = impl_->world;
    // Unregisters while impl_ still exists, because BeginFrame uses it without a check.
    world.RemoveSystem(*this);
    // Clears the service only if it is still this object, so a replacement registered meanwhile is
    // kept.
    if (world.Service<MobileAds>() == this) world.ProvideService<MobileAds>(nullptr);
    impl_.reset();  // joins the network's thread
}

void MobileAds::SetRaiseAdEventsOnMainThread(bool onMainThread) {
    impl_->raiseEventsOnMainThread = onMainThread;
    if (!onMainThread) engine::Log("ads: ad events are still delivered on the main thread, at the start of a frame");
}

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) { impl_->configuration = configuration; }

const RequestConfiguration& MobileAds::GetRequestConfiguration() const { return impl_->configuration; }

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    impl_->Initialize(std::move(onComplete));
}

bool MobileAds::IsInitialized() const { return impl_->startup == Impl::Startup::Ready; }

void MobileAds::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                   InterstitialAd::LoadHandler handler) {
    // The template argument fixes the class the handler receives, and the format drives the
    // overlay text and the reward check, so the two must agree here and in the loads below.
    impl_->Load<InterstitialAd>(AdFormat::Interstitial, adUnitId, request, std::move(handler));
}

void MobileAds::LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, RewardedAd::LoadHandler handler) {
    impl_->Load<RewardedAd>(AdFormat::Rewarded, adUnitId, request, std::move(handler));
}

void MobileAds::LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                           RewardedInterstitialAd::LoadHandler handler) {
    impl_->Load<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, adUnitId, request, std::move(handler));
}

std::shared_ptr<BannerView> MobileAds::CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) {
    return impl_->CreateBanner(adUnitId, size, position);
}

// Later requests append to this vector, so a reference to one of its elements may not outlast the
// next load.
const std::vector<RequestRecord>& MobileAds::Requests() const { return impl_->requests; }

bool MobileAds::IsShowingFullScreenAd() const { return impl_->presenter.Busy(); }

const NetworkSettings& MobileAds::Settings() const { return impl_->settings; }

void MobileAds::BeginFrame(engine::World&, double realDeltaSeconds) { impl_->BeginFrame(realDeltaSeconds); }

}  // namespace mobileads
