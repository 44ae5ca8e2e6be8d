#pragma once
// A flat strip along a polyline, as roads, kerbs and river surfaces are drawn.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace scenes {

// A strip along `points` from offset `from` to `to` across it (metres, left negative), `lift`
// above the points, its texture repeating every `tileM` along. Cost: two vertices a point.
std::shared_ptr<engine::Mesh> Strip(const std::vector<engine::Vec3>& points, float from, float to, float lift, float tileM);

}  // namespace scenes
