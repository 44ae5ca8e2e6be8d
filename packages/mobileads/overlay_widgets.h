#pragma once
// Building blocks of what the SDK draws over the game: its own canvases, boxes and labels.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace mobileads {

// Sort orders above every canvas of the game; full-screen ads cover banners.
inline constexpr int kBannerSortOrder = 29000;
inline constexpr int kFullScreenSortOrder = 30000;
// Banner sizes are in dp; the 1080-unit-tall reference canvas has two units per dp.
inline constexpr float kCanvasUnitsPerDp = 2.0f;

// A canvas of the SDK's own: survives scene loads and draws at `sortOrder`.
engine::Canvas& CreateAdCanvas(engine::World& world, std::string name, int sortOrder);
// A coloured box under `parent`, anchored at one point of it (pivot there too), `size` canvas units.
engine::Image& AddBox(engine::GameObject& parent, std::string name, engine::UiVec2 anchor, engine::UiVec2 offset,
                      engine::UiVec2 size, engine::UiColor color);
// A centred label filling the width of `parent` in a band of `height` units, centred `offsetY`
// units above the parent's middle.
engine::Text& AddLabel(engine::GameObject& parent, std::string name, std::string text, float fontSize,
                       float offsetY, float height, engine::UiColor color, bool bold = false);

}  // namespace mobileads
