#pragma once
// The six planes of a view volume, for culling bounding spheres (still or swept along a line).
#include "engine/render/render_math.h"

namespace engine {

struct Frustum {
    Vec4 planes[6];  // (normal, d): Dot(normal, p) + d >= 0 inside; normals not unit length

    // From a view-projection matrix (OpenGL clip space). Cost ~50 flops.
    static Frustum FromViewProjection(const Mat4& viewProjection);
    // True unless the sphere lies wholly outside one plane. Cost 6 dot products.
    bool IntersectsSphere(Vec3 centre, float radius) const;
    // True unless the sphere, moved along `travel` (direction × length), stays wholly outside
    // one plane the whole way: the capsule it sweeps out may touch the volume. Cost 12 dot products.
    bool IntersectsSweptSphere(Vec3 centre, float radius, Vec3 travel) const;
};

}  // namespace engine
