/*
 * Averages frame times over windows of at least half a second and draws the result as a small
 * panel. RecordFrame gathers time and frames, and replaces fps_ when a window closes; the text and
 * its colour come from that finished average, so they hold still in between.
 */
#include "engine/render/fps_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/pixel_font.h"

namespace engine {
namespace {

constexpr double kAverageSeconds = 0.5;

}  // namespace

void FpsOverlay::RecordFrame(double seconds) {
    // Written as a negation so that NaN is dropped too; it would stay in the running sum for good.
    if (!(seconds > 0.0)) return;
    windowSeconds_ += seconds;
    ++windowFrames_;
    if (windowSeconds_ >= kAverageSeconds) {
        // Divides by the time really gathered, not by kAverageSeconds: 31 frames in 0.51 s give
        // 60.8.
        fps_ = static_cast<double>(windowFrames_) / windowSeconds_;
        windowSeconds_ = 0.0;
        windowFrames_ = 0;
    }
}

std::string FpsOverlay::Text() const {
    char text[48];
    std::snprintf(text, sizeof text, "%d FPS %.1f MS", static_cast<int>(std::lround(std::min(fps_, 9999.0))),
                  std::min(MillisecondsPerFrame(), 999.9));
    return text;
}

void FpsOverlay::BuildOverlay(DrawList2D& list, int widthPx, int heightPx) {
    if (!visible) return;
    // Font pixels grow with the window so the counter stays readable on big screens.
    const float pixel = std::max(2.0f, std::round(static_cast<float>(std::min(widthPx, heightPx)) / 240.0f));
    const std::string text = Text();
    const float margin = 2.0f * pixel;
    const float w = pixel_font::TextWidth(text, pixel) + 2.0f * margin;
    const float h = static_cast<float>(pixel_font::kGlyphHeight) * pixel + 2.0f * margin;
    const float x = margin, y = margin;
    const Vertex2D back[4] = {{x, y, 0, 0, 0, 0, 0, 150}, {x + w, y, 1, 0, 0, 0, 0, 150},
                              {x + w, y + h, 1, 1, 0, 0, 0, 150}, {x, y + h, 0, 1, 0, 0, 0, 150}};
    list.AddQuad(back, nullptr);
    // Red below 30, yellow from there to 55, green above; red too before the first average, while
    // fps_ is 0.
    const bool smooth = fps_ >= 55.0, slow = fps_ < 30.0;
    const uint8_t r = slow ? 255 : (smooth ? 140 : 255), g = slow ? 110 : (smooth ? 255 : 220), b = slow ? 90 : 120;
    pixel_font::AddText(list, text, x + margin, y + margin, pixel, r, g, b);
}

}  // namespace engine
