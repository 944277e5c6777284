// Ref<T>: a non-owning reference to a GameObject, a Component (of any type) or a Transform that
// reads empty once its target has been destroyed, instead of dangling. Copyable and comparable;
// reading it is one shared-flag check.
//
//     Ref<Rigidbody> body = gameObject().GetComponent<Rigidbody>();
//     if (body) { body->AddForce(...); }
#pragma once

#include <concepts>  // std::convertible_to
#include <cstddef>   // std::nullptr_t
#include <memory>    // std::shared_ptr

#include "platform/runtime/Object.h"

namespace velmora {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a pointer
    Ref(T& target)          // NOLINT(google-explicit-constructor)
        : target_(&target), liveness_(target.LivenessBlock()) {}
    Ref(T* target)  // NOLINT(google-explicit-constructor)
        : target_(target), liveness_(target != nullptr ? target->LivenessBlock() : nullptr) {}
    template <typename U>
    requires std::convertible_to<U*, T*> Ref(
        const Ref<U>& other)  // NOLINT(google-explicit-constructor)
        : target_(other.target_), liveness_(other.liveness_) {}

    // The target, or nullptr when it was never set or has been destroyed.
    T* get() const { return liveness_ != nullptr && liveness_->alive ? target_ : nullptr; }
    // Dereferencing an empty reference is a programmer error: it is logged (and asserts in debug
    // builds) at the place it happens instead of silently reading null; check with `if (ref)`.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }

    void Reset() {
        target_ = nullptr;
        liveness_.reset();
    }

    // A destroyed target counts as none: it equals nullptr and every other empty Ref.
    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    template <typename>
    friend class Ref;

    T* Checked() const {
        T* target = get();
        if (target == nullptr) {
            detail::ReportEmptyDereference(target_ != nullptr);
        }
        return target;
    }

    T* target_ = nullptr;
    std::shared_ptr<const detail::Liveness> liveness_;
};

}  // namespace velmora
