#pragma once
// The autopilot at the wheel of the running level, as a player would drive it: it follows the
// level's roads to the next destination (the current stop, then the drop point), presses the
// door button at each stop, dismisses the first level's hint, declines the extra time, and logs
// the level's events with their game times ("autoplay: 31.4 s: stop 1 reached"). The level's
// outcome is read from the play screen: it is there once the outcome's panel shows, after the
// interstitial and the save.
//
// It is the world's ScriptAutoplay while its scene lives, so the `autoplay` step of a script can
// hand it the level; `startAtOnce` puts it at the wheel from the level's first frame (--autoplay).
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/script_autoplay.h"

namespace engine {
class Button;
}

namespace vehicle {
class Autopilot;
}

namespace game {

class LevelAutoplay : public engine::Component, public engine::ScriptAutoplay {
public:
    bool startAtOnce = false;
    float laneOffsetMetres = 2.0f;  // keep right of the road's centre line

    bool BeginAutoplay(std::string& problem) override;
    bool HasOutcome() const override { return !outcome_.empty(); }
    std::string OutcomeText() const override { return outcome_; }
    // The outcome was the level completed.
    bool Completed() const { return outcome_ == "completed"; }
    bool Driving() const { return driving_; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;

private:
    void Report(const std::string& event) const;
    void WatchEvents();
    void RouteToNextDestination();
    void PressDoorAtStop();
    void DismissHint();
    void DeclineExtraTime();
    void ReadOutcome();

    engine::Ref<vehicle::Autopilot> pilot_;
    // The first level's GOT IT button, looked up once: a search walks every object of the level.
    engine::Ref<engine::Button> hintButton_;
    bool hintLookedUp_ = false;
    bool driving_ = false;
    bool wantStart_ = false;
    std::string outcome_;
    int32_t checkpointsSeen_ = 0;
    int32_t stopsServed_ = 0;
    bool atStop_ = false;
    bool doorPressed_ = false;
    bool dropShown_ = false;
    bool declined_ = false;  // the extra time, while its offer shows
};

}  // namespace game
