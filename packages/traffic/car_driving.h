#pragma once
// How a traffic car drives: its size, its manners, and the speed rules it follows
// (car following after the Intelligent Driver Model, braking curves for bends and stops).

namespace traffic {

struct DrivingSettings {
    float length = 4.5f;               // bumper to bumper, metres
    float width = 1.8f;                // metres
    float maxAcceleration = 2.0f;      // m/s²
    float comfortBraking = 3.0f;       // usual braking, m/s²
    float maxBraking = 8.0f;           // hardest braking, m/s²
    float minGap = 2.5f;               // least bumper-to-bumper gap to the car ahead, metres
    float timeHeadway = 1.2f;          // time gap kept to the car ahead at speed, seconds
    float lateralAcceleration = 3.0f;  // most sideways acceleration in bends, m/s²
    float busStopDistance = 4.0f;      // gap left between the car's front and the bus, metres
    float maxYawRate = 1.5f;           // fastest turning when driven by physics, rad/s
};

// Acceleration towards `desiredSpeed` on a free road, m/s² (speeds in m/s).
float FreeAcceleration(const DrivingSettings& s, float speed, float desiredSpeed);
// Acceleration behind a car `gap` metres ahead (bumper to bumper) going `leaderSpeed`, m/s².
float FollowingAcceleration(const DrivingSettings& s, float speed, float desiredSpeed, float gap, float leaderSpeed);
// Highest speed, m/s, from which braking at `braking` m/s² over `distance` metres ends at `speedThere` m/s.
float ApproachSpeed(float braking, float distance, float speedThere);
// Fastest speed through a bend of `radius` metres at `lateralAcceleration` m/s², m/s.
float BendSpeed(float lateralAcceleration, float radius);
// Metres needed to stop from `speed` m/s braking at `braking` m/s².
float StoppingDistance(float speed, float braking);

}  // namespace traffic
