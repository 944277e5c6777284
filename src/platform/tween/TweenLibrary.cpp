// The tween library's value channels (how each kind of value is offset and interpolated), the
// creation functions, the transform shortcuts and the operations on every tween.
#include "platform/tween/TweenLibrary.h"

#include <cmath>    // std::acos, std::sin
#include <memory>   // std::make_unique
#include <utility>  // std::move

#include "platform/runtime/Transform.h"
#include "platform/tween/detail/TweenWorld.h"

namespace velmora {

namespace {

// Unclamped, so that back and elastic curves carry the value past its ends.
template <typename T>
T Interpolate(const T& from, const T& to, float k) {
    // With from 10 and to 20, k = 0.5 gives 15 and an overshooting k = 1.1 gives 21.
    return from + (to - from) * k;
}

// Spherical along the shorter arc, unclamped so that overshooting eases carry past the ends.
template <>
Quaternion Interpolate(const Quaternion& from, const Quaternion& to, float k) {
    return Quaternion::SlerpUnclamped(from, to, k);
}

// The plain sum serves numbers, vectors and colors; rotations need the specialization below, since
// they combine by multiplication.
template <typename T>
T Offset(const T& base, const T& offset) {
    return base + offset;
}

// A relative rotation turns further from the current one, about the object's own axes.
template <>
Quaternion Offset(const Quaternion& base, const Quaternion& offset) {
    return base * offset;
}

// Hides the value type behind TweenChannel, so the pass can drive floats, vectors, rotations and
// colors alike. Read has to come before Apply, because until then both ends hold default values.
template <typename T>
class ValueChannel final : public detail::TweenChannel {
public:
    ValueChannel(std::function<T()> getter, std::function<void(T)> setter, T value)
        : getter_(std::move(getter)), setter_(std::move(setter)), value_(value) {}

    // Settles both ends from one reading of the property. With a current value of 5 and a given
    // value of 3, a plain tween runs 5 to 3, a relative one 5 to 8, a From tween 3 to 5, and a
    // relative From tween 8 to 5.
    void Read(bool from, bool relative) override {
        // Calling an empty std::function throws, so a tween without a getter starts from the
        // default value instead.
        const T current = getter_ ? getter_() : T{};
        const T given = relative ? Offset(current, value_) : value_;
        start_ = from ? given : current;
        end_ = from ? current : given;
    }

    // An empty setter makes this a no-op; the tween still keeps time and fires its callbacks.
    void Apply(float k) override {
        if (setter_) {
            setter_(Interpolate(start_, end_, k));
        }
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T value_;
    T start_{};
    T end_{};
};

// T is deduced from the std::function types, which the To overloads have already made exact. The
// channel owns both functions, and the record owns the channel, so whatever they capture lives
// until the record is cleared.
template <typename T>
Tween Make(std::function<T()> getter, std::function<void(T)> setter, T endValue,
           float durationSeconds) {
    return detail::TweenWorld::Add(
        std::make_unique<ValueChannel<T>>(std::move(getter), std::move(setter), endValue),
        durationSeconds);
}

}  // namespace

Tween TweenLibrary::To(std::function<float()> getter, std::function<void(float)> setter,
                       float endValue, float durationSeconds) {
    return Make(std::move(getter), std::move(setter), endValue, durationSeconds);
}

Tween TweenLibrary::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                       Vector2 endValue, float durationSeconds) {
    return Make(std::move(getter), std::move(setter), endValue, durationSeconds);
}

Tween TweenLibrary::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       Vector3 endValue, float durationSeconds) {
    return Make(std::move(getter), std::move(setter), endValue, durationSeconds);
}

Tween TweenLibrary::To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                       Quaternion endValue, float durationSeconds) {
    return Make(std::move(getter), std::move(setter), endValue, durationSeconds);
}

Tween TweenLibrary::To(std::function<Color()> getter, std::function<void(Color)> setter,
                       Color endValue, float durationSeconds) {
    return Make(std::move(getter), std::move(setter), endValue, durationSeconds);
}

