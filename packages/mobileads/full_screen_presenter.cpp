/*
 * Takes one ad through the states Waiting, Open, Closing and back to Idle. Accept stores the ad,
 * OnShowAnswer opens or fails it, and BeginFrame runs its countdown and input until Close. Closing
 * takes two steps: Close removes the overlay and pays any reward, and the next BeginFrame resumes
 * the scenes and raises the closed event. Handlers are game code that may show another ad or drop
 * this one, so state is settled and a local pointer held before the final events.
 */
#include "packages/mobileads/full_screen_presenter.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input_state.h"
#include "packages/mobileads/sdk_clock.h"

namespace mobileads {
namespace {

// Calls one of the ad's events unless it is unset or the ad was destroyed. The handler is
// copied first: it may replace itself while it runs.
template <class Handler, class... Args>
void Raise(const FullScreenAd& ad, const Handler& handler, const Args&... args) {
    if (ad.IsDestroyed() || !handler) return;
    Handler call = handler;
    call(args...);
}

}  // namespace

FullScreenPresenter::FullScreenPresenter(engine::World& world, const NetworkSettings& settings)
    : world_(world), settings_(settings) {}

FullScreenPresenter::~FullScreenPresenter() {
    overlay_.reset();
    // Only these two states have suspended the scenes; in Waiting, resumeScenes_ may still hold
    // the previous ad's value.
    if (resumeScenes_ && (state_ == State::Open || state_ == State::Closing)) world_.SetScenesSuspended(false);
}

void FullScreenPresenter::Accept(std::shared_ptr<FullScreenAd> ad, std::function<void(const Reward&)> onReward) {
    state_ = State::Waiting;
    ad_ = std::move(ad);
    onReward_ = std::move(onReward);
}

void FullScreenPresenter::OnShowAnswer(const NetworkAnswer& answer, double clockSeconds) {
    if (state_ != State::Waiting) return;
    const std::shared_ptr<FullScreenAd> ad = ad_;
    if (answer.showFailed) {
        // Back to Idle with the ad released before the event, so that its handler can show another
        // ad without being refused as busy or having it overwritten.
        state_ = State::Idle;
        ad_.reset();
        onReward_ = nullptr;
        Raise(*ad, ad->OnAdFullScreenContentFailed, AdError{kErrorInternal, "The ad failed to show."});
        return;
    }
    state_ = State::Open;
    openedAtSeconds_ = clockSeconds;
    watchedToEnd_ = answer.watchedToEnd;
    // If the scenes were already suspended, this stays false and closing the ad leaves them that
    // way.
    resumeScenes_ = !world_.ScenesSuspended();
    // A pointer already down when the ad opens has no entry, so lifting it later cannot count as a
    // tap.
    presses_.clear();
    world_.SetScenesSuspended(true);
    overlay_ = std::make_unique<FullScreenOverlay>(world_, ad->Format(), ad->AdUnitId());
    overlay_->SetSecondsLeft(static_cast<int>(std::ceil(settings_.adSeconds)));
    Raise(*ad, ad->OnAdFullScreenContentOpened);
    Raise(*ad, ad->OnAdImpressionRecorded);
    Raise(*ad, ad->OnAdPaid, answer.paid);
}

void FullScreenPresenter::BeginFrame(double clockSeconds) {
    if (state_ == State::Closing) {
        const std::shared_ptr<FullScreenAd> ad = std::move(ad_);
        state_ = State::Idle;  // the closed event may show the next ad
        if (resumeScenes_) world_.SetScenesSuspended(false);
        Raise(*ad, ad->OnAdFullScreenContentClosed);
        return;
    }
    if (state_ != State::Open) return;
    const double elapsed = clockSeconds - openedAtSeconds_;
    // Tested before the simulated viewer's early exit: with a 5 s ad, a slow frame that jumps from
    // 2 s to 6 s counts as watched to the end.
    if (ClockReached(elapsed, settings_.adSeconds)) {
        Close(true);  // watched to the end, whoever would have closed it now
        return;
    }
    // A viewer who rolled not to finish leaves at half time, 2.5 s into a 5 s ad, and earns
    // nothing.
    if (settings_.simulatedViewer && !watchedToEnd_ && ClockReached(elapsed, settings_.adSeconds * 0.5)) {
        Close(false);
        return;
    }
    if (ReadInput()) return;
    // Rounds up, so 3.2 s left shows 4. The slack keeps an elapsed time just short of 1 s in a 5 s
    // ad from showing 5 instead of 4.
    if (overlay_) overlay_->SetSecondsLeft(static_cast<int>(std::ceil(settings_.adSeconds - elapsed - kClockSlackSeconds)));
}

bool FullScreenPresenter::ReadInput() {
    const engine::InputState* input = world_.Service<engine::InputState>();
    if (!input || !overlay_) return false;
    if (input->KeyPressed(engine::Key::Escape)) {
        Close(false);
        return true;
    }
    // Pointers that went away without a lift are forgotten.
    std::erase_if(presses_, [&](const auto& press) { return !input->FindPointer(press.first); });
    for (const engine::Pointer& pointer : input->Pointers()) {
        const engine::UiVec2 at{pointer.x, pointer.y};
        auto press = std::find_if(presses_.begin(), presses_.end(), [&](const auto& p) { return p.first == pointer.id; });
        // The press is recorded before the lift is examined, so a press and lift within the same
        // frame still make a tap.
        if (pointer.pressed) {
            const Part part = overlay_->HitTest(at);
            if (press != presses_.end())
                press->second = part;
            else
                press = presses_.insert(presses_.end(), {pointer.id, part});
        }
        if (press == presses_.end() || !(pointer.released || pointer.cancelled)) continue;
        // Copied out because the erase below invalidates the iterator.
        const Part pressedPart = press->second;
        presses_.erase(press);
        // A tap: pressed and lifted on the same part; a cancelled pointer taps nothing.
        if (pointer.cancelled || overlay_->HitTest(at) != pressedPart) continue;
        if (pressedPart == Part::Close) {
            Close(false);
            return true;
        }
        if (pressedPart == Part::Body) {
            const std::shared_ptr<FullScreenAd> ad = ad_;
            Raise(*ad, ad->OnAdClicked);
            if (state_ != State::Open) return true;
        }
    }
    return false;
}

void FullScreenPresenter::Close(bool earned) {
    overlay_.reset();
    presses_.clear();
    // Still busy while the reward handler runs, so a Show made from it is refused; one made from
    // the closed event can be accepted.
    state_ = State::Closing;
    std::function<void(const Reward&)> onReward = std::move(onReward_);
    // A moved-from function has no specified content, so it is emptied explicitly.
    onReward_ = nullptr;
    if (earned && IsRewardedFormat(ad_->Format()) && onReward && !ad_->IsDestroyed()) {
        const std::shared_ptr<FullScreenAd> ad = ad_;  // the handler may let go of its own
        onReward(EarnedReward());
    }
}

}  // namespace mobileads
