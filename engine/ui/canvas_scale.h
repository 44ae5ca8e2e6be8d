#pragma once
// How a canvas laid out for a reference resolution is scaled to a window.
#include "engine/ui/ui_geometry.h"

namespace engine {

// A canvas's size and scale for one window size.
struct CanvasMetrics {
    float scale = 1.0f;          // window pixels per canvas unit
    UiVec2 size{1920, 1080};     // the whole canvas, canvas units
    float windowHeightPx = 1080; // window height, pixels (canvas y flips against it)

    // Canvas units (y up) to window pixels (y down).
    Affine2D CanvasToPixels() const { return {scale, 0, 0, -scale, 0, windowHeightPx}; }
    // Window pixels (y down) to canvas units (y up).
    UiVec2 PixelsToCanvas(UiVec2 px) const { return {px.x / scale, (windowHeightPx - px.y) / scale}; }
};

// Pixels per canvas unit for a window: the width ratio and the height ratio blended in log space,
// `match` 0 following the width only, 1 the height only, 0.5 the geometric mean of the two (a
// wider window then shows a little more canvas on both axes). Sizes below 1 pixel count as 1.
float CanvasScaleFactor(UiVec2 referenceResolution, float match, int widthPx, int heightPx);

// Scale and canvas size for a window (see CanvasScaleFactor).
CanvasMetrics MeasureCanvas(UiVec2 referenceResolution, float match, int widthPx, int heightPx);

}  // namespace engine
