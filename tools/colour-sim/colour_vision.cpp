/*
 * Filters colours with a 3×3 matrix in linear light and joins pictures side by side. The picture
 * filter decodes each sRGB byte, hands the colour to the single-colour version and encodes the
 * result, because the matrix applies to linear values. Both picture functions check Valid() before
 * they index the bytes.
 */
#include "tools/colour-sim/colour_vision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/core/log.h"

namespace coloursim {
namespace {

// Machado et al. 2009, deuteranomaly at severity 1.0 (rows give r', g', b'; each sums to 1, so
// greys stay grey).
constexpr float kDeuteranopia[3][3] = {
    {0.367322f, 0.860646f, -0.227968f},
    {0.280085f, 0.672501f, 0.047413f},
    {-0.011820f, 0.042940f, 0.968881f},
};

// Clamping first keeps the cast in range; rounding is to the nearest, so 0.5 gives 127.5 and then
// 128.
uint8_t ToByte(float encoded) { return static_cast<uint8_t>(std::lround(std::clamp(encoded, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

float LinearToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }

Rgb SimulateDeuteranopia(Rgb c) {
    const float in[3] = {c.r, c.g, c.b};
    float out[3];
    for (int row = 0; row < 3; ++row) {
        const float v = kDeuteranopia[row][0] * in[0] + kDeuteranopia[row][1] * in[1] + kDeuteranopia[row][2] * in[2];
        // Strong colours can leave the range: pure red gives -0.01182 in the last row, which
        // becomes 0.
        out[row] = std::clamp(v, 0.0f, 1.0f);
    }
    return {out[0], out[1], out[2]};
}

void SimulateDeuteranopia(engine::ImageData& image) {
    if (!image.Valid()) return engine::Log("colour-sim: the picture has no pixels or the wrong number of bytes");
    // A byte has 256 values, so decoding is worked out 256 times per picture instead of three
    // times per pixel.
    std::array<float, 256> linear{};
    for (size_t i = 0; i < linear.size(); ++i) linear[i] = SrgbToLinear(static_cast<float>(i) / 255.0f);
    for (size_t at = 0; at + 3 < image.rgba.size(); at += 4) {
        const Rgb seen = SimulateDeuteranopia(Rgb{linear[image.rgba[at]], linear[image.rgba[at + 1]], linear[image.rgba[at + 2]]});
        image.rgba[at] = ToByte(LinearToSrgb(seen.r));
        image.rgba[at + 1] = ToByte(LinearToSrgb(seen.g));
        image.rgba[at + 2] = ToByte(LinearToSrgb(seen.b));
    }
}

engine::ImageData SideBySide(const engine::ImageData& left, const engine::ImageData& right) {
    if (!left.Valid() || !right.Valid()) return {};
    engine::ImageData out{left.width + right.width, std::max(left.height, right.height), {}};
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4u, 0);
    // Goes row by row because the rows differ in length: with widths 2 and 1 the result is 3 wide,
    // and row 1 of the right picture starts at byte (1 * 3 + 2) * 4 = 20.
    const auto copy = [&out](const engine::ImageData& from, int x0) {
        const size_t rowBytes = static_cast<size_t>(from.width) * 4u;
        for (int y = 0; y < from.height; ++y)
            std::copy_n(from.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes), rowBytes,
                        out.rgba.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(y) * static_cast<size_t>(out.width) +
                                                                        static_cast<size_t>(x0)) * 4u));
    };
    copy(left, 0);
    copy(right, left.width);
    return out;
}

}  // namespace coloursim
