#pragma once
// Flat geometry for the UI: points, rectangles and 2D affine maps. Canvas space is y up with its
// origin at the canvas's bottom-left corner; window pixels are y down from the top-left corner.
#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

// A point or size in the plane (canvas units unless a name says pixels).
struct UiVec2 {
    float x = 0.0f, y = 0.0f;

    constexpr UiVec2 operator+(UiVec2 o) const { return {x + o.x, y + o.y}; }
    constexpr UiVec2 operator-(UiVec2 o) const { return {x - o.x, y - o.y}; }
    constexpr UiVec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const UiVec2&) const = default;
};

// Component-wise product.
constexpr UiVec2 Scale(UiVec2 a, UiVec2 b) { return {a.x * b.x, a.y * b.y}; }

// An axis-aligned rectangle: corner (x, y) with the smallest coordinates, then its size.
struct UiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr UiVec2 Min() const { return {x, y}; }
    constexpr UiVec2 Max() const { return {x + width, y + height}; }
    constexpr UiVec2 Size() const { return {width, height}; }
    constexpr UiVec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside; a negative size is read as the same rectangle mirrored.
    constexpr bool Contains(UiVec2 p) const {
        const float x0 = std::min(x, x + width), x1 = std::max(x, x + width);
        const float y0 = std::min(y, y + height), y1 = std::max(y, y + height);
        return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    }
    // The smallest rectangle holding every point.
    template <size_t N>
    static UiRect Bounds(const std::array<UiVec2, N>& points) {
        UiVec2 lo = points[0], hi = points[0];
        for (const UiVec2& p : points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    constexpr bool operator==(const UiRect&) const = default;
};

// p' = (a·x + c·y + tx, b·x + d·y + ty): rotation, scale and translation in the plane.
struct Affine2D {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr Affine2D Translation(UiVec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine2D Scaling(UiVec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Counter-clockwise in a y-up space, degrees.
    static Affine2D Rotation(float degrees) {
        const float r = degrees * 3.14159265358979323846f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    constexpr UiVec2 Apply(UiVec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after `inner`: (M * N)(p) = M(N(p)).
    constexpr Affine2D operator*(const Affine2D& n) const {
        return {a * n.a + c * n.b, b * n.a + d * n.b, a * n.c + c * n.d,
                b * n.c + d * n.d, a * n.tx + c * n.ty + tx, b * n.tx + d * n.ty + ty};
    }
    constexpr float Determinant() const { return a * d - b * c; }
    // The inverse map; a degenerate map (zero scale) gives a map that sends everything to the origin.
    constexpr Affine2D Inverse() const {
        const float det = Determinant();
        if (det == 0.0f) return {0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

}  // namespace engine
