// The runtime's math types: vectors, quaternions, 4x4 matrices and colours of a left-handed, Y-up
// world (+X right, +Y up, +Z forward; angles in degrees), plus the scalar helpers of `Mathf`.
// The renderer draws with the same types: vectors for positions and normals, Matrix4x4 for its
// transforms and cameras, Color for every colour.
//
// Sections: Mathf, Vector2, Vector3, Vector4, Quaternion, Matrix4x4, Color.
#pragma once

#include <cmath>     // std::sqrt
#include <optional>  // std::optional

namespace velmora {

// ---------------------------------------------------------------------------------------------
// Mathf
// ---------------------------------------------------------------------------------------------

struct Mathf {
    static constexpr float PI = 3.14159265358979323846F;
    static constexpr float Deg2Rad = PI / 180.0F;
    static constexpr float Rad2Deg = 180.0F / PI;
    static constexpr float Epsilon = 1.17549435e-38F;

    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0F, 1.0F); }
    // `t` is clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where `value` lies between a and b, clamped to [0, 1]; 0 when a equals b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a == b ? 0.0F : Clamp01((value - a) / (b - a));
    }
    static float MoveTowards(float current, float target, float maxDelta);
    // True when the two differ by less than a relative tolerance (or a tiny absolute one near 0).
    static bool Approximately(float a, float b);
    // Wraps `t` into [0, length).
    static float Repeat(float t, float length);
    // Goes back and forth between 0 and `length`.
    static float PingPong(float t, float length);
    // The shortest difference between two angles in degrees, in [-180, 180].
    static float DeltaAngle(float current, float target);
    static float LerpAngle(float a, float b, float t);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // A critically damped spring towards `target`; `velocity` is kept by the caller between calls.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = 3.402823466e+38F);
    static constexpr float Sign(float value) { return value >= 0.0F ? 1.0F : -1.0F; }
};

// ---------------------------------------------------------------------------------------------
// Vector2
// ---------------------------------------------------------------------------------------------

struct Vector2 {
    float x = 0.0F;
    float y = 0.0F;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    static const Vector2 Zero;
    static const Vector2 One;
    static const Vector2 Up;
    static const Vector2 Down;
    static const Vector2 Right;
    static const Vector2 Left;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    // Zero for vectors too short to have a direction.
    Vector2 Normalized() const;

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        const float k = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k};
    }
    static float Distance(Vector2 a, Vector2 b) { return (b - a).Length(); }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float k) { return {a.x * k, a.y * k}; }
    friend constexpr Vector2 operator*(float k, Vector2 a) { return {a.x * k, a.y * k}; }
    friend constexpr Vector2 operator/(Vector2 a, float k) { return {a.x / k, a.y / k}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float k) { return *this = *this * k; }
    constexpr Vector2& operator/=(float k) { return *this = *this / k; }
    friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
};

inline constexpr Vector2 Vector2::Zero{0.0F, 0.0F};
inline constexpr Vector2 Vector2::One{1.0F, 1.0F};
inline constexpr Vector2 Vector2::Up{0.0F, 1.0F};
inline constexpr Vector2 Vector2::Down{0.0F, -1.0F};
inline constexpr Vector2 Vector2::Right{1.0F, 0.0F};
inline constexpr Vector2 Vector2::Left{-1.0F, 0.0F};

// ---------------------------------------------------------------------------------------------
// Vector3
// ---------------------------------------------------------------------------------------------

