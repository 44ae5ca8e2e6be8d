#pragma once
// The SDK's clock: the sum of the frames' real durations, seconds.

namespace mobileads {

// Frame times summed up drift by a few ulps: 30 frames of 1/60 s must reach 0.5 s.
inline constexpr double kClockSlackSeconds = 1e-6;

// True once the clock has reached `seconds`.
inline bool ClockReached(double clockSeconds, double seconds) { return clockSeconds + kClockSlackSeconds >= seconds; }

}  // namespace mobileads
