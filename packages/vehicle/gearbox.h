#pragma once
// The bus's semi-automatic gearbox. The driver picks D, N or R; in D the forward gears change by
// themselves with the engine speed. Changing gear (or engaging D or R) takes a short time during
// which no torque reaches the wheels. Pure logic: it knows nothing of Bullet.
#include <string>
#include <vector>

namespace vehicle {

// The lever the driver moves.
enum class GearSelector { Drive, Neutral, Reverse };

struct GearboxTuning {
    // Engine turns per gearbox output turn, first gear first; each higher gear is lower.
    std::vector<float> forwardRatios{3.4f, 2.0f, 1.4f, 1.0f, 0.8f};
    // Reverse ratio as a positive number; the direction is implied.
    float reverseRatio = 4.0f;
    // Gearbox output turns per wheel turn (the axle's differential).
    float finalDrive = 5.0f;
    // Engine speed above which D changes up, rpm.
    float shiftUpRpm = 2000.0f;
    // Engine speed below which D changes down, rpm. The gap to shiftUpRpm is the hysteresis.
    float shiftDownRpm = 1050.0f;
    // Time a gear change leaves the wheels without drive, seconds.
    float shiftTime = 0.35f;

    // Problems that would make the gearbox misbehave, "gearbox.field: what is wrong" (empty when
    // usable).
    std::vector<std::string> Problems() const;

    bool operator==(const GearboxTuning&) const = default;
};

class Gearbox {
public:
    // Gear numbers reported by Gear().
    static constexpr int kReverse = -1;
    static constexpr int kNeutral = 0;

    // Starts in neutral.
    explicit Gearbox(GearboxTuning tuning);

    // Moves the lever. D picks the forward gear that suits the wheel speed of the last Update.
    void Select(GearSelector selector);
    GearSelector Selector() const { return selector_; }

    // Advances the shift timer by `seconds` and, in D, changes gear for `wheelRpm` (signed drive
    // wheel speed, revolutions per minute, positive forwards).
    void Update(float seconds, float wheelRpm);

    // -1 reverse, 0 neutral, 1..ForwardGearCount() forward (the gear being engaged while shifting).
    int Gear() const { return gear_; }
    int ForwardGearCount() const { return static_cast<int>(tuning_.forwardRatios.size()); }
    // A gear is in and no change is under way: torque reaches the wheels.
    bool Engaged() const { return gear_ != kNeutral && shiftLeft_ <= 0.0f; }
    bool IsShifting() const { return shiftLeft_ > 0.0f; }
    // Engine turns per wheel turn of Gear(), final drive included: negative in reverse, 0 in N.
    float Ratio() const { return RatioOf(gear_); }
    // Engine speed Gear() gives at `wheelRpm` with the clutch closed, rpm (0 in N; never negative).
    float EngineRpmAt(float wheelRpm) const;
    const GearboxTuning& Tuning() const { return tuning_; }

private:
    float RatioOf(int gear) const;
    float ForwardRpm(int gear, float wheelRpm) const;
    int GearFor(float wheelRpm) const;
    void StartShift(int gear);

    GearboxTuning tuning_;
    GearSelector selector_ = GearSelector::Neutral;
    int gear_ = kNeutral;
    float shiftLeft_ = 0.0f;  // seconds
    float lastWheelRpm_ = 0.0f;
};

}  // namespace vehicle
