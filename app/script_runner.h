#pragma once
// Runs a parsed script inside the game's frame loop: the loop calls AtFrameStart at the start of
// every frame, after the window's input and before the world steps. Steps run in order; each one
// begins at the start of the frame after the one in which the step before it finished (a check
// takes one frame, a tap two: press, then release). Time is the frames' unscaled time, never the
// wall clock, so it also passes while the game is paused or under a full-screen ad.
#include <cstdint>
#include <string>
#include <vector>

#include "app/script_parser.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"

namespace engine {
class InputState;
class KeyValueStore;
class Renderer;
class ScriptAutoplay;
class World;
}  // namespace engine

namespace app {

// What the steps act on; the renderer may be the null one (screenshots then fail).
struct ScriptTargets {
    engine::World& world;
    engine::InputState& input;
    engine::KeyValueStore& store;
    engine::Renderer& renderer;
};

class ScriptRunner {
public:
    // Taps and holds press with this pointer id: apart from the mouse (−1) and fingers (≥ 0), so
    // that a real mouse moving over the window cannot drag a scripted press away.
    static constexpr int64_t kScriptPointer = -2;

    // `fileName` prefixes the failure message.
    ScriptRunner(std::string fileName, std::vector<ScriptStep> steps);

    // One frame's turn: `frameSeconds` is the unscaled time of the frame about to be stepped.
    void AtFrameStart(const ScriptTargets& targets, double frameSeconds);

    // Every step passed: the game can quit.
    bool Passed() const { return !failed_ && next_ == steps_.size() && !active_; }
    bool Failed() const { return failed_; }
    // "FILE:LINE: STEP: what was found", once Failed().
    const std::string& Failure() const { return failure_; }
    // The run's last frame has been stepped: a step that finished in it counts as finished (a
    // wait that ends with --seconds passes); no further step begins.
    void AtRunEnd(const ScriptTargets& targets);
    // The run ends before the script does: fails the step in progress (or the next one) with `why`.
    // Lets go of a press it holds.
    void Abandon(engine::InputState& input, const std::string& why);

private:
    enum class Phase { Pressing, Holding, Releasing, Capturing, Autoplaying, Waiting };

    void Begin(const ScriptTargets& targets, const ScriptStep& step);
    // Continues the active step; true once it has finished.
    bool Continue(const ScriptTargets& targets);
    void BeginPress(const ScriptTargets& targets, const ScriptStep& step);
    bool ContinuePress(const ScriptTargets& targets);
    void Fail(const ScriptStep& step, const std::string& found);
    void Release(engine::InputState& input);

    std::string fileName_;
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;        // the step to begin when none is active
    bool active_ = false;    // steps_[next_ - 1] is still running
    Phase phase_ = Phase::Waiting;
    double stepSeconds_ = 0.0;   // unscaled time the active step has run
    double lastFrameSeconds_ = 0.0;
    engine::Ref<engine::Button> pressed_;
    engine::UiVec2 pressAt_;
    bool pointerDown_ = false;
    engine::ScriptAutoplay* autoplay_ = nullptr;
    bool failed_ = false;
    std::string failure_;
};

}  // namespace app
