#include "packages/vehicle/scripted_driver.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace vehicle {

void ScriptedDriver::SetScript(std::vector<Step> steps) {
    const auto unusable = std::remove_if(steps.begin(), steps.end(), [](const Step& s) { return std::isnan(s.fromSeconds); });
    if (unusable != steps.end()) {
        engine::Log("scripted driver: dropped " + std::to_string(steps.end() - unusable) +
                    " step(s) without a time on '" + Object().Name() + "'");
        steps.erase(unusable, steps.end());
    }
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.fromSeconds < b.fromSeconds; });
    steps_ = std::move(steps);
    clock_ = 0.0;
    running_ = false;
}

DriverInput ScriptedDriver::Drive(const DriveStep& step) {
    // Two buses on one script see one clock: it moves on once per physics step of the world.
    const uint64_t physicsStep = GetWorld().GetTime().physicsStep;
    if (!running_) {
        running_ = true;
    } else if (physicsStep != lastPhysicsStep_) {
        clock_ += lastStepSeconds_;
    }
    lastPhysicsStep_ = physicsStep;
    lastStepSeconds_ = step.seconds;
    // The same slack as the engine's waits: 300 steps of 1/60 s reach "from 5 s".
    const double now = clock_ + engine::kWaitSlackSeconds;
    const auto after = std::upper_bound(steps_.begin(), steps_.end(), now,
                                        [](double t, const Step& s) { return t < s.fromSeconds; });
    return after == steps_.begin() ? DriverInput{} : std::prev(after)->input;
}

}  // namespace vehicle
