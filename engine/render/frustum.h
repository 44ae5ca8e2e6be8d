#pragma once
// The six planes of a view volume, for culling bounding spheres.
#include "engine/render/render_math.h"

namespace engine {

struct Frustum {
    Vec4 planes[6];  // (normal, d): Dot(normal, p) + d >= 0 inside; normals not unit length

    // From a view-projection matrix (OpenGL clip space). Cost ~50 flops.
    static Frustum FromViewProjection(const Mat4& viewProjection);
    // True unless the sphere lies wholly outside one plane. Cost 6 dot products.
    bool IntersectsSphere(Vec3 centre, float radius) const;
};

}  // namespace engine
