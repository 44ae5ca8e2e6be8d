#pragma once
// Colours of widgets: linear 0..1 channels with straight (not premultiplied) alpha.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct UiColor {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    // Channel-wise product (a tint applied to a colour).
    constexpr UiColor operator*(UiColor o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const UiColor&) const = default;

    static constexpr UiColor White() { return {1, 1, 1, 1}; }
    static constexpr UiColor Black() { return {0, 0, 0, 1}; }
    static constexpr UiColor Clear() { return {0, 0, 0, 0}; }
};

// A 0..1 channel as a byte, rounded; out-of-range and NaN values are clamped (NaN reads as 0).
inline uint8_t ChannelByte(float channel) {
    if (!(channel > 0.0f)) return 0;
    return static_cast<uint8_t>(std::lround(std::min(channel, 1.0f) * 255.0f));
}

}  // namespace engine
