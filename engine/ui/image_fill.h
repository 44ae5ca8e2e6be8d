#pragma once
// The part of a rect a filled image shows (health bars, timers, loading rings).
#include <vector>

#include "engine/ui/ui_geometry.h"

namespace engine {

// How a filled image grows with its fill amount.
enum class ImageFillMethod {
    Horizontal,  // origins: 0 left edge, 1 right edge
    Vertical,    // origins: 0 bottom edge, 1 top edge
    Radial360,   // a sweep about the middle; origins: 0 bottom, 1 right, 2 top, 3 left
};

// How many fill origins a method has.
int FillOriginCount(ImageFillMethod method);

// The filled part of the unit square (0..1, y up) as a triangle fan, for `amount` 0..1 (clamped).
// Radial fills sweep the rect's outline, clockwise when asked, so a quarter fill covers a quarter
// of the rect; they come as the middle, then outline points in sweep order. Empty when nothing
// shows; an origin out of range reads as 0.
std::vector<UiVec2> FilledFan(ImageFillMethod method, int origin, float amount, bool clockwise);

}  // namespace engine
