/*
 * Paints a bus picture in memory and hands it out as one shared texture. LoadingBusPicture walks
 * the pixel grid, asks BusPixel for the colour at four points inside each pixel and averages them.
 * BusPixel tests its shapes from front to back and returns at the first hit, so the order of its
 * tests is the drawing order. The painting runs on the first call; later calls return the same
 * texture.
 */
#include "scenes/loading_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/image_data.h"
#include "engine/render/texture.h"

namespace scenes {
namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

constexpr int kWidth = 256;
constexpr int kHeight = 128;

// Inside a box with rounded corners of radius `r` (pixels, y down).
bool InRoundBox(float x, float y, float left, float top, float right, float bottom, float r) {
    if (x < left || x > right || y < top || y > bottom) return false;
    // Pulls the point to the nearest spot of the box shrunk by r; near a corner both axes move,
    // which rounds it. For the body, (9, 15) goes to (22, 28), 18.4 away and over 14, so it is
    // outside. std::clamp needs its low bound no higher than its high one, so each side must be at
    // least 2r long.
    const float cx = std::clamp(x, left + r, right - r);
    const float cy = std::clamp(y, top + r, bottom - r);
    return std::hypot(x - cx, y - cy) <= r;
}

Rgba BusPixel(float x, float y) {
    constexpr Rgba kClear{0, 0, 0, 0};
    constexpr Rgba kBody{255, 196, 36, 255};
    constexpr Rgba kStripe{214, 72, 40, 255};
    constexpr Rgba kGlass{70, 120, 170, 255};
    constexpr Rgba kGlassShine{140, 190, 225, 255};
    constexpr Rgba kTyre{28, 30, 34, 255};
    constexpr Rgba kHub{180, 184, 190, 255};
    constexpr Rgba kLamp{255, 246, 200, 255};
    // Wheels first: they stand in front of the body's lower edge.
    for (const float wheel : {62.0f, 196.0f}) {
        const float d = std::hypot(x - wheel, y - 100.0f);
        if (d <= 8.0f) return kHub;
        if (d <= 20.0f) return kTyre;
    }
    if (!InRoundBox(x, y, 8, 14, 248, 104, 14)) return kClear;
    // Tested before the stripe, which overlaps it between y 78 and 82, so the lamp wins there.
    if (x > 238 && y > 70 && y < 82) return kLamp;  // headlight
    if (y > 78 && y < 88) return kStripe;
    // The door behind the front windscreen, then a row of side windows.
    if (x > 200 && x < 228 && y > 26 && y < 96) return y < 60 ? kGlass : Rgba{232, 170, 30, 255};
    if (x >= 232 && x < 244 && y > 24 && y < 62) return kGlass;  // windscreen
    for (int i = 0; i < 5; ++i) {
        // The windows start at 20, 56, 92, 128 and 164; the last ends at 194, short of the door at
        // 200.
        const float left = 20.0f + static_cast<float>(i) * 36.0f;
        if (InRoundBox(x, y, left, 26, left + 30, 60, 4)) return x - left + (y - 26) < 16 ? kGlassShine : kGlass;
    }
    return kBody;
}

}  // namespace

std::shared_ptr<engine::Texture> LoadingBusPicture() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        engine::ImageData image = engine::ImageData::Solid(kWidth, kHeight, 0, 0, 0, 0);
        for (int row = 0; row < kHeight; ++row) {
            for (int column = 0; column < kWidth; ++column) {
                // Four samples a pixel smooth the edges.
                int r = 0, g = 0, b = 0, a = 0;
                for (const float dx : {0.25f, 0.75f})
                    for (const float dy : {0.25f, 0.75f}) {
                        const Rgba p = BusPixel(static_cast<float>(column) + dx, static_cast<float>(row) + dy);
                        // Weighting by alpha keeps clear samples from darkening the edges: two
                        // body and two clear samples give red 2 * 255 * 255 / 510 = 255, with
                        // alpha 510 / 4 = 127.
                        r += p.r * p.a;
                        g += p.g * p.a;
                        b += p.b * p.a;
                        a += p.a;
                    }
                uint8_t* out = &image.rgba[(static_cast<size_t>(row) * kWidth + static_cast<size_t>(column)) * 4u];
                // With four clear samples there is nothing to divide by, and the pixel keeps the
                // zeros it was filled with.
                if (a > 0) {
                    out[0] = static_cast<uint8_t>(r / a);
                    out[1] = static_cast<uint8_t>(g / a);
                    out[2] = static_cast<uint8_t>(b / a);
                }
                out[3] = static_cast<uint8_t>(a / 4);
            }
        }
        auto made = engine::Texture::Create(std::move(image));
        made->linearFilter = true;
        return made;
    }();
    return texture;
}

}  // namespace scenes
