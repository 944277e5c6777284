// Tween: a cheap handle to one running interpolation of the tween library. It reads "not alive"
// once its tween has completed or been killed, and every call on a dead handle does nothing, so
// code may keep handles around without checking them. Settings chain:
//
//     fadeTween = TweenLibrary::To(getAlpha, setAlpha, 1.0F, 0.6F)
//                     .SetEase(Ease::InOutCubic).SetUpdate(true).OnComplete([this] { Shown(); });
//
// Lifecycle of one tween, advanced once a frame in FramePhase::Tweens:
//   created   -> the first pass after creation registers it (a From tween jumps to its start
//                value here and holds it through the delay); tweens created during a pass wait
//                for the next one;
//   delaying  -> time (scaled, or real with SetUpdate(true)) counts against the delay;
//   started   -> the pass that ends the delay fires OnStart, reads the start value (unless From
//                read it), and applies the start value, so the first shown value is the start;
//   playing   -> each pass adds the frame's time, applies the eased value and fires OnUpdate;
//   completed -> after the last loop: end value, OnUpdate, OnComplete, then dead.
// Kill stops at once at any step. A tween with a target dies silently, with no further setter
// call or callback, once that object, component or transform is destroyed.
#pragma once

#include <concepts>    // std::convertible_to
#include <cstdint>     // std::uint32_t, std::uint64_t
#include <functional>  // std::function
#include <variant>     // std::variant, std::monostate

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Transform.h"
#include "platform/tween/Ease.h"

namespace velmora {

namespace detail {
class TweenWorld;
}  // namespace detail

enum class LoopType {
    // Every loop plays from the start value to the end value.
    Restart,
    // Loops alternate forwards and backwards.
    Yoyo,
};

// What a tween belongs to: a game object, a component or a transform, or nothing. Compared by
// identity, so TweenLibrary::Kill(transform) finds the tweens set up with that transform.
class TweenTarget {
public:
    TweenTarget() = default;
    TweenTarget(GameObject& object)  // NOLINT(google-explicit-constructor): reads like a Ref
        : ref_(Ref<GameObject>(object)), key_(&object) {}
    TweenTarget(Transform& transform)  // NOLINT(google-explicit-constructor)
        : ref_(Ref<Transform>(transform)), key_(&transform) {}
    TweenTarget(Component& component)  // NOLINT(google-explicit-constructor)
        : ref_(Ref<Component>(component)), key_(&component) {}
    TweenTarget(const Ref<GameObject>& object)  // NOLINT(google-explicit-constructor)
        : ref_(object), key_(object.get()) {}
    TweenTarget(const Ref<Transform>& transform)  // NOLINT(google-explicit-constructor)
        : ref_(transform), key_(transform.get()) {}
    template <typename U>
    requires std::convertible_to<U*, Component*> TweenTarget(
        const Ref<U>& component)  // NOLINT(google-explicit-constructor)
        : ref_(Ref<Component>(component)), key_(static_cast<Component*>(component.get())) {}

    bool empty() const { return key_ == nullptr; }
    // False once the target has been destroyed; true for an empty target.
    bool alive() const;
    // The target's address, kept after its destruction so a dead target is still recognised.
    const void* key() const { return key_; }

private:
    std::variant<std::monostate, Ref<GameObject>, Ref<Transform>, Ref<Component>> ref_;
    const void* key_ = nullptr;
};

class Tween {
public:
    // An empty handle: never alive.
    Tween() = default;

    // --- Settings (read when the tween starts; set them as it is created) ---
    // Linear unless set.
    Tween SetEase(Ease ease) const;
    Tween SetDelay(float delaySeconds) const;
    // True: advance by real (unscaled) time, so the tween plays while the time scale is 0.
    Tween SetUpdate(bool unscaledTime) const;
    // `loops` plays (-1: forever; 0 counts as 1).
    Tween SetLoops(int loops, LoopType loopType = LoopType::Restart) const;
    Tween SetTarget(TweenTarget target) const;
    // Plays from the given end value back to the value the property has when the tween is
    // registered (at the first pass after creation).
    Tween From() const;
    // The end value (the start value with From) is an offset from the property's value.
    Tween SetRelative(bool relative = true) const;

    // --- Callbacks (each replaces the one before) ---
    // Once, when the delay is over, before the start value is read: a callback that puts the
    // property somewhere makes the tween begin there.
    Tween OnStart(std::function<void()> callback) const;
    // After every applied value, the start and the end included.
    Tween OnUpdate(std::function<void()> callback) const;
    // Once, after the end value of the last loop.
    Tween OnComplete(std::function<void()> callback) const;

    // --- Control ---
    // Stops at once. With `complete`, first jumps to the end value and fires OnComplete (once,
    // even when called from OnComplete itself); without, OnComplete never fires.
    void Kill(bool complete = false) const;
    // Jumps to the final value (the start value after an even number of yoyo loops; with
    // infinite loops, the end of the loop under way), fires OnUpdate and OnComplete, and ends.
    void Complete() const;
    void Pause() const;
    void Play() const;

    // --- State ---
    // Not yet completed nor killed.
    bool IsActive() const;
    // Active and not paused; true during the delay too.
    bool IsPlaying() const;
    // Seconds played after the delay, every loop counted; 0 for a dead handle.
    float Elapsed() const;
    float Duration() const;

    friend bool operator==(const Tween& a, const Tween& b) = default;

private:
    friend class detail::TweenWorld;
    Tween(std::uint32_t slot, std::uint64_t id) : slot_(slot), id_(id) {}

    std::uint32_t slot_ = 0;
    std::uint64_t id_ = 0;
};

}  // namespace velmora
