/*
 * Turns a lever position and a series of wheel speeds into a gear and a ratio. Select and Update
 * engage gears through StartShift, which sets the new gear at once and starts a timer that Update
 * runs down; the gear counts as engaged only when the timer is at zero. Update also keeps the
 * wheel speed, from which Select picks the gear for D. Problems checks a tuning, but the
 * constructor does not call it.
 */
#include "packages/vehicle/gearbox.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vehicle {

namespace {
// Float steps of 1/60 s do not add up to a round shift time exactly.
constexpr float kShiftTimeSlack = 1e-5f;
}  // namespace

std::vector<std::string> GearboxTuning::Problems() const {
    std::vector<std::string> problems;
    auto ratio = [](size_t i) { return "gearbox.ratios[" + std::to_string(i) + "]: "; };
    if (forwardRatios.empty()) problems.push_back("gearbox.ratios: no forward gears");
    for (size_t i = 0; i < forwardRatios.size(); ++i) {
        // The comparison is negated so that NaN, for which > is false, is reported too; the checks
        // below do the same.
        if (!(forwardRatios[i] > 0.0f)) problems.push_back(ratio(i) + "gear " + std::to_string(i + 1) + " is not positive");
        if (i > 0 && !(forwardRatios[i] < forwardRatios[i - 1]))
            problems.push_back(ratio(i) + "gear " + std::to_string(i + 1) + " is not taller than gear " + std::to_string(i));
    }
    if (!(reverseRatio > 0.0f)) problems.push_back("gearbox.reverse_ratio: reverse ratio is not positive");
    if (!(finalDrive > 0.0f)) problems.push_back("gearbox.final_drive: final drive is not positive");
    if (!(shiftDownRpm > 0.0f) || !(shiftUpRpm > shiftDownRpm))
        problems.push_back("gearbox.shift_down_rpm: shift-down rpm must be positive and below shift-up rpm");
    if (!(shiftTime >= 0.0f) || !(shiftTime < 2.0f)) problems.push_back("gearbox.shift_time_s: shift time must be 0..2 s");
    // After changing up at shiftUpRpm the engine must still be above shiftDownRpm, or D hunts.
    for (size_t i = 1; i < forwardRatios.size(); ++i) {
        // By default first to second lands at 2000 * 2.0 / 3.4 = 1176 rpm, above 1050, so it
        // passes. Testing the lower gear first keeps a zero out of the division.
        if (forwardRatios[i - 1] > 0.0f && !(shiftUpRpm * forwardRatios[i] / forwardRatios[i - 1] > shiftDownRpm))
            problems.push_back(ratio(i) + "changing up into gear " + std::to_string(i + 1) +
                               " lands below the shift-down rpm");
    }
    return problems;
}

Gearbox::Gearbox(GearboxTuning tuning) : tuning_(std::move(tuning)) {}

void Gearbox::Select(GearSelector selector) {
    // Choosing the same position again must not restart a shift under way.
    if (selector == selector_) return;
    selector_ = selector;
    switch (selector) {
        case GearSelector::Neutral:
            gear_ = kNeutral;
            shiftLeft_ = 0.0f;
            break;
        case GearSelector::Reverse:
            StartShift(kReverse);
            break;
        case GearSelector::Drive:
            StartShift(GearFor(lastWheelRpm_));
            break;
    }
}

void Gearbox::Update(float seconds, float wheelRpm) {
    lastWheelRpm_ = std::isfinite(wheelRpm) ? wheelRpm : 0.0f;
    if (shiftLeft_ > 0.0f) {
        shiftLeft_ -= std::max(seconds, 0.0f);
        if (shiftLeft_ <= kShiftTimeSlack) shiftLeft_ = 0.0f;
        // Even the update that ends a shift picks no new gear; that waits for the next one.
        return;
    }
    if (selector_ != GearSelector::Drive || gear_ < 1) return;
    const float rpm = ForwardRpm(gear_, lastWheelRpm_);
    // Each change must land inside the band, so the next update does not change straight back.
    if (rpm > tuning_.shiftUpRpm && gear_ < ForwardGearCount() &&
        ForwardRpm(gear_ + 1, lastWheelRpm_) > tuning_.shiftDownRpm) {
        // With the default tuning, 120 wheel rpm in first gives 120 * 3.4 * 5 = 2040, over 2000,
        // and second gives 1200, above 1050, so it changes up.
        StartShift(gear_ + 1);
    } else if (rpm < tuning_.shiftDownRpm && gear_ > 1 && ForwardRpm(gear_ - 1, lastWheelRpm_) < tuning_.shiftUpRpm) {
        StartShift(gear_ - 1);
    }
}

float Gearbox::EngineRpmAt(float wheelRpm) const {
    // The ratio is negative in reverse: -50 wheel rpm times -20 gives 1000.
    return std::isfinite(wheelRpm) ? std::abs(wheelRpm * Ratio()) : 0.0f;
}

float Gearbox::RatioOf(int gear) const {
    if (gear == kReverse) return -tuning_.reverseRatio * tuning_.finalDrive;
    if (gear < 1 || gear > ForwardGearCount()) return 0.0f;
    return tuning_.forwardRatios[static_cast<size_t>(gear - 1)] * tuning_.finalDrive;
}

// Rolling backwards in D counts as standing still: the lowest gear suits it.
float Gearbox::ForwardRpm(int gear, float wheelRpm) const { return std::max(wheelRpm, 0.0f) * RatioOf(gear); }

int Gearbox::GearFor(float wheelRpm) const {
    // At 150 wheel rpm the default first gear gives 2550 and second 1500, so the result is 2.
    int gear = 1;
    while (gear < ForwardGearCount() && ForwardRpm(gear, wheelRpm) > tuning_.shiftUpRpm) ++gear;
    return gear;
}

void Gearbox::StartShift(int gear) {
    gear_ = gear;
    shiftLeft_ = std::max(tuning_.shiftTime, 0.0f);
}

}  // namespace vehicle
