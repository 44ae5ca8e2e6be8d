/*
 * Turns an image into a triangle fan: an outline in the unit square, whole or from FilledFan, is
 * mapped onto both the object's rect and uvRect, then appended with the tinted colour. The setters
 * keep the fill origin and amount in range for that step.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_draw.h"

namespace engine {

void Image::SetFillMethod(ImageFillMethod method) {
    fillMethod_ = method;
    // Going from Radial360 with origin 3 to Horizontal resets it to 0, while origin 1 is kept.
    if (fillOrigin_ >= FillOriginCount(method)) fillOrigin_ = 0;
}

bool Image::SetFillOrigin(int origin) {
    if (origin < 0 || origin >= FillOriginCount(fillMethod_)) {
        Log("ui: fill origin " + std::to_string(origin) + " of image '" + Object().Name() + "' is out of range 0.." +
            std::to_string(FillOriginCount(fillMethod_) - 1) + "; ignored");
        return false;
    }
    fillOrigin_ = origin;
    return true;
}

// NaN is handled first because std::clamp would return it unchanged.
void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

void Image::AppendMesh(const UiDrawContext& context) {
    const UiColor drawn = DrawColor();
    if (drawn.a <= 0.0f) return;
    const std::vector<UiVec2> unit = type == Type::Filled
                                         ? FilledFan(fillMethod_, fillOrigin_, fillAmount_, fillClockwise)
                                         : std::vector<UiVec2>{{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    std::vector<UiMeshPoint> points;
    points.reserve(unit.size());
    const UiRect& r = context.rect;
    for (const UiVec2& n : unit) {
        // Positions run y up but v runs down, so the top edge (n.y = 1) reads uvRect.y and the
        // bottom edge reads uvRect.y + uvRect.height.
        points.push_back({{r.x + n.x * r.width, r.y + n.y * r.height},
                          {uvRect.x + n.x * uvRect.width, uvRect.y + (1.0f - n.y) * uvRect.height}});
    }
    AppendFan(context.list, context.toPixels, points, drawn, texture);
}

}  // namespace engine
