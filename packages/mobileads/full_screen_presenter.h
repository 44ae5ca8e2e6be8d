#pragma once
// The one full-screen ad at a time, from an accepted Show to its closed or failed event. Once
// the network says it shows, the ad opens over the suspended scenes (opened, impression, paid),
// counts down its length on the SDK clock and reads the pointers and Escape itself. When it
// closes it disappears at once; the scenes resume and the closed event comes at the start of
// the next frame, so the tap that closed it cannot also press the game's UI under it.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "packages/mobileads/full_screen_ad.h"
#include "packages/mobileads/full_screen_overlay.h"
#include "packages/mobileads/network_settings.h"
#include "packages/mobileads/simulated_network.h"

namespace mobileads {

class FullScreenPresenter {
public:
    // What a rewarded format pays when watched to the end.
    static Reward EarnedReward() { return {"coins", 10.0}; }

    FullScreenPresenter(engine::World& world, const NetworkSettings& settings);
    // Removes the overlay and resumes the scenes it suspended; no events.
    ~FullScreenPresenter();
    FullScreenPresenter(const FullScreenPresenter&) = delete;
    FullScreenPresenter& operator=(const FullScreenPresenter&) = delete;

    // True from an accepted Show until its closed or failed event.
    bool Busy() const { return state_ != State::Idle; }
    // Takes an ad whose Show was accepted; the network's answer opens or fails it.
    void Accept(std::shared_ptr<FullScreenAd> ad, std::function<void(const Reward&)> onReward);
    // The network's answer to the accepted Show, delivered at `clockSeconds`.
    void OnShowAnswer(const NetworkAnswer& answer, double clockSeconds);
    // Start of a frame: finishes last frame's close, then runs the open ad's countdown and input.
    void BeginFrame(double clockSeconds);

private:
    enum class State { Idle, Waiting, Open, Closing };
    using Part = FullScreenOverlay::Part;

    // The viewer's taps and Escape this frame; true when they closed the ad.
    bool ReadInput();
    // The ad disappears; the reward is paid when `earned`; the rest comes next frame.
    void Close(bool earned);

    engine::World& world_;
    const NetworkSettings& settings_;
    State state_ = State::Idle;
    std::shared_ptr<FullScreenAd> ad_;  // kept alive until its closed or failed event
    std::function<void(const Reward&)> onReward_;
    std::unique_ptr<FullScreenOverlay> overlay_;
    double openedAtSeconds_ = 0.0;
    bool watchedToEnd_ = true;       // the simulated viewer's roll
    bool resumeScenes_ = false;      // the scenes were running when it opened
    std::vector<std::pair<int64_t, Part>> presses_;  // pointers down on the ad, and where
};

}  // namespace mobileads
