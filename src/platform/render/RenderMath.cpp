// The matrix builders and products of the renderer's math kit.
#include "platform/render/RenderMath.h"

#include <cmath>  // std::cos, std::sin, std::tan

namespace velmora {

// Builds transform, camera and projection matrices, and multiplies, applies and inverts them. The
// builders start from the identity that a default Float4x4 holds and overwrite just the elements
// that differ, addressing them as (row, column) through At so the column-major storage stays out
// of the formulas; Inverse indexes the raw array instead. Vectors are columns, so translation sits
// in column 3 and the right-hand matrix of a product acts first: projection * view * model takes a
// point from model space to clip space.
Float4x4 Float4x4::Translation(const Float3& t) {
    Float4x4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

// A zero component makes the matrix singular, and Inverse then answers with the identity.
Float4x4 Float4x4::Scale(const Float3& s) {
    Float4x4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

// Axis-angle (Rodrigues) form. The axis may have any non-zero length, as it is normalised here. A
// quarter turn about +Y gives c = 0, s = 1, t = 1, so (0, 2) is 1 and (2, 0) is -1, which carries
// +Z to +X.
Float4x4 Float4x4::Rotation(const Float3& axis, float radians) {
    const Float3 a = Normalize(axis);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    Float4x4 r;
    r.At(0, 0) = c + a.x * a.x * t;
    r.At(0, 1) = a.x * a.y * t - a.z * s;
    r.At(0, 2) = a.x * a.z * t + a.y * s;
    r.At(1, 0) = a.y * a.x * t + a.z * s;
    r.At(1, 1) = c + a.y * a.y * t;
    r.At(1, 2) = a.y * a.z * t - a.x * s;
    r.At(2, 0) = a.z * a.x * t - a.y * s;
    r.At(2, 1) = a.z * a.y * t + a.x * s;
    r.At(2, 2) = c + a.z * a.z * t;
    return r;
}

// The rows are the camera's side, up and backward axes, and column 3 moves the eye to the origin.
// With the eye at (0, 0, 5) looking at the origin and +Y up, f is (0, 0, -1), s is (1, 0, 0) and
// (2, 3) is -5, so the origin lands at z = -5, in front of the camera.
Float4x4 Float4x4::LookAt(const Float3& eye, const Float3& target, const Float3& up) {
    const Float3 f = Normalize(target - eye);
    Float3 s = Normalize(Cross(f, up));
    // Looking straight along `up` leaves the side undefined; any perpendicular will do.
    if (Length(s) == 0.0f) {
        // Looking straight down with +Y up, f = (0, -1, 0) gives s = (0, 0, 1), and +X becomes the
        // top of the view.
        s = Normalize(Cross(f, Float3{1, 0, 0}));
    }
    // Already unit length, since s and f are perpendicular unit vectors.
    const Float3 u = Cross(s, f);
    Float4x4 r;
    r.At(0, 0) = s.x;
    r.At(0, 1) = s.y;
    r.At(0, 2) = s.z;
    r.At(1, 0) = u.x;
    r.At(1, 1) = u.y;
    r.At(1, 2) = u.z;
    r.At(2, 0) = -f.x;
    r.At(2, 1) = -f.y;
    r.At(2, 2) = -f.z;
    r.At(0, 3) = -Dot(s, eye);
    r.At(1, 3) = -Dot(u, eye);
    r.At(2, 3) = Dot(f, eye);
    return r;
}

// Maps the visible depth range to OpenGL's -1 to 1. With near 1 and far 3, (2, 2) is -2 and (2, 3)
// is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1. The planes must differ and aspect
// must not be zero, as both are divided by.
Float4x4 Float4x4::Perspective(float fovYRadians, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fovYRadians * 0.5f);
    Float4x4 r;
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    r.At(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    r.At(2, 3) = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    // Makes w the distance in front of the camera (-z), so the later divide by w shrinks what is
    // far away.
    r.At(3, 2) = -1.0f;
    r.At(3, 3) = 0.0f;
    return r;
}

// Scales and shifts each range to -1 to 1; left 0 and right 10 give x * 0.2 - 1. Depth is negated
// because the camera looks down -Z. The two bounds of each pair must differ.
Float4x4 Float4x4::Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                float farPlane) {
    Float4x4 r;
    r.At(0, 0) = 2.0f / (right - left);
    r.At(1, 1) = 2.0f / (top - bottom);
    r.At(2, 2) = -2.0f / (farPlane - nearPlane);
    r.At(0, 3) = -(right + left) / (right - left);
    r.At(1, 3) = -(top + bottom) / (top - bottom);
    r.At(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

// The result is built in a separate matrix, so assigning a product back to one of its operands
// works.
Float4x4 Float4x4::operator*(const Float4x4& o) const {
    Float4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += At(row, k) * o.At(k, column);
            }
            r.At(row, column) = sum;
        }
    }
    return r;
}

Float4 Float4x4::operator*(const Float4& v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
            At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
}

// The divide matters for projections; affine matrices keep w at 1 and skip it. With w = 0 there is
// no finite point, so x, y and z come back undivided.
Float3 Float4x4::TransformPoint(const Float3& p) const {
    const Float4 r = *this * Float4{p.x, p.y, p.z, 1.0f};
    return r.w != 0.0f && r.w != 1.0f ? Float3{r.x / r.w, r.y / r.w, r.z / r.w}
                                      : Float3{r.x, r.y, r.z};
}

// w = 0 cancels column 3, so directions turn and scale but do not move.
Float3 Float4x4::TransformVector(const Float3& v) const {
    const Float4 r = *this * Float4{v.x, v.y, v.z, 0.0f};
    return {r.x, r.y, r.z};
}

// For a pure rotation this is also the inverse.
Float4x4 Float4x4::Transposed() const {
    Float4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            r.At(row, column) = At(column, row);
        }
    }
    return r;
}

// Cofactor expansion; a singular matrix yields the identity so callers never see NaNs.
Float4x4 Float4x4::Inverse() const {
    // The formulas hold for row-major or column-major storage alike, because the inverse of a
    // transpose is the transpose of the inverse.
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing the cofactors just computed. Scale by (2, 4, 5) has
    // inv[0] = 20 and a determinant of 40, so the first element becomes 0.5.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0.0f) {
        return Identity();
    }
    Float4x4 r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = inv[i] / det;
    }
    return r;
}

}  // namespace velmora
