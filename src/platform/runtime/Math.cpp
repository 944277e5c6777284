// The runtime's math types: the parts too long to sit in the header.
#include "platform/runtime/Math.h"

#include <algorithm>  // std::min, std::max, std::clamp
#include <cmath>      // std::sin, std::cos, std::acos, std::asin, std::atan2, std::fmod, std::floor
#include <iterator>   // std::begin, std::end

namespace velmora {

namespace {

// Vectors no longer than this count as having no direction: Normalized() turns them into exactly
// Zero, which the quaternion builders below test for.
constexpr float DirectionEpsilon = 1e-5F;

// fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0F);
    if (wrapped < 0.0F) {
        wrapped += 360.0F;
    }
    // fmod of a value just below 0 can round back up to 360.
    return wrapped >= 360.0F ? 0.0F : wrapped;
}

// The rotation whose matrix has the given columns (an orthonormal, left-handed basis).
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    const float m00 = right.x, m01 = up.x, m02 = forward.x;
    const float m10 = right.y, m11 = up.y, m12 = forward.y;
    const float m20 = right.z, m21 = up.z, m22 = forward.z;
    // For a rotation matrix the trace is 4w² - 1, so in the first branch s is 4w and the
    // off-diagonal differences divided by s give x, y and z. When w is small or zero, the other
    // branches solve first for whichever of x, y, z has the largest diagonal entry, which keeps
    // the divisor well away from zero. Half a turn about Y has the diagonal (-1, 1, -1) and trace
    // -1: the third branch gets s = 4 and y = 1.
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0F) {
        const float s = std::sqrt(trace + 1.0F) * 2.0F;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25F * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0F + m00 - m11 - m22) * 2.0F;
        q = {0.25F * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0F + m11 - m00 - m22) * 2.0F;
        q = {(m01 + m10) / s, 0.25F * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0F + m22 - m00 - m11) * 2.0F;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25F * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

// --- Mathf ---------------------------------------------------------------------------------

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself once it is within reach prevents overshoot and makes the arrival
    // exact. From 0 to 10 with a step of 3 the values are 3, 6, 9, 10. A negative maxDelta moves
    // away from the target.
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

// The tolerance scales with the larger magnitude: around 1000 it is 0.001. The Epsilon term keeps
// it above zero, so that two zeros pass the strict comparison.
bool Mathf::Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6F * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0F);
}

// floor rounds towards minus infinity, so negative input wraps upwards: Repeat(-30, 360) is -30 +
// 360 = 330. The clamp catches rounding error at either end. `length` must be positive, since it
// is a divisor.
float Mathf::Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0F, length);
}

// Wraps over a full there-and-back trip, then folds the second half down: PingPong(4, 3) wraps to
// 4 in a period of 6 and gives 3 - |4 - 3| = 2.
float Mathf::PingPong(float t, float length) {
    const float wrapped = Repeat(t, length * 2.0F);
    return length - std::fabs(wrapped - length);
}

// Wraps the difference to one turn, then takes the other way round if that is shorter: 350 to 10
// gives 20, and 10 to 350 gives 340 - 360 = -20. Exactly half a turn stays +180.
float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0F);
    if (delta > 180.0F) {
        delta -= 360.0F;
    }
    return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float Mathf::LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

