/*
 * Builds the matrices that place objects, turn world space into camera space and project it, plus
 * a general inverse. At takes row then column, vectors are columns, and translation sits in column
 * 3. Camera space looks along +z, in View and LookAlong as in Perspective, so they can be combined
 * without flipping an axis.
 */
#include "engine/render/render_math.h"

#include <cmath>

namespace engine {

// Expects a unit quaternion; another length would distort the result. A quarter turn about y has w
// = y = 0.707, so entry (0, 2) becomes 1 and (2, 2) becomes 0: +z turns to +x.
Mat4 Mat4::Rotation(Quat q) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    Mat4 r;
    r.At(0, 0) = 1 - 2 * (y * y + z * z);
    r.At(0, 1) = 2 * (x * y - w * z);
    r.At(0, 2) = 2 * (x * z + w * y);
    r.At(1, 0) = 2 * (x * y + w * z);
    r.At(1, 1) = 1 - 2 * (x * x + z * z);
    r.At(1, 2) = 2 * (y * z - w * x);
    r.At(2, 0) = 2 * (x * z - w * y);
    r.At(2, 1) = 2 * (y * z + w * x);
    r.At(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

// Scaling the columns of the rotation applies the scale first, along the object's own axes, then
// the turn, then the move.
Mat4 Mat4::Trs(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 r = Rotation(rotation);
    for (int row = 0; row < 3; ++row) {
        r.At(row, 0) *= scale.x;
        r.At(row, 1) *= scale.y;
        r.At(row, 2) *= scale.z;
    }
    r.At(0, 3) = position.x;
    r.At(1, 3) = position.y;
    r.At(2, 3) = position.z;
    return r;
}

Mat4 Mat4::View(Vec3 position, Quat rotation) {
    // Inverse of a rigid transform: transposed rotation, rotated negative translation.
    Mat4 r = Rotation(rotation.Inverse());
    // The offset must be turned too, because it is added after the rotation; this way the camera's
    // own position lands on the origin.
    const Vec3 t = rotation.Inverse().Rotate(-position);
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

// Maps depth to -1 at the near plane and 1 at the far plane after the divide by w. With planes 1
// and 3 the depth row is 2z - 3: z = 1 gives -1 / 1, z = 3 gives 3 / 3. The near plane must be
// above 0 and differ from the far one.
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fovYDegrees * 0.5f * Quat::kDegToRad);
    Mat4 r;
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    r.At(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    r.At(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    // Copies view depth into w, so the later divide shrinks distant things.
    r.At(3, 2) = 1.0f;
    r.At(3, 3) = 0.0f;
    return r;
}

// Maps the box linearly to -1..1 on each axis, so opposite bounds must differ. With left 0 and
// right 10, x becomes 0.2x - 1, and 5 lands on 0.
Mat4 Mat4::Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    Mat4 r;
    r.At(0, 0) = 2.0f / (right - left);
    r.At(1, 1) = 2.0f / (top - bottom);
    r.At(2, 2) = 2.0f / (farPlane - nearPlane);
    r.At(0, 3) = -(right + left) / (right - left);
    r.At(1, 3) = -(top + bottom) / (top - bottom);
    r.At(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

Mat4 Mat4::Inverse() const {
    // Cofactor expansion on the 4×4 (the layout is the same whether read by rows or columns).
    const float* a = m;
    // A separate array, since every entry is computed from the untouched source.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses the cofactors already found, expanding along the first four elements.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A matrix that flattens space has no inverse; the caller gets identity with no other sign of
    // failure. A uniform scale of 1e-11 already counts, with a determinant of 1e-33.
    if (std::fabs(det) < 1e-30f) return Identity();
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

}  // namespace engine

namespace engine {

// Builds a view matrix from a direction instead of a quaternion. The camera's axes become the
// rows, so multiplying measures a point along each of them; forward need not be unit length but
// must not be zero.
Mat4 LookAlong(Vec3 eye, Vec3 forward, Vec3 upHint) {
    const Vec3 f = Normalized(forward);
    Vec3 right = Cross(upHint, f);
    // The cross product vanishes when forward is parallel to upHint, and normalizing it would give
    // no usable axis. The test is on the squared length, so it acts below about 1e-5.
    if (Dot(right, right) < 1e-10f) right = Cross(Vec3{0, 0, 1}, f);  // looking straight up or down
    right = Normalized(right);
    // Already unit length, as f and right are unit vectors at right angles.
    const Vec3 up = Cross(f, right);
    Mat4 r;
    const Vec3 axes[3] = {right, up, f};
    for (int row = 0; row < 3; ++row) {
        r.At(row, 0) = axes[row].x;
        r.At(row, 1) = axes[row].y;
        r.At(row, 2) = axes[row].z;
        // Subtracts the eye's own coordinate on each axis, so the eye maps to the origin.
        r.At(row, 3) = -Dot(axes[row], eye);
    }
    return r;
}

}  // namespace engine
