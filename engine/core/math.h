/*
 * Supplies the vector and quaternion arithmetic behind the object transforms, as small value types
 * with no shared state. Quat builds on the Vec3 functions: AngleAxis normalizes its axis, Euler
 * multiplies three such rotations, and Rotate applies the result with cross products. Inverse and
 * Rotate expect unit quaternions, so a product that is stored and reused should pass through
 * Normalized.
 */
#pragma once
// Small vector and rotation types for transforms. Units: metres, degrees at the API edges.
#include <algorithm>
#include <cmath>

namespace engine {

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    // Compares components exactly, with no tolerance for rounding.
    constexpr bool operator==(const Vec3&) const = default;

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
// Component-wise product (scaling).
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// Component-wise quotient; a zero component of `b` gives zero rather than infinity.
inline Vec3 InverseScale(Vec3 a, Vec3 b) {
    auto div = [](float n, float d) { return d == 0.0f ? 0.0f : n / d; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// With these axes, Right cross Up gives Forward.
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 v) { return std::sqrt(Dot(v, v)); }
// 0 below edge0, 1 above edge1, a smooth cubic between (edge0 < edge1).
inline float SmoothStep(float edge0, float edge1, float x) {
    // Clamping holds the result at 0 or 1 outside the edges. For edges 0 and 10, x = 2.5 gives t =
    // 0.25 and a result of 0.15625.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
inline float Distance(Vec3 a, Vec3 b) { return Length(a - b); }
inline Vec3 Normalized(Vec3 v) {
    float len = Length(v);
    // A vector too short to have a dependable direction gives zero instead of a division by almost
    // nothing.
    return len > 1e-12f ? v / len : Vec3{};
}

// Unit quaternion. Left-handed, y up, z forward; Euler angles apply z, then x, then y.
struct Quat {
    float w = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;

    static constexpr Quat Identity() { return {}; }

    // Rotation of `degrees` about `axis` (need not be unit length).
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 n = engine::Normalized(axis);
        // A quaternion holds half the angle, because Rotate applies it on both sides of the vector
        // in effect.
        float half = degrees * 0.5f * kDegToRad;
        float s = std::sin(half);
        return {std::cos(half), n.x * s, n.y * s, n.z * s};
    }
    static Quat Euler(Vec3 degrees) {
        return AngleAxis(degrees.y, Vec3::Up()) * AngleAxis(degrees.x, Vec3::Right()) *
               AngleAxis(degrees.z, Vec3::Forward());
    }

    // The right-hand rotation is applied first, so parent * local turns by local and then by
    // parent; swapping the operands generally changes the result.
    constexpr Quat operator*(Quat o) const {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }
    // The conjugate, which equals the inverse only at unit length.
    constexpr Quat Inverse() const { return {w, -x, -y, -z}; }
    constexpr Vec3 Rotate(Vec3 v) const {
        Vec3 u{x, y, z};
        // Gives the same result as q * v * inverse(q) for a unit q, with fewer multiplications.
        // For 90 degrees about Up and v = (0, 0, 1), t is about (1.414, 0, 0), v + t * w is (1, 0,
        // 1), and the last cross product adds (0, 0, -1), leaving (1, 0, 0).
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    Quat Normalized() const {
        float n = std::sqrt(w * w + x * x + y * y + z * z);
        // A length near zero falls back to the identity, so the result is still a usable rotation.
        return n > 1e-12f ? Quat{w / n, x / n, y / n, z / n} : Quat{};
    }

    static constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
};

}  // namespace engine