// Within reach the target is returned as the caller wrote it. Otherwise the target is restated as
// current + delta, so that the plain MoveTowards goes the short way; from 350 towards 40 with a
// step of 20 this gives 370, which is not wrapped.
float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime, float maxSpeed) {
    // Leaves `velocity` untouched when no time has passed, and keeps the division by deltaTime
    // below away from zero.
    if (deltaTime <= 0.0F) {
        return current;
    }
    // Keeps omega finite when the caller passes a zero or negative smoothing time.
    smoothTime = std::max(0.0001F, smoothTime);
    const float omega = 2.0F / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0F / (1.0F + x + 0.48F * x * x + 0.235F * x * x * x);
    // Speed is limited by capping the distance the spring sees: with smoothTime 0.5 and maxSpeed
    // 10, a target further than 5 away is treated as being 5 away. The real target is kept in
    // originalTarget for the overshoot check.
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float originalTarget = target;
    target = current - change;
    // One closed-form step of a critically damped spring, where `change` is the offset from the
    // target. The velocity is updated in place and must be handed back on the next call for the
    // motion to stay smooth.
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0F) == (output > originalTarget)) {
        output = originalTarget;
        // The output has just been set to the target, so this comes to zero and the next call
        // starts from rest.
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

// --- Vectors -------------------------------------------------------------------------------

Vector2 Vector2::Normalized() const {
    const float length = Length();
    return length > DirectionEpsilon ? *this / length : Zero;
}

Vector3 Vector3::Normalized() const {
    const float length = Length();
    return length > DirectionEpsilon ? *this / length : Zero;
}

// Neither vector has to be of unit length, because the dot product is divided by both lengths. The
// clamp matters for parallel vectors, where rounding can push the ratio just past 1 and acos would
// return NaN.
float Vector3::Angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(from.SqrLength() * to.SqrLength());
    if (denominator < 1e-15F) {
        return 0.0F;
    }
    return std::acos(std::clamp(Dot(from, to) / denominator, -1.0F, 1.0F)) * Mathf::Rad2Deg;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 delta = target - current;
    const float distance = delta.Length();
    // The zero test matters when maxDistance is negative: coinciding points then fail the first
    // test and would divide by zero.
    if (distance <= maxDistance || distance == 0.0F) {
        return target;
    }
    return current + delta / distance * maxDistance;
}

Vector3 Vector3::ClampMagnitude(const Vector3& vector, float maxLength) {
    // Compares squares so that the root is taken only for vectors that need shortening: (3, 4, 0)
    // limited to 2 has 25 > 4 and becomes (1.2, 1.6, 0).
    const float sqr = vector.SqrLength();
    if (sqr <= maxLength * maxLength) {
        return vector;
    }
    return vector / std::sqrt(sqr) * maxLength;
}

// Dividing by the squared length lets `onNormal` have any length: (3, 4, 0) projected on (2, 0, 0)
// has the factor 6 / 4 = 1.5 and gives (3, 0, 0).
Vector3 Vector3::Project(const Vector3& vector, const Vector3& onNormal) {
    const float sqr = onNormal.SqrLength();
    if (sqr < 1e-15F) {
        return Zero;
    }
    return onNormal * (Dot(vector, onNormal) / sqr);
}

// A zero normal projects to Zero, so the vector comes back unchanged.
Vector3 Vector3::ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal) {
    return vector - Project(vector, planeNormal);
}

// --- Quaternion ----------------------------------------------------------------------------

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    // The rightmost factor acts first. EulerAngles() reads its angles from this same Y * X * Z
    // product, so the order must change in both or in neither.
    return AngleAxis(yDegrees, Vector3::Up) * AngleAxis(xDegrees, Vector3::Right) *
           AngleAxis(zDegrees, Vector3::Forward);
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    // The axis may have any length; one too short to have a direction gives no rotation.
    const Vector3 unit = axis.Normalized();
    if (unit == Vector3::Zero) {
        return Identity;
    }
    // A quaternion stores half the angle: 90 degrees about Up gives (0, 0.7071, 0, 0.7071).
    const float half = degrees * Mathf::Deg2Rad * 0.5F;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.Normalized();
    if (f == Vector3::Zero) {
        return Identity;
    }
    // `up` is only a hint. Right is taken perpendicular to it and to forward, and the true up is
    // then rebuilt as Cross(f, r), which is already of unit length because f and r are
    // perpendicular unit vectors.
    const Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r == Vector3::Zero) {
        // Looking along `up`: no roll can be chosen from it, take the shortest turn.
        return FromToRotation(Vector3::Forward, f);
    }
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::Zero || b == Vector3::Zero) {
        return Identity;
    }
    // For unit vectors the cross product has length sin(angle) and w is 1 + cos(angle).
    // Normalising that pair yields the sine and cosine of half the angle, with no trigonometric
    // call. Right to Up gives (0, 0, 1, 1), which becomes (0, 0, 0.7071, 0.7071), a quarter turn
    // about Forward.
    const float d = Vector3::Dot(a, b);
    // Near half a turn both the cross product and 1 + d approach zero, leaving nothing to
    // normalise.
    if (d < -0.999999F) {
        // Opposite directions: turn half a circle about any axis perpendicular to `from`.
        Vector3 axis = Vector3::Cross(Vector3::Right, a);
        // `from` lies along Right, so its cross product with Right vanishes; Up is then certain to
        // be usable. AngleAxis normalises whichever axis is chosen.
        if (axis.SqrLength() < 1e-6F) {
            axis = Vector3::Cross(Vector3::Up, a);
        }
        return AngleAxis(180.0F, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1.0F + d}.Normalized();
}

