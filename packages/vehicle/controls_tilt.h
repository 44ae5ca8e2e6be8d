#pragma once
// Steering by tilting the device: small tilts are ignored, the rest is scaled by a sensitivity.
namespace vehicle {

class TiltSteering {
public:
    struct Settings {
        float deadZone = 0.05f;    // |tilt| up to this steers nothing, tilt units (0..1)
        float sensitivity = 2.0f;  // steering per tilt beyond the dead zone (2: half the range locks)
    };

    TiltSteering() = default;
    explicit TiltSteering(Settings settings) : settings_(settings) {}

    // Steering −1..1 for a device tilt −1..1.
    float Steering(float tilt) const;

    const Settings& GetSettings() const { return settings_; }
    void SetSettings(Settings settings) { settings_ = settings; }

private:
    Settings settings_;
};

}  // namespace vehicle
