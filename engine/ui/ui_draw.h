#pragma once
// Appending UI triangles to the frame's draw list.
#include <memory>
#include <span>

#include "engine/render/draw_list_2d.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_color.h"
#include "engine/ui/ui_geometry.h"

namespace engine {

// One corner of UI geometry before it is placed on the window.
struct UiMeshPoint {
    UiVec2 local;  // local units of the widget
    UiVec2 uv;     // texture coordinates, 0..1, v = 0 at the top of the picture
};

// Appends a triangle fan (every triangle shares points[0]) mapped to pixels by `toPixels`; a quad
// given top-left, top-right, bottom-right, bottom-left gives the same triangles as AddQuad.
// Fewer than three points append nothing.
void AppendFan(DrawList2D& list, const Affine2D& toPixels, std::span<const UiMeshPoint> points, UiColor color,
               const std::shared_ptr<Texture>& texture);

}  // namespace engine
