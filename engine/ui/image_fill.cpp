/*
 * Computes which part of the unit square a fill amount leaves visible, as a convex quad for
 * straight fills or a fan about the middle for radial ones. FilledFan cleans up the amount and
 * origin first, so RadialFan can index its start table directly.
 */
#include "engine/ui/image_fill.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Where a ray from the middle of the unit square at `degrees` leaves it.
UiVec2 OutlinePoint(float degrees) {
    const float r = degrees * kPi / 180.0f;
    const float dx = std::cos(r), dy = std::sin(r);
    // Stretches the direction until its longer component is 0.5, which lands on the outline: at 45
    // degrees both components reach 0.5, giving the corner (1, 1). Sine and cosine are not both
    // zero, so the divisor is positive.
    const float reach = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    return {std::clamp(0.5f + dx * reach, 0.0f, 1.0f), std::clamp(0.5f + dy * reach, 0.0f, 1.0f)};
}

std::vector<UiVec2> RadialFan(int origin, float amount, bool clockwise) {
    static constexpr float kStartDegrees[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    static constexpr float kCornerDegrees[4] = {45.0f, 135.0f, 225.0f, 315.0f};
    const float start = kStartDegrees[origin];
    const float sweep = amount * 360.0f;
    const float direction = clockwise ? -1.0f : 1.0f;

    // Corners passed by the sweep, by how far along it they come.
    std::vector<float> passed;
    for (float corner : kCornerDegrees) {
        // Distance from the start in the sweep's direction, brought into 0..360. Clockwise from
        // the bottom (-90), the corner at 225 gives -315, then 45. A quarter fill therefore runs
        // middle, bottom middle, bottom-left corner, left middle.
        float along = std::fmod((corner - start) * direction, 360.0f);
        if (along < 0.0f) along += 360.0f;
        // A corner exactly at the end is left out, because the end point is added separately.
        if (along > 0.0f && along < sweep) passed.push_back(along);
    }
    // The corner table has a fixed order, but the fan needs them in the order this start and
    // direction meet them.
    std::sort(passed.begin(), passed.end());

    std::vector<UiVec2> fan{{0.5f, 0.5f}, OutlinePoint(start)};
    for (float along : passed) fan.push_back(OutlinePoint(start + direction * along));
    fan.push_back(OutlinePoint(start + direction * sweep));
    return fan;
}

}  // namespace

int FillOriginCount(ImageFillMethod method) { return method == ImageFillMethod::Radial360 ? 4 : 2; }

std::vector<UiVec2> FilledFan(ImageFillMethod method, int origin, float amount, bool clockwise) {
    const float fill = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (fill <= 0.0f) return {};
    if (origin < 0 || origin >= FillOriginCount(method)) origin = 0;
    float x0 = 0.0f, x1 = 1.0f, y0 = 0.0f, y1 = 1.0f;
    switch (method) {
        case ImageFillMethod::Horizontal:
            // With a fill of 0.25, origin 0 spans x 0 to 0.25 and origin 1 spans 0.75 to 1.
            if (origin == 0) x1 = fill; else x0 = 1.0f - fill;
            break;
        case ImageFillMethod::Vertical:
            if (origin == 0) y1 = fill; else y0 = 1.0f - fill;
            break;
        case ImageFillMethod::Radial360:
            return RadialFan(origin, fill, clockwise);
    }
    return {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};  // top-left, top-right, bottom-right, bottom-left
}

}  // namespace engine