struct Vector3 {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    static const Vector3 Zero;
    static const Vector3 One;
    static const Vector3 Up;
    static const Vector3 Down;
    static const Vector3 Forward;
    static const Vector3 Back;
    static const Vector3 Right;
    static const Vector3 Left;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    // Zero for vectors too short to have a direction.
    Vector3 Normalized() const;

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Left-handed: Cross(Up, Forward) is Right.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // `t` is clamped to [0, 1].
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        const float k = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (b - a).Length(); }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    // The unsigned angle between two directions, in degrees; 0 when either is zero.
    static float Angle(const Vector3& from, const Vector3& to);
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
    static Vector3 ClampMagnitude(const Vector3& vector, float maxLength);
    static Vector3 Project(const Vector3& vector, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal);

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3 operator*(const Vector3& a, float k) {
        return {a.x * k, a.y * k, a.z * k};
    }
    friend constexpr Vector3 operator*(float k, const Vector3& a) {
        return {a.x * k, a.y * k, a.z * k};
    }
    friend constexpr Vector3 operator/(const Vector3& a, float k) {
        return {a.x / k, a.y / k, a.z / k};
    }
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float k) { return *this = *this * k; }
    constexpr Vector3& operator/=(float k) { return *this = *this / k; }
    friend constexpr bool operator==(const Vector3& a, const Vector3& b) = default;
};

inline constexpr Vector3 Vector3::Zero{0.0F, 0.0F, 0.0F};
inline constexpr Vector3 Vector3::One{1.0F, 1.0F, 1.0F};
inline constexpr Vector3 Vector3::Up{0.0F, 1.0F, 0.0F};
inline constexpr Vector3 Vector3::Down{0.0F, -1.0F, 0.0F};
inline constexpr Vector3 Vector3::Forward{0.0F, 0.0F, 1.0F};
inline constexpr Vector3 Vector3::Back{0.0F, 0.0F, -1.0F};
inline constexpr Vector3 Vector3::Right{1.0F, 0.0F, 0.0F};
inline constexpr Vector3 Vector3::Left{-1.0F, 0.0F, 0.0F};

// ---------------------------------------------------------------------------------------------
// Vector4
// ---------------------------------------------------------------------------------------------

// Homogeneous points, planes (a, b, c, d) and the four floats of a shader vector.
struct Vector4 {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    float w = 0.0F;

    constexpr Vector4() = default;
    constexpr Vector4(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static const Vector4 Zero;
    static const Vector4 One;

    friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator*(const Vector4& a, float k) {
        return {a.x * k, a.y * k, a.z * k, a.w * k};
    }
    friend constexpr Vector4 operator*(float k, const Vector4& a) { return a * k; }
    friend constexpr bool operator==(const Vector4& a, const Vector4& b) = default;
};

inline constexpr Vector4 Vector4::Zero{0.0F, 0.0F, 0.0F, 0.0F};
inline constexpr Vector4 Vector4::One{1.0F, 1.0F, 1.0F, 1.0F};

// ---------------------------------------------------------------------------------------------
// Quaternion
// ---------------------------------------------------------------------------------------------

// A rotation. `a * b` rotates by b first, then by a; `q * v` rotates the vector v.
struct Quaternion {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    float w = 1.0F;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static const Quaternion Identity;

    // Rotates z degrees about Z, then x degrees about X, then y degrees about Y (all world axes).
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) {
        return Euler(degrees.x, degrees.y, degrees.z);
    }
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // The rotation that turns Forward into `forward` with its up as close to `up` as possible;
    // Identity for a zero `forward`.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up);
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Inverse(const Quaternion& q);
    // Spherical interpolation along the shorter arc; `t` is clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    // Slerp without clamping t, for curves that overshoot.
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle between two rotations, in degrees.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

    // The Euler angles (degrees, each in [0, 360)) that Euler() turns back into this rotation.
    Vector3 EulerAngles() const;
    Quaternion Normalized() const;

    friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
        // v + 2w(u x v) + 2u x (u x v), with u the vector part.
        const Vector3 u{q.x, q.y, q.z};
        const Vector3 t = 2.0F * Vector3::Cross(u, v);
        return v + q.w * t + Vector3::Cross(u, t);
    }
    friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) = default;
};

inline constexpr Quaternion Quaternion::Identity{0.0F, 0.0F, 0.0F, 1.0F};

