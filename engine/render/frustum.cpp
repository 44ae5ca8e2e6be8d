/*
 * Turns a view-projection matrix into six inward-facing planes and tests spheres against them by
 * signed distance. The tests err towards keeping: a sphere near a corner can pass every plane and
 * still miss the volume.
 */
#include "engine/render/frustum.h"

#include <algorithm>
#include <cmath>

namespace engine {

Frustum Frustum::FromViewProjection(const Mat4& m) {
    // Gribb and Hartmann: each plane is row 3 ± row k of the matrix.
    auto row = [&](int r) { return Vec4{m.At(r, 0), m.At(r, 1), m.At(r, 2), m.At(r, 3)}; };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b) { return Vec4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; };
    auto sub = [](Vec4 a, Vec4 b) { return Vec4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; };
    Frustum f;
    f.planes[0] = add(r3, r0);  // left
    f.planes[1] = sub(r3, r0);  // right
    f.planes[2] = add(r3, r1);  // bottom
    f.planes[3] = sub(r3, r1);  // top
    f.planes[4] = add(r3, r2);  // near
    f.planes[5] = sub(r3, r2);  // far
    // Unit normals make the plane expression a true distance, which the tests compare with a
    // radius. The offset must be divided as well, or the plane would move.
    for (Vec4& p : f.planes) {
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 0.0f) p = {p.x / len, p.y / len, p.z / len, p.w / len};
    }
    return f;
}

bool Frustum::IntersectsSphere(Vec3 c, float radius) const {
    for (const Vec4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

bool Frustum::IntersectsSweptSphere(Vec3 c, float radius, Vec3 travel) const {
    for (const Vec4& p : planes) {
        const float start = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
        const float end = start + p.x * travel.x + p.y * travel.y + p.z * travel.z;
        // Distance changes linearly along the way, so the larger end is the nearest approach to
        // the inside. With start -5, end -1 and radius 1 the sphere just touches and is kept.
        if (std::max(start, end) < -radius) return false;
    }
    return true;
}

}  // namespace engine
