// Internal: 2D affine maps between rect spaces (local units to canvas units), built from a
// pivot position and a Transform's local rotation and scale.
#pragma once

#include "platform/runtime/Math.h"

namespace velmora::ui::detail {

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1.0F;
    float b = 0.0F;
    float c = 0.0F;
    float d = 1.0F;
    float tx = 0.0F;
    float ty = 0.0F;

    // Translation to `origin` after rotating and scaling by the xy part of the 3D pose.
    static Affine2 FromPose(Vector2 origin, const Quaternion& rotation, const Vector3& scale) {
        const Vector3 xAxis = rotation * Vector3{scale.x, 0.0F, 0.0F};
        const Vector3 yAxis = rotation * Vector3{0.0F, scale.y, 0.0F};
        return {xAxis.x, xAxis.y, yAxis.x, yAxis.y, origin.x, origin.y};
    }

    constexpr Vector2 Apply(Vector2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    constexpr Vector2 ApplyVector(Vector2 v) const {
        return {a * v.x + c * v.y, b * v.x + d * v.y};
    }

    // this after `inner`: (this * inner)(p) = this(inner(p)).
    constexpr Affine2 operator*(const Affine2& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }

    // The identity when the map collapses space (a zero scale).
    Affine2 Inverse() const {
        const float det = a * d - b * c;
        if (det > -1e-12F && det < 1e-12F) {
            return {};
        }
        const float k = 1.0F / det;
        return {d * k, -b * k, -c * k, a * k, (c * ty - d * tx) * k, (b * tx - a * ty) * k};
    }
    constexpr bool Invertible() const {
        const float det = a * d - b * c;
        return det < -1e-12F || det > 1e-12F;
    }

    friend constexpr bool operator==(const Affine2&, const Affine2&) = default;
};

}  // namespace velmora::ui::detail