// ---------------------------------------------------------------------------------------------
// Matrix4x4
// ---------------------------------------------------------------------------------------------

// Column-major, as OpenGL reads it: element (row, col) is m[col * 4 + row]; points are columns.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static const Matrix4x4 Identity;

    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    const float* data() const { return m; }

    // Scales, then rotates, then translates.
    static Matrix4x4 TRS(const Vector3& translation, const Quaternion& rotation,
                         const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& translation);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    // `radians` about `axis` (any length), turning Right towards Up about Forward; the mesh
    // builders count their angles in radians.
    static Matrix4x4 AxisRotation(const Vector3& axis, float radians);
    static Matrix4x4 Scale(const Vector3& scale);
    // A view matrix for OpenGL: the camera at `eye` looks down its -Z towards `target`.
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up);
    // OpenGL clip conventions: a camera looking down -Z, depth mapped to [-1, 1].
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar);

    // Empty when this matrix cannot be inverted.
    std::optional<Matrix4x4> TryInverse() const;
    // The zero matrix when this one cannot be inverted.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    // A projection whose last row is (0, 0, 0, 1) is orthographic.
    constexpr bool IsOrthographic() const { return m[15] != 0.0F; }
    // Full projective transform (divides by w).
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine transform of a point (ignores the last row).
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Transforms a direction: no translation.
    Vector3 MultiplyVector(const Vector3& vector) const;
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

inline constexpr Matrix4x4 Matrix4x4::Identity{};

// ---------------------------------------------------------------------------------------------
// Color
// ---------------------------------------------------------------------------------------------

// Linear components in [0, 1].
struct Color {
    float r = 0.0F;
    float g = 0.0F;
    float b = 0.0F;
    float a = 1.0F;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0F)
        : r(red), g(green), b(blue), a(alpha) {}

    static const Color White;
    static const Color Black;
    static const Color Clear;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Yellow;
    static const Color Cyan;
    static const Color Magenta;
    static const Color Gray;

    // `t` is clamped to [0, 1].
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        const float k = Mathf::Clamp01(t);
        return {from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k,
                from.b + (to.b - from.b) * k, from.a + (to.a - from.a) * k};
    }
    // Hue, saturation and value in [0, 1]; alpha 1.
    static Color HSVToRGB(float hue, float saturation, float value);
    static void RGBToHSV(const Color& color, float& hue, float& saturation, float& value);

    friend constexpr Color operator+(const Color& p, const Color& q) {
        return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a};
    }
    friend constexpr Color operator-(const Color& p, const Color& q) {
        return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a};
    }
    friend constexpr Color operator*(const Color& p, const Color& q) {
        return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
    }
    friend constexpr Color operator*(const Color& p, float k) {
        return {p.r * k, p.g * k, p.b * k, p.a * k};
    }
    friend constexpr bool operator==(const Color& p, const Color& q) = default;
};

inline constexpr Color Color::White{1.0F, 1.0F, 1.0F, 1.0F};
inline constexpr Color Color::Black{0.0F, 0.0F, 0.0F, 1.0F};
inline constexpr Color Color::Clear{0.0F, 0.0F, 0.0F, 0.0F};
inline constexpr Color Color::Red{1.0F, 0.0F, 0.0F, 1.0F};
inline constexpr Color Color::Green{0.0F, 1.0F, 0.0F, 1.0F};
inline constexpr Color Color::Blue{0.0F, 0.0F, 1.0F, 1.0F};
inline constexpr Color Color::Yellow{1.0F, 0.92156863F, 0.015686275F, 1.0F};
inline constexpr Color Color::Cyan{0.0F, 1.0F, 1.0F, 1.0F};
inline constexpr Color Color::Magenta{1.0F, 0.0F, 1.0F, 1.0F};
inline constexpr Color Color::Gray{0.5F, 0.5F, 0.5F, 1.0F};

}  // namespace velmora
