#pragma once
// The two clocks of the engine. Scaled time follows the time scale (0 freezes it);
// real (unscaled) time always advances by the frame's real duration.
#include <cstdint>

namespace engine {

// Waits are given in float seconds and frame times are summed: a microsecond of slack keeps a
// wait of 0.1 s from slipping a frame on rounding alone.
inline constexpr double kWaitSlackSeconds = 1e-6;

struct Time {
    double scaledSeconds = 0.0;     // game time since the world started, follows the time scale
    double realSeconds = 0.0;       // unscaled time since the world started
    float deltaSeconds = 0.0f;      // this frame, scaled (the fixed step inside a physics step)
    float realDeltaSeconds = 0.0f;  // this frame, unscaled
    float timeScale = 1.0f;         // 0 pauses scaled time, physics and scaled waits
    float fixedStepSeconds = 1.0f / 60.0f;  // physics step, in scaled time
    uint64_t frame = 0;             // frames begun since the world started
    uint64_t physicsStep = 0;       // physics steps taken since the world started
    bool inPhysicsStep = false;     // true while physics-step callbacks and contacts run
};

}  // namespace engine
