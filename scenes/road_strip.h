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
// The same strip appended to `into` (so that many roads draw as one mesh).
void AppendStrip(engine::MeshData& into, const std::vector<engine::Vec3>& points, float from, float to, float lift, float tileM);

// A ridge along `points` between offsets `from` and `to` along `sides[i]` (the unit direction
// across at point i, to the right of travel), `heights[i]` high at point i (0 lays it flat),
// peaking midway: a snow bank thrown up by the plough. Cost: five vertices a point.
std::shared_ptr<engine::Mesh> Ridge(const std::vector<engine::Vec3>& points, const std::vector<engine::Vec3>& sides,
                                    const std::vector<float>& heights, float from, float to, float tileM);

}  // namespace scenes
