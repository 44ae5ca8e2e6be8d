#pragma once
// The on-screen steering wheel: a finger grabs the wheel and turns it by circling around its
// centre; let go, it spins back to centre. Angles in degrees, positive clockwise on screen
// (steering right); positions in pixels, y down.
#include <cstdint>

namespace vehicle {

class SteeringWheelWidgetLogic {
public:
    struct Settings {
        float centreX = 200.0f;       // wheel centre, pixels (the widget sets its real layout)
        float centreY = 520.0f;
        float radius = 150.0f;        // a touch within this distance grabs the wheel, pixels
        float grabDeadRadius = 8.0f;  // closer to the centre the finger's angle is ignored, pixels
        float maxAngle = 450.0f;      // turn to full lock each way, degrees
        float returnSpeed = 540.0f;   // back to centre once let go, degrees per second
    };

    SteeringWheelWidgetLogic() = default;
    explicit SteeringWheelWidgetLogic(Settings settings) : settings_(settings) {}

    // A pointer touched down: grabs the wheel if it is free and the touch is on it.
    bool Press(int64_t pointerId, float x, float y);
    // The grabbing pointer moved to (x, y): turns the wheel by the change of its angle around
    // the centre, across the ±180° seam, stopping at ±maxAngle. Each call is read the short way
    // round, so a finger must not circle more than half a turn between two calls.
    void Drag(float x, float y);
    // The grabbing pointer lifted.
    void Release() { held_ = false; }
    // Back to centre and free at once (the widget was hidden).
    void Reset();
    // Spins back towards centre by `seconds` (real time) while not held.
    void Update(float seconds);

    bool IsHeld() const { return held_; }
    int64_t PointerId() const { return pointerId_; }
    // The wheel's rotation, degrees, −maxAngle..maxAngle.
    float Angle() const { return angle_; }
    // Angle / maxAngle, −1..1.
    float Steering() const;

    const Settings& GetSettings() const { return settings_; }
    void SetSettings(Settings settings);

private:
    // The direction of (x, y) from the centre, degrees; false when too close to the centre.
    bool PointerAngle(float x, float y, float& degrees) const;

    Settings settings_;
    float angle_ = 0.0f;
    float lastPointerAngle_ = 0.0f;
    bool hasPointerAngle_ = false;
    bool held_ = false;
    int64_t pointerId_ = 0;
};

}  // namespace vehicle