// The lambdas hold a plain pointer, which does not keep the transform alive. SetTarget ties the
// tween to the transform, and the pass tests that target before it steps the tween, so the link
// must stay with any shortcut written this way.
Tween TweenLibrary::Move(Transform& transform, Vector3 to, float durationSeconds) {
    Transform* t = &transform;
    return To([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, to,
              durationSeconds)
        .SetTarget(transform);
}

// Same pattern as Move, but it reads and writes the position relative to the parent, so the tween
// follows a parent that moves meanwhile.
Tween TweenLibrary::MoveLocal(Transform& transform, Vector3 to, float durationSeconds) {
    Transform* t = &transform;
    return To([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to,
              durationSeconds)
        .SetTarget(transform);
}

Tween TweenLibrary::Scale(Transform& transform, Vector3 to, float durationSeconds) {
    Transform* t = &transform;
    return To([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to,
              durationSeconds)
        .SetTarget(transform);
}

// Spreads one factor over the three axes. A transform with unequal scales therefore ends uniform,
// each axis moving from its own current value.
Tween TweenLibrary::Scale(Transform& transform, float to, float durationSeconds) {
    return Scale(transform, Vector3{to, to, to}, durationSeconds);
}

Tween TweenLibrary::Rotate(Transform& transform, Vector3 eulerTo, float durationSeconds,
                           RotateMode mode) {
    Transform* t = &transform;
    // This branch tweens the three angles as a vector and rebuilds a rotation from them at every
    // step. From y = 350 to y = 10 it turns 340 degrees backwards, where the quaternion branch
    // turns 20 degrees forwards.
    if (mode == RotateMode::FastBeyond360) {
        return To([t] { return t->eulerAngles(); },
                  [t](Vector3 v) { t->SetRotation(Quaternion::Euler(v)); }, eulerTo,
                  durationSeconds)
            .SetTarget(transform);
    }
    // Converting the goal to a quaternion loses whole turns, so 720 degrees asks for no turn at
    // all here. With SetRelative, this branch multiplies rotations, while the Euler branch adds
    // angles axis by axis.
    return To([t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); },
              Quaternion::Euler(eulerTo), durationSeconds)
        .SetTarget(transform);
}

// Makes the same choice between angles and quaternions as Rotate, on the rotation relative to the
// parent.
Tween TweenLibrary::LocalRotate(Transform& transform, Vector3 eulerTo, float durationSeconds,
                                RotateMode mode) {
    Transform* t = &transform;
    if (mode == RotateMode::FastBeyond360) {
        return To([t] { return t->localEulerAngles(); },
                  [t](Vector3 v) { t->SetLocalRotation(Quaternion::Euler(v)); }, eulerTo,
                  durationSeconds)
            .SetTarget(transform);
    }
    return To([t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); },
              Quaternion::Euler(eulerTo), durationSeconds)
        .SetTarget(transform);
}

// Looks the world up without creating one, so a call before the first tween, or after the runtime
// has gone, returns 0 and attaches nothing.
std::size_t TweenLibrary::KillAll(bool complete) {
    detail::TweenWorld* world = detail::TweenWorld::Get(false);
    return world != nullptr ? world->KillAll(complete) : 0;
}

// Matches by the target's address. An empty target has a null key and kills nothing, rather than
// every tween without a target.
std::size_t TweenLibrary::Kill(const TweenTarget& target, bool complete) {
    detail::TweenWorld* world = detail::TweenWorld::Get(false);
    return world != nullptr ? world->KillTarget(target.key(), complete) : 0;
}

// The world keeps this count up to date as tweens are added and dropped, so nothing is walked.
// Paused and delayed tweens are included.
std::size_t TweenLibrary::ActiveCount() {
    const detail::TweenWorld* world = detail::TweenWorld::Get(false);
    return world != nullptr ? world->liveCount() : 0;
}

}  // namespace velmora