// Dividing the conjugate by the squared length makes this the true inverse for non-unit
// quaternions too. One that is practically zero has no inverse and yields Identity.
Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float norm = Dot(q, q);
    if (norm < 1e-20F) {
        return Identity;
    }
    return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float d = Dot(a, b);
    Quaternion end = b;
    // q and -q are the same rotation, so negating one end when the dot product is negative selects
    // the shorter arc. At t = 1 the result may therefore be -b, which operator== does not treat as
    // equal to b.
    if (d < 0.0F) {
        d = -d;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0F - t;
    float wb = t;
    // Nearly equal rotations: the linear blend is exact enough and avoids dividing by ~0.
    if (d < 0.9995F) {
        // d lies in [0, 0.9995) here, so theta is at least about 0.03 radians and the sine is safe
        // to divide by. For rotations 90 degrees apart theta is 45 degrees, and t = 0.5 weighs
        // both ends by sin(22.5) / sin(45) = 0.541.
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        wa = std::sin((1.0F - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    // The linear blend comes out slightly short of unit length; normalising corrects that.
    return Quaternion{a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb,
                      a.w * wa + end.w * wb}
        .Normalized();
}

// The absolute value makes q and -q count as the same rotation, and the factor 2 undoes the half
// angle. The cutoff reports rotations less than roughly 0.16 degrees apart as exactly 0, which
// RotateTowards relies on to finish.
float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0F);
    return d > 0.999999F ? 0.0F : std::acos(d) * 2.0F * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0F) {
        return to;
    }
    // Turns the step into a fraction of the whole arc: 30 degrees out of 90 is t = 1/3. The min
    // stops it at `to`, and Slerp's clamp makes a negative step stay at `from`.
    return Slerp(from, to, std::min(1.0F, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
    // The element formulas below hold only for a unit quaternion.
    const Quaternion q = Normalized();
    // Elements of the rotation matrix R = Ry * Rx * Rz that the angles are read from.
    const float m12 = 2.0F * (q.y * q.z - q.w * q.x);
    const float m02 = 2.0F * (q.x * q.z + q.w * q.y);
    const float m22 = 1.0F - 2.0F * (q.x * q.x + q.y * q.y);
    const float m10 = 2.0F * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0F - 2.0F * (q.x * q.x + q.z * q.z);
    // In this product m12 is -sin(x), so x always lies within 90 degrees of level before wrapping:
    // -30 is reported as 330. Angles beyond that come back as an equivalent triple; Euler(100, 0,
    // 0) reads as (80, 180, 180). The clamp guards asin against rounding past 1.
    const float xRad = std::asin(std::clamp(-m12, -1.0F, 1.0F));
    float yRad = 0.0F;
    float zRad = 0.0F;
    if (std::fabs(m12) < 0.99999F) {
        // Both arguments carry the same factor cos(x), which cancels in atan2; the roll below
        // works the same way. Near 90 degrees of pitch that factor approaches zero, hence the
        // other branch.
        yRad = std::atan2(m02, m22);
        zRad = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        const float m20 = 2.0F * (q.x * q.z - q.w * q.y);
        const float m00 = 1.0F - 2.0F * (q.y * q.y + q.z * q.z);
        // With roll fixed at 0, m20 is -sin(y) and m00 is cos(y).
        yRad = std::atan2(-m20, m00);
    }
    return {WrapDegrees(xRad * Mathf::Rad2Deg), WrapDegrees(yRad * Mathf::Rad2Deg),
            WrapDegrees(zRad * Mathf::Rad2Deg)};
}

// Falls back to Identity instead of zero, because an all-zero quaternion is not a rotation.
Quaternion Quaternion::Normalized() const {
    const float norm = std::sqrt(Dot(*this, *this));
    if (norm < 1e-10F) {
        return Identity;
    }
    return {x / norm, y / norm, z / norm, w / norm};
}

// --- Matrix4x4 -----------------------------------------------------------------------------

Matrix4x4 Matrix4x4::TRS(const Vector3& translation, const Quaternion& rotation,
                         const Vector3& scale) {
    // The products below give a pure rotation only for a unit quaternion. Each rotation column is
    // multiplied by one scale component, which is what makes the scale act before the rotation.
    const Quaternion q = rotation.Normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r(0, 0) = (1.0F - 2.0F * (yy + zz)) * scale.x;
    r(1, 0) = (2.0F * (xy + wz)) * scale.x;
    r(2, 0) = (2.0F * (xz - wy)) * scale.x;
    r(0, 1) = (2.0F * (xy - wz)) * scale.y;
    r(1, 1) = (1.0F - 2.0F * (xx + zz)) * scale.y;
    r(2, 1) = (2.0F * (yz + wx)) * scale.y;
    r(0, 2) = (2.0F * (xz + wy)) * scale.z;
    r(1, 2) = (2.0F * (yz - wx)) * scale.z;
    r(2, 2) = (1.0F - 2.0F * (xx + yy)) * scale.z;
    // The translation fills the last column; the bottom row keeps the (0, 0, 0, 1) of a
    // default-constructed matrix.
    r(0, 3) = translation.x;
    r(1, 3) = translation.y;
    r(2, 3) = translation.z;
    return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& translation) {
    Matrix4x4 r;
    r(0, 3) = translation.x;
    r(1, 3) = translation.y;
    r(2, 3) = translation.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    return TRS(Vector3::Zero, rotation, Vector3::One);
}

Matrix4x4 Matrix4x4::AxisRotation(const Vector3& axis, float radians) {
    const Vector3 a = axis.Normalized();
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0F - c;
    Matrix4x4 r;
    r(0, 0) = c + a.x * a.x * t;
    r(0, 1) = a.x * a.y * t - a.z * s;
    r(0, 2) = a.x * a.z * t + a.y * s;
    r(1, 0) = a.y * a.x * t + a.z * s;
    r(1, 1) = c + a.y * a.y * t;
    r(1, 2) = a.y * a.z * t - a.x * s;
    r(2, 0) = a.z * a.x * t - a.y * s;
    r(2, 1) = a.z * a.y * t + a.x * s;
    r(2, 2) = c + a.z * a.z * t;
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    Matrix4x4 r;
    r(0, 0) = scale.x;
    r(1, 1) = scale.y;
    r(2, 2) = scale.z;
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    const Vector3 f = (target - eye).Normalized();
    Vector3 s = Vector3::Cross(f, up).Normalized();
    // Looking straight along `up` leaves the side undefined; any perpendicular will do.
    if (s == Vector3::Zero) {
        s = Vector3::Cross(f, Vector3::Right).Normalized();
    }
    const Vector3 u = Vector3::Cross(s, f);
    Matrix4x4 r;
    r(0, 0) = s.x;
    r(0, 1) = s.y;
    r(0, 2) = s.z;
    r(1, 0) = u.x;
    r(1, 1) = u.y;
    r(1, 2) = u.z;
    r(2, 0) = -f.x;
    r(2, 1) = -f.y;
    r(2, 2) = -f.z;
    r(0, 3) = -Vector3::Dot(s, eye);
    r(1, 3) = -Vector3::Dot(u, eye);
    r(2, 3) = Vector3::Dot(f, eye);
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    // The cotangent of half the vertical field of view: 90 degrees gives 1. `aspect` must not be
    // zero and the two planes must differ, since both are used in divisors.
    const float f = 1.0F / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5F);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // With planes at 1 and 3 these two terms are -2 and -3: a point at z = -1 gets (2 - 3) / 1 =
    // -1 and one at z = -3 gets (6 - 3) / 3 = 1.
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0F * zFar * zNear / (zNear - zFar);
    // Makes w equal to -z, so the later division by w shrinks distant points. The 1 left on the
    // diagonal by the default identity must be cleared, or w would be 1 - z.
    r(3, 2) = -1.0F;
    r(3, 3) = 0.0F;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
    Matrix4x4 r;
    // Each axis is scaled to a width of 2 and then shifted to centre on 0: with left 0 and right
    // 800, x = 400 maps to 1 - 1 = 0. The bottom row stays that of the identity, so w remains 1
    // and size does not depend on depth. Opposite planes must differ.
    r(0, 0) = 2.0F / (right - left);
    r(1, 1) = 2.0F / (top - bottom);
    r(2, 2) = -2.0F / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

std::optional<Matrix4x4> Matrix4x4::TryInverse() const {
    // Cofactor expansion; the same formula serves row- and column-major storage.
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
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (std::fabs(det) < 1e-30F) {
        return std::nullopt;
    }
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = inv[i] / det;
    }
    return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
    if (const std::optional<Matrix4x4> inverse = TryInverse()) {
        return *inverse;
    }
    Matrix4x4 zero;
    std::fill(std::begin(zero.m), std::end(zero.m), 0.0F);
    return zero;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            r(row, col) = (*this)(col, row);
        }
    }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Matrix4x4& a = *this;
    const float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
    const float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
    const float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
    const float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    // Such a point lies at infinity and has no finite position; the undivided coordinates still
    // give its direction.
    if (w == 0.0F) {
        return {x, y, z};
    }
    return {x / w, y / w, z / w};
}

