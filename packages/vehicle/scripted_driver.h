#pragma once
// A driver that plays a list of timed inputs, for tests and demos: "from 0 s full throttle, from
// 5 s steer 0.4, ...". Time is the scaled time this driver has driven since its script was set,
// counted in physics steps, so a script gives the same drive at any frame rate.
#include <cstdint>
#include <vector>

#include "packages/vehicle/controls_driver_input.h"
#include "packages/vehicle/driver.h"

namespace vehicle {

class ScriptedDriver : public Driver {
public:
    struct Step {
        double fromSeconds = 0.0;  // this input from here on, seconds since the script started
        DriverInput input;
    };

    // Replaces the script; its clock starts at 0 with the next physics step. Steps are put in
    // time order (equal times keep their order: the later one wins); a step at a time that is
    // not a number is dropped with a log line. Before the first step's time the input is neutral;
    // the last step's input holds for ever.
    void SetScript(std::vector<Step> steps);
    // Drives `input` from the next step on, for ever (a script of one step).
    void Hold(const DriverInput& input) { SetScript({Step{0.0, input}}); }

    // Scaled seconds driven since the script was set, at the start of the latest step.
    double Seconds() const { return clock_; }

    DriverInput Drive(const DriveStep& step) override;

private:
    std::vector<Step> steps_;
    double clock_ = 0.0;
    float lastStepSeconds_ = 0.0f;
    uint64_t lastPhysicsStep_ = 0;
    bool running_ = false;  // asked at least once since the script was set
};

}  // namespace vehicle
