#pragma once
// The mixer's output stage: levels up to the knee pass unchanged, louder ones bend smoothly
// towards full scale and never reach it, so a pile of voices saturates instead of clipping.
#include <cmath>

namespace engine {

// Below this absolute level (linear, 1 = full scale) the output equals the input.
inline constexpr float kSoftClipKnee = 0.8f;

// Maps any level into (−1, 1); continuous with slope 1 at the knee. NaN maps to 0.
inline float SoftClip(float x) {
    if (std::isnan(x)) return 0.0f;
    const float magnitude = std::fabs(x);
    if (magnitude <= kSoftClipKnee) return x;
    constexpr float headroom = 1.0f - kSoftClipKnee;
    const float bent = kSoftClipKnee + headroom * std::tanh((magnitude - kSoftClipKnee) / headroom);
    // tanh rounds to 1 for large arguments; stay just below full scale.
    return std::copysign(std::fmin(bent, 0.99999f), x);
}

}  // namespace engine
