#pragma once
// Steering from on/off controls (touch arrows, keyboard keys): the value glides towards full lock
// while a side is held and back to centre when let go, instead of jumping.
namespace vehicle {

class SteeringRamp {
public:
    struct Settings {
        float steerRate = 2.5f;   // towards a held side, steering units per second (0.4 s to full)
        float returnRate = 4.0f;  // back to centre, and when switching sides, units per second
    };

    SteeringRamp() = default;
    explicit SteeringRamp(Settings settings) : settings_(settings) {}

    // Advances by `seconds` with the sides held now; both sides or none steer to centre.
    // Returns the steering value −1..1.
    float Update(bool left, bool right, float seconds);
    // Back to centre at once.
    void Reset() { value_ = 0.0f; }
    float Value() const { return value_; }
    const Settings& GetSettings() const { return settings_; }
    void SetSettings(Settings settings) { settings_ = settings; }

private:
    Settings settings_;
    float value_ = 0.0f;
};

}  // namespace vehicle
