#pragma once
// Steering from on/off controls (touch arrows, keyboard keys): the value glides towards full lock
// while a side is held and back to centre when let go, instead of jumping. A held side eases in
// (its rate grows over the first moments of the press, so a tap makes a small correction) and is
// slower the faster the bus goes: a bus at speed wants small, gentle steering.
namespace vehicle {

class SteeringRamp {
public:
    struct Settings {
        float steerRate = 2.5f;           // towards a held side at a standstill, once eased in, units per second
        float highSpeedSteerRate = 1.2f;  // the same from slowSteerSpeedKmh up (linear between)
        float slowSteerSpeedKmh = 60.0f;  // km/h
        float easeInSeconds = 0.35f;      // a press's rate grows from kEaseInStart of it to all of it over this
        float returnRate = 4.0f;          // back to centre, and when switching sides, units per second
    };
    // Share of the steering rate a press starts with.
    static constexpr float kEaseInStart = 0.25f;

    SteeringRamp() = default;
    explicit SteeringRamp(Settings settings) : settings_(settings) {}

    // Advances by `seconds` with the sides held now, the bus going at `speedKmh` (either
    // direction); both sides or none steer to centre. Returns the steering value −1..1.
    float Update(bool left, bool right, float seconds, float speedKmh = 0.0f);
    // Back to centre at once.
    void Reset() {
        value_ = 0.0f;
        heldSeconds_ = 0.0f;
        heldSide_ = 0.0f;
    }
    float Value() const { return value_; }
    // The rate towards a held side at `speedKmh` after `heldSeconds` of the press, units per second.
    float SteerRate(float speedKmh, float heldSeconds) const;
    const Settings& GetSettings() const { return settings_; }
    void SetSettings(Settings settings) { settings_ = settings; }

private:
    Settings settings_;
    float value_ = 0.0f;
    float heldSeconds_ = 0.0f;  // how long the side now held has been
    float heldSide_ = 0.0f;     // −1, 0 or 1
};

}  // namespace vehicle
