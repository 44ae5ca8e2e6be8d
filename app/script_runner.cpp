/*
 * Plays parsed steps one at a time from the frame loop. AtFrameStart first moves the active step
 * on through Continue, then, if none is still running, starts the next through Begin. Checks and
 * the loss of focus finish inside Begin; the other steps set active_ and phase_, and Continue
 * resumes them by phase on later frames. next_ moves on before Begin, so the active step is
 * steps_[next_ - 1]. The first failure is final, since failed_ is never cleared.
 */
#include "app/script_runner.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "app/driving_window.h"
#include "app/script_checks.h"
#include "engine/core/log.h"
#include "engine/core/script_autoplay.h"
#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_find.h"
#include "engine/ui/ui_hit_test.h"

namespace app {
namespace {

// Sums of 1/60 s frames land a hair under whole seconds.
constexpr double kTimeSlack = 1e-9;

std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

}  // namespace

ScriptRunner::ScriptRunner(std::string fileName, std::vector<ScriptStep> steps)
    : fileName_(std::move(fileName)), steps_(std::move(steps)) {}

void ScriptRunner::AtFrameStart(const ScriptTargets& targets, double frameSeconds) {
    if (failed_) return;
    // The frame announced now has not run yet, so its time is kept and added on the next call. A
    // wait of 0.05 s at 60 frames a second thus ends on the third call after the one that began
    // it, and the next step begins in that same call.
    const double elapsed = lastFrameSeconds_;  // the frame that ran since the last call
    lastFrameSeconds_ = frameSeconds;
    if (active_) {
        stepSeconds_ += elapsed;
        if (!Continue(targets)) return;
        active_ = false;
    }
    // Continue also returns true for a step that failed, so failed_ has to be looked at again
    // before another step starts.
    if (failed_ || next_ >= steps_.size()) return;
    const ScriptStep& step = steps_[next_++];
    engine::Log("script: line " + std::to_string(step.line) + ": " + step.written);
    stepSeconds_ = 0.0;
    Begin(targets, step);
}

void ScriptRunner::AtRunEnd(const ScriptTargets& targets) {
    if (failed_ || !active_) return;
    stepSeconds_ += lastFrameSeconds_;
    // Cleared so that the last frame's time cannot be counted twice.
    lastFrameSeconds_ = 0.0;
    if (Continue(targets)) active_ = false;
}

void ScriptRunner::Begin(const ScriptTargets& targets, const ScriptStep& step) {
    if (IsCheckStep(step.kind)) {
        if (std::string found = RunCheckStep(targets.world, targets.store, step); !found.empty()) Fail(step, found);
        return;
    }
    switch (step.kind) {
        case ScriptStepKind::Wait:
            active_ = true;
            phase_ = Phase::Waiting;
            return;
        case ScriptStepKind::Tap:
        case ScriptStepKind::Hold:
            BeginPress(targets, step);
            return;
        case ScriptStepKind::Autoplay: {
            // Kept to be compared later: Continue takes a different or absent service as the end
            // of this level.
            autoplay_ = targets.world.Service<engine::ScriptAutoplay>();
            if (!autoplay_) {
                Fail(step, "no level is running");
                return;
            }
            std::string problem;
            if (!autoplay_->BeginAutoplay(problem)) {
                Fail(step, problem.empty() ? "the level would not take the autopilot" : problem);
                return;
            }
            active_ = true;
            phase_ = Phase::Autoplaying;
            return;
        }
        case ScriptStepKind::FocusLost:
            LoseFocus(targets.input);
            return;
        case ScriptStepKind::Screenshot:
            // Only asks for the picture. Continue collects it at the start of the next frame, once
            // this one has been drawn.
            if (!targets.renderer.RequestCapture()) {
                Fail(step, "needs a window (this run draws nothing)");
                return;
            }
            active_ = true;
            phase_ = Phase::Capturing;
            return;
        default:
            Fail(step, "cannot run this step");
            return;
    }
}

// True means the step is over, passed or failed; failed_ tells which.
bool ScriptRunner::Continue(const ScriptTargets& targets) {
    const ScriptStep& step = steps_[next_ - 1];
    switch (phase_) {
        case Phase::Waiting: return stepSeconds_ + kTimeSlack >= step.seconds;
        case Phase::Pressing:
        case Phase::Holding:
        case Phase::Releasing: return ContinuePress(targets);
        case Phase::Autoplaying: {
            // Compares addresses before autoplay_ is used, because the object may have gone away
            // with its level.
            if (targets.world.Service<engine::ScriptAutoplay>() != autoplay_) {
                Fail(step, "the level ended without an outcome");
                return true;
            }
            if (!autoplay_->HasOutcome()) return false;
            engine::Log("script: autoplay: the level's outcome: " + autoplay_->OutcomeText());
            return true;
        }
        case Phase::Capturing: {
            std::optional<engine::ImageData> frame = targets.renderer.TakeCapture();
            if (!frame)
                Fail(step, "no frame was drawn");
            else if (!engine::WritePng(step.name, *frame))
                Fail(step, "cannot write " + Quoted(step.name));
            // A capture gets one frame: with or without a picture, the step ends here.
            return true;
        }
    }
    return true;
}

// Frame 1: the checks, then the pointer goes down at the button's middle, as a mouse would; the
// world's UI input presses the button during that frame. Frame 2 on: the button must hold the
// press; when the hold is over (at once for a tap) the pointer lifts, and the click, if any,
// happens during that frame. The step finishes at the start of the next one.
void ScriptRunner::BeginPress(const ScriptTargets& targets, const ScriptStep& step) {
    engine::Button* button = engine::FindButtonByNameOrCall(targets.world, step.name);
    if (!button) {
        Fail(step, "no button named or calling " + Quoted(step.name));
        return;
    }
    if (std::string problem = engine::TapProblem(targets.world, *button); !problem.empty()) {
        Fail(step, problem);
        return;
    }
    pressAt_ = *engine::TapPoint(*button);  // TapProblem found one
    // Held as a Ref because the button may be destroyed while the press lasts; ContinuePress
    // checks it on every frame.
    pressed_ = engine::RefTo(button);
    targets.input.PointerDown(kScriptPointer, pressAt_.x, pressAt_.y);
    pointerDown_ = true;
    active_ = true;
    phase_ = Phase::Pressing;
}

bool ScriptRunner::ContinuePress(const ScriptTargets& targets) {
    const ScriptStep& step = steps_[next_ - 1];
    // The pointer went up before the last frame, so the world has now had a whole frame to act on
    // the release.
    if (phase_ == Phase::Releasing) return true;
    engine::Button* button = pressed_.Get();
    if (!button || !button->IsPressed()) {
        const std::string problem = button ? engine::TapProblem(targets.world, *button) : "the button was destroyed";
        Release(targets.input);
        // Still Pressing means this is the first look since the pointer went down, so the press
        // never took. In Holding it had taken and was lost later.
        if (phase_ == Phase::Pressing)
            Fail(step, "the button took no press" + (problem.empty() ? " (nothing passes pointers to this scene's UI)"
                                                                      : ": " + problem));
        else
            Fail(step, "the button let go after " + SecondsText(stepSeconds_) + (problem.empty() ? "" : ": " + problem));
        return true;
    }
    phase_ = Phase::Holding;
    // A tap never waits here, so it is released on the first frame that finds the button pressed.
    if (step.kind == ScriptStepKind::Hold && stepSeconds_ + kTimeSlack < step.seconds) return false;
    // The release lands where the press did; a click needs it to land on the button still.
    const engine::UiHit hit = engine::HitTestUi(targets.world, pressAt_);
    // Lifted before the hit is judged, so a failed step does not leave the pointer down.
    Release(targets.input);
    if (hit.selectable != button) {
        Fail(step, hit.object ? "the button was covered by '" + engine::ObjectPath(*hit.object) + "' before the release"
                              : "the button moved away from under the pointer before the release");
        return true;
    }
    phase_ = Phase::Releasing;
    return false;
}

void ScriptRunner::Release(engine::InputState& input) {
    // Makes a second call harmless, and lets Abandon call this whatever step is running.
    if (!pointerDown_) return;
    input.PointerUp(kScriptPointer, pressAt_.x, pressAt_.y);
    pointerDown_ = false;
}

// Does not lift the pointer: a caller that may hold a press has to call Release first.
void ScriptRunner::Fail(const ScriptStep& step, const std::string& found) {
    failed_ = true;
    active_ = false;
    failure_ = fileName_ + ":" + std::to_string(step.line) + ": " + step.written + ": " + found;
}

void ScriptRunner::Abandon(engine::InputState& input, const std::string& why) {
    if (failed_ || Passed()) return;
    Release(input);
    // steps_[next_] exists when nothing is active, because a script with no steps left would have
    // returned above as passed.
    const ScriptStep& step = active_ ? steps_[next_ - 1] : steps_[next_];
    Fail(step, why);
}

}  // namespace app
