// Transform: the place of a game object in its hierarchy (parent, ordered children) and its pose,
// local (position, rotation, scale relative to the parent) and world. World values (the matrix, its
// inverse, the rotation) are computed on demand and cached until a local value of this transform
// or of an ancestor changes; the same change bumps a counter and tells the listeners, so that what
// mirrors a pose (a static collider) costs nothing while it stays where it is.
#pragma once

#include <cstdint>  // std::uint64_t
#include <memory>   // std::shared_ptr
#include <string_view>
#include <vector>

#include "platform/runtime/Math.h"

namespace velmora {

class GameObject;

namespace detail {
struct Liveness;
struct Lifecycle;
}  // namespace detail

enum class Space { World, Self };

class Transform;

// Told when the world pose of a transform may have changed: a local value of it or of an
// ancestor, or its parent. Told once until the world pose is read again; a listener that reads it
// when told is told of every later change.
class TransformChangeListener {
public:
    virtual void OnTransformChanged(const Transform& transform) = 0;

protected:
    ~TransformChangeListener() = default;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // --- Hierarchy ---
    Transform* parent() const { return parent_; }
    // Moves this transform under `parent` (nullptr: a root of its scene), as the last child. With
    // `worldPositionStays` the world pose is kept, otherwise the local one. Refused (with an
    // error logged) when `parent` is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // nullptr when the index is out of range.
    Transform* GetChild(int index) const;
    // The descendant at a path of child names ("Wheel" or "Body/Wheels/Front"), each name a direct
    // child of the one before; inactive objects count. nullptr when there is none.
    Transform* Find(std::string_view path) const;
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;
    // Index among the siblings (the scene's roots for a root).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // --- Local pose ---
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(const Vector3& position);
    void SetLocalRotation(const Quaternion& rotation);
    void SetLocalScale(const Vector3& scale);
    void SetLocalEulerAngles(const Vector3& degrees) {
        SetLocalRotation(Quaternion::Euler(degrees));
    }
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // --- World pose ---
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    // The world scale as far as a scale vector can express it (exact without skew).
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 forward() const { return rotation() * Vector3::Forward; }
    Vector3 right() const { return rotation() * Vector3::Right; }
    Vector3 up() const { return rotation() * Vector3::Up; }

    const Matrix4x4& localToWorldMatrix() const;
    // Cached with the world matrix: children placed in world space read it every time.
    const Matrix4x4& worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Rotation only (length kept).
    Vector3 TransformDirection(const Vector3& direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    // Rotation and scale, no translation.
    Vector3 TransformVector(const Vector3& vector) const;

    // --- Change tracking ---
    // Differs from any value read before whenever the world pose may have changed since (a local
    // value of this transform or of an ancestor, or a parent). One check and a read.
    std::uint64_t changeCount() const {
        UpdateWorld();
        return changeCount_;
    }
    // The listener must be removed before it goes or this transform does.
    void AddChangeListener(TransformChangeListener& listener) const;
    void RemoveChangeListener(TransformChangeListener& listener) const;

    // --- Moving ---
    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    // Turns the forward axis towards the target, keeping up as close to `worldUp` as possible.
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::Up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::Up) {
        LookAt(target.position(), worldUp);
    }

private:
    template <typename>
    friend class Ref;
    friend struct detail::Lifecycle;

    const std::shared_ptr<detail::Liveness>& LivenessBlock() const;
    void MarkDirty();
    void UpdateWorld() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One;

    mutable Matrix4x4 world_;
    mutable Quaternion worldRotation_;
    mutable Matrix4x4 worldInverse_;
    mutable bool dirty_ = true;
    mutable bool inverseDirty_ = true;
    std::uint64_t changeCount_ = 0;
    mutable std::vector<TransformChangeListener*> listeners_;
};

}  // namespace velmora
