/*
 * Sweeps a cross-section along a polyline, two vertices a point for strips and five for ridges,
 * and joins each row to the one before it. Texture v follows the distance travelled, so uneven
 * point spacing does not stretch it. Both sweeps need `from` < `to`: swapped, the triangles would
 * face down.
 */
#include "scenes/road_strip.h"

#include <cmath>
#include <cstdint>

namespace scenes {

using engine::Vec3;

std::shared_ptr<engine::Mesh> Strip(const std::vector<Vec3>& points, float from, float to, float lift, float tileM) {
    engine::MeshData data;
    AppendStrip(data, points, from, to, lift, tileM);
    return engine::Mesh::Create(std::move(data), "road");
}

void AppendStrip(engine::MeshData& data, const std::vector<Vec3>& points, float from, float to, float lift, float tileM) {
    // Indices count from the vertices already in `data`, so earlier strips stay intact.
    const auto first = static_cast<uint32_t>(data.positions.size());
    float along = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3 before = points[i > 0 ? i - 1 : i], after = points[i + 1 < points.size() ? i + 1 : i];
        Vec3 tangent = engine::Normalized(Vec3{after.x - before.x, 0.0f, after.z - before.z});
        // With a zero tangent both edges would collapse onto the point, so +z stands in as the
        // direction of travel.
        if (engine::Length(tangent) == 0.0f) tangent = {0.0f, 0.0f, 1.0f};
        const Vec3 across{tangent.z, 0.0f, -tangent.x};  // to the right of the direction of travel
        if (i > 0) along += engine::Length(points[i] - points[i - 1]);
        for (const float offset : {from, to}) {
            data.positions.push_back(points[i] + across * offset + Vec3{0.0f, lift, 0.0f});
            data.normals.push_back({0.0f, 1.0f, 0.0f});
            data.uvs.push_back({offset == from ? 0.0f : 1.0f, along / tileM});
        }
        if (i == 0) continue;
        // The row is left then right: appended after 8 vertices, point 1 has base 10 and joins 8,
        // 10, 11 and 8, 11, 9.
        const uint32_t base = first + static_cast<uint32_t>(i * 2);
        // Clockwise from above (left-handed world): left-before, left-now, right-now; and so on.
        data.indices.insert(data.indices.end(), {base - 2, base, base + 1, base - 2, base + 1, base - 1});
    }
}

std::shared_ptr<engine::Mesh> Ridge(const std::vector<Vec3>& points, const std::vector<Vec3>& sides, const std::vector<float>& heights,
                                    float from, float to, float tileM) {
    // The profile across, from `from` to `to`: offset fraction and height fraction.
    static constexpr float kAcross[5] = {0.0f, 0.2f, 0.5f, 0.8f, 1.0f};
    // The edges dip below the points in proportion to height: 2 m high gives -0.3, 1.4, 2, 1.4,
    // -0.3.
    static constexpr float kUp[5] = {-0.15f, 0.7f, 1.0f, 0.7f, -0.15f};
    engine::MeshData data;
    float along = 0.0f;
    const float width = to - from;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3 across = i < sides.size() ? sides[i] : Vec3{1.0f, 0.0f, 0.0f};
        if (i > 0) along += engine::Length(points[i] - points[i - 1]);
        // A missing or negative height counts as 0, which lays the row flat.
        const float h = i < heights.size() ? std::max(heights[i], 0.0f) : 0.0f;
        for (int k = 0; k < 5; ++k) {
            data.positions.push_back(points[i] + across * (from + width * kAcross[k]) + Vec3{0.0f, h * kUp[k], 0.0f});
            // The slope's normal across: rising on one side of the crest, falling on the other.
            const int lo = std::max(k - 1, 0), hi = std::min(k + 1, 4);
            // Differences between neighbouring profile points: at the crest dy is 0 and the normal
            // points straight up; at the left edge, 4 m wide and 1 m high, dx = 0.8 and dy = 0.85
            // lean it left. Slope along the ridge is ignored.
            const float dx = width * (kAcross[hi] - kAcross[lo]), dy = h * (kUp[hi] - kUp[lo]);
            data.normals.push_back(engine::Normalized(across * (-dy) + Vec3{0.0f, std::fabs(dx), 0.0f} * (dx < 0.0f ? -1.0f : 1.0f)));
            data.uvs.push_back({kAcross[k], along / tileM});
        }
        // The first row has nothing behind it, and `prev` would wrap below zero.
        if (i == 0) continue;
        const auto base = static_cast<uint32_t>(i * 5), prev = base - 5;
        for (uint32_t k = 0; k < 4; ++k)
            data.indices.insert(data.indices.end(), {prev + k, base + k, base + k + 1, prev + k, base + k + 1, prev + k + 1});
    }
    return engine::Mesh::Create(std::move(data), "ridge");
}

}  // namespace scenes
