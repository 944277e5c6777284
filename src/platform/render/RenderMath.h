// The renderer's small math kit: 2/3/4-component float vectors and a column-major 4x4 matrix
// laid out as OpenGL expects, with the camera and transform builders the renderer needs.
#pragma once

#include <cmath>  // std::sqrt

namespace velmora {

struct Float2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Float3 operator+(const Float3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Float3 operator-(const Float3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Float3 operator-() const { return {-x, -y, -z}; }
    Float3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Float3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Float3& operator+=(const Float3& o) { return *this = *this + o; }
};

// Also the renderer's colour type: r, g, b, a in x, y, z, w.
struct Float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

inline float Dot(const Float3& a, const Float3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Float3 Cross(const Float3& a, const Float3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Float3& v) {
    return std::sqrt(Dot(v, v));
}
// A zero vector stays zero rather than turning into NaNs.
inline Float3 Normalize(const Float3& v) {
    const float length = Length(v);
    return length > 0.0f ? v / length : Float3{};
}
inline Float3 Min(const Float3& a, const Float3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
inline Float3 Max(const Float3& a, const Float3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

// Column-major: element (row, column) lives at m[column * 4 + row].
struct Float4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }

    static Float4x4 Identity() { return {}; }
    static Float4x4 Translation(const Float3& t);
    static Float4x4 Scale(const Float3& s);
    // Rotation of `radians` about a unit axis, counter-clockwise looking down the axis.
    static Float4x4 Rotation(const Float3& axis, float radians);
    // Right-handed view: the camera looks down its -Z towards `target`.
    static Float4x4 LookAt(const Float3& eye, const Float3& target, const Float3& up);
    static Float4x4 Perspective(float fovYRadians, float aspect, float nearPlane, float farPlane);
    static Float4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                 float farPlane);

    Float4x4 operator*(const Float4x4& o) const;
    Float4 operator*(const Float4& v) const;
    Float3 TransformPoint(const Float3& p) const;
    Float3 TransformVector(const Float3& v) const;
    Float4x4 Inverse() const;
    Float4x4 Transposed() const;
    // A projection whose last row is (0, 0, 0, 1) is orthographic.
    bool IsOrthographic() const { return At(3, 3) != 0.0f; }
};

}  // namespace velmora
