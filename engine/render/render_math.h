#pragma once
// Vectors and 4×4 matrices for drawing. Matrices are column-major (as OpenGL takes them) and
// map column vectors: clip = projection × view × model × point. World space is left-handed,
// y up, z forward; clip space is OpenGL's (depth −1 at the near plane, +1 at the far plane).
#include <cmath>

#include "engine/core/math.h"

namespace engine {

struct Vec2 {
    float x = 0.0f, y = 0.0f;
    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    constexpr Vec4() = default;
    constexpr Vec4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    constexpr Vec4(Vec3 v, float aw) : x(v.x), y(v.y), z(v.z), w(aw) {}
    constexpr Vec3 Xyz() const { return {x, y, z}; }
    constexpr bool operator==(const Vec4&) const = default;
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

    constexpr float& At(int row, int column) { return m[column * 4 + row]; }
    constexpr float At(int row, int column) const { return m[column * 4 + row]; }

    static constexpr Mat4 Identity() { return {}; }
    // Product; cost 64 multiplies.
    constexpr Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
                r.At(row, c) = s;
            }
        return r;
    }
    constexpr Vec4 operator*(Vec4 v) const {
        return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
                At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
                At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
                At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
    }
    // An affine point (w = 1, no divide).
    constexpr Vec3 TransformPoint(Vec3 p) const { return (*this * Vec4(p, 1.0f)).Xyz(); }
    constexpr Vec3 TransformDirection(Vec3 d) const { return (*this * Vec4(d, 0.0f)).Xyz(); }

    // The rotation part of `q` as a matrix.
    static Mat4 Rotation(Quat q);
    // Translation × rotation × scale: an object's local-to-world matrix.
    static Mat4 Trs(Vec3 position, Quat rotation, Vec3 scale);
    // World-to-view for an eye at `position` turned by `rotation` (looking along its +z).
    static Mat4 View(Vec3 position, Quat rotation);
    // Left-handed perspective: vertical field of view in degrees, near and far in metres (> 0).
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // Left-handed box projection: view-space bounds in metres.
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // General inverse; a singular matrix gives the identity. Cost ~200 flops.
    Mat4 Inverse() const;
};

}  // namespace engine

namespace engine {

// World-to-view for an eye at `eye` looking along `forward` with `upHint` roughly up (any
// vector not parallel to forward). Cost: a few cross products.
Mat4 LookAlong(Vec3 eye, Vec3 forward, Vec3 upHint = Vec3::Up());

}  // namespace engine
