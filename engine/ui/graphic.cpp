/*
 * Reduces a transform to one scale by its area factor: axes of 2 and 8 give 4, and a mirrored axis
 * does not matter.
 */
#include "engine/ui/graphic.h"

#include <cmath>

namespace engine {

float UiDrawContext::PixelsPerUnit() const { return std::sqrt(std::fabs(toPixels.Determinant())); }

}  // namespace engine
