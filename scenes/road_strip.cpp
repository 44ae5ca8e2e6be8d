/*
 * Builds the strip as a pair of vertices per point, pushed sideways from the line, and joins each
 * pair to the one before with two triangles.
 */
#include "scenes/road_strip.h"

#include <cstdint>

namespace scenes {

using engine::Vec3;

std::shared_ptr<engine::Mesh> Strip(const std::vector<Vec3>& points, float from, float to, float lift, float tileM) {
    engine::MeshData data;
    float along = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3 before = points[i > 0 ? i - 1 : i], after = points[i + 1 < points.size() ? i + 1 : i];
        Vec3 tangent = engine::Normalized(Vec3{after.x - before.x, 0.0f, after.z - before.z});
        // Neighbours that coincide, or differ only in height, give no direction on the ground; +z
        // keeps the strip's width from collapsing there.
        if (engine::Length(tangent) == 0.0f) tangent = {0.0f, 0.0f, 1.0f};
        const Vec3 across{tangent.z, 0.0f, -tangent.x};  // to the right of the direction of travel
        if (i > 0) along += engine::Length(points[i] - points[i - 1]);
        for (const float offset : {from, to}) {
            data.positions.push_back(points[i] + across * offset + Vec3{0.0f, lift, 0.0f});
            data.normals.push_back({0.0f, 1.0f, 0.0f});
            data.uvs.push_back({offset == from ? 0.0f : 1.0f, along / tileM});
        }
        if (i == 0) continue;
        // Point i owns vertices 2i and 2i + 1: for i = 1 the triangles are 0, 2, 3 and 0, 3, 1.
        const uint32_t base = static_cast<uint32_t>(i * 2);
        // Clockwise from above (left-handed world): left-before, left-now, right-now; and so on.
        data.indices.insert(data.indices.end(), {base - 2, base, base + 1, base - 2, base + 1, base - 1});
    }
    return engine::Mesh::Create(std::move(data), "road");
}

}  // namespace scenes
