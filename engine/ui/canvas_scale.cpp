/*
 * Blends the window's width and height ratios into one scale, then divides the window by it to get
 * the canvas size. For 2560×1080 against 1920×1080 at match 0.5, the ratios 1.333 and 1 give about
 * 1.155, so the canvas is about 2217×935 units.
 */
#include "engine/ui/canvas_scale.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaleFactor(UiVec2 referenceResolution, float match, int widthPx, int heightPx) {
    const float width = static_cast<float>(std::max(widthPx, 1));
    const float height = static_cast<float>(std::max(heightPx, 1));
    // A reference axis that is not positive takes the window's size, so its ratio is 1 and its
    // logarithm 0.
    const float refWidth = referenceResolution.x > 0.0f ? referenceResolution.x : width;
    const float refHeight = referenceResolution.y > 0.0f ? referenceResolution.y : height;
    // NaN would pass through clamp and spoil the scale.
    const float blend = std::isnan(match) ? 0.5f : std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(width / refWidth);
    const float logHeight = std::log2(height / refHeight);
    return std::exp2(logWidth + (logHeight - logWidth) * blend);
}

CanvasMetrics MeasureCanvas(UiVec2 referenceResolution, float match, int widthPx, int heightPx) {
    CanvasMetrics m;
    m.scale = CanvasScaleFactor(referenceResolution, match, widthPx, heightPx);
    const float width = static_cast<float>(std::max(widthPx, 1));
    const float height = static_cast<float>(std::max(heightPx, 1));
    m.size = {width / m.scale, height / m.scale};
    m.windowHeightPx = height;
    return m;
}

}  // namespace engine