// Gives the same result as MultiplyPoint for TRS matrices, whose w is 1, without the division.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Scale still applies, so a unit direction may not come back with unit length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

// The product applies b first, then a. Writing to a separate matrix keeps both operands intact
// while they are being read.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) +
                          a(row, 3) * b(3, col);
        }
    }
    return r;
}

// An exact element-by-element comparison, so matrices that differ only by rounding are unequal.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    return std::equal(a.m, a.m + 16, b.m);
}

// --- Color ---------------------------------------------------------------------------------

Color Color::HSVToRGB(float hue, float saturation, float value) {
    // Hue wraps round, so -0.25 is the same as 0.75, and is then stretched over six sectors; f is
    // the position inside one. Hue 0.25 at full saturation and value gives h = 1.5, sector 1, q =
    // 0.5 and the colour (0.5, 1, 0).
    const float h = Mathf::Repeat(hue, 1.0F) * 6.0F;
    const float s = Mathf::Clamp01(saturation);
    const float v = Mathf::Clamp01(value);
    // Repeat can return its full length after rounding, which would make h equal 6; the remainder
    // brings that back to sector 0.
    const int sector = static_cast<int>(std::floor(h)) % 6;
    const float f = h - std::floor(h);
    const float p = v * (1.0F - s);
    const float q = v * (1.0F - s * f);
    const float t = v * (1.0F - s * (1.0F - f));
    switch (sector) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

void Color::RGBToHSV(const Color& color, float& hue, float& saturation, float& value) {
    const float maxC = std::max({color.r, color.g, color.b});
    const float minC = std::min({color.r, color.g, color.b});
    const float delta = maxC - minC;
    value = maxC;
    // Black has no maximum to divide by and is given saturation 0.
    saturation = maxC > 0.0F ? delta / maxC : 0.0F;
    // Greys have no hue; 0 is reported, and this also avoids dividing by a zero delta.
    if (delta <= 0.0F) {
        hue = 0.0F;
        return;
    }
    float h = 0.0F;
    // Exact comparison works because maxC is a copy of one of the components. The largest one
    // picks the base (red 0, green 2, blue 4) and the difference of the other two shifts it by at
    // most 1.
    if (maxC == color.r) {
        h = (color.g - color.b) / delta;
    } else if (maxC == color.g) {
        h = 2.0F + (color.b - color.r) / delta;
    } else {
        h = 4.0F + (color.r - color.g) / delta;
    }
    // The red case goes negative when blue exceeds green: magenta gives h = -1, and -1/6 wraps to
    // 5/6.
    hue = Mathf::Repeat(h / 6.0F, 1.0F);
}

}  // namespace velmora
