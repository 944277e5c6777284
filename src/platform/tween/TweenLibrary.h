// TweenLibrary: creates tweens of values reached through getter and setter functions (float,
// Vector2, Vector3, Quaternion along the sphere, Color), shortcuts for transforms, and the
// operations on every tween at once. One frame hook of the current runtime, in
// FramePhase::Tweens, advances all tweens in creation order; the library attaches to the runtime
// on first use and drops every tween when that runtime goes away. Without a runtime, creating a
// tween logs a warning and returns an empty handle.
#pragma once

#include <cstddef>     // std::size_t
#include <functional>  // std::function

#include "platform/runtime/Math.h"
#include "platform/tween/Tween.h"

namespace velmora {

class Transform;

enum class RotateMode {
    // The shortest way to the end orientation (spherical interpolation).
    Fast,
    // Interpolates the Euler angles from the current ones (as the transform reports them, each
    // in [0, 360)), so the turn is as long as asked: from 0, 720 degrees is two full turns.
    FastBeyond360,
};

class TweenLibrary {
public:
    // Tweens from the getter's value (read when the tween starts) to `endValue`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter,
                    float endValue, float durationSeconds);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                    Vector2 endValue, float durationSeconds);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                    Vector3 endValue, float durationSeconds);
    static Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                    Quaternion endValue, float durationSeconds);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter,
                    Color endValue, float durationSeconds);

    // Transform shortcuts; each tween has the transform as its target.
    static Tween Move(Transform& transform, Vector3 to, float durationSeconds);
    static Tween MoveLocal(Transform& transform, Vector3 to, float durationSeconds);
    // The local scale.
    static Tween Scale(Transform& transform, Vector3 to, float durationSeconds);
    static Tween Scale(Transform& transform, float to, float durationSeconds);
    // The world rotation, to the Euler angles `eulerTo` (degrees).
    static Tween Rotate(Transform& transform, Vector3 eulerTo, float durationSeconds,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& transform, Vector3 eulerTo, float durationSeconds,
                             RotateMode mode = RotateMode::Fast);

    // Kills every tween (see Tween::Kill); returns how many were alive.
    static std::size_t KillAll(bool complete = false);
    // Kills the tweens whose target is `target`; returns how many.
    static std::size_t Kill(const TweenTarget& target, bool complete = false);
    // Tweens neither completed nor killed.
    static std::size_t ActiveCount();
};

}  // namespace velmora
