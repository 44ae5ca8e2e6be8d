#pragma once
// The extension point for the `autoplay` step of scripted play: whatever runs a level (the level
// logic with its autopilot) provides one as a world service while a level is running,
//     world.ProvideService<engine::ScriptAutoplay>(this);   // and nullptr when the level goes
// and the script hands the level to it and waits, frame by frame, for the level's outcome.
// Without one, an `autoplay` step fails with "autoplay: no level is running".
#include <string>

namespace engine {

class ScriptAutoplay {
public:
    virtual ~ScriptAutoplay() = default;
    // Puts the autopilot at the wheel of the running level; false, with one line in `problem`,
    // when it cannot (the level already has its outcome, say). Called once per step.
    virtual bool BeginAutoplay(std::string& problem) = 0;
    // True once the level has its outcome (completed, failed or out of time). Polled once a frame.
    virtual bool HasOutcome() const = 0;
    // The outcome in a few words for the script's log, e.g. "completed" or "time up".
    virtual std::string OutcomeText() const = 0;
};

}  // namespace engine
