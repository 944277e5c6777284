// Transform: hierarchy queries, local and world pose with the cached world matrix, and moving.
#include "platform/runtime/Transform.h"

#include <algorithm>  // std::find

#include "platform/runtime/GameObject.h"
#include "platform/runtime/detail/Lifecycle.h"

namespace velmora {

// A transform has no liveness block of its own. It hands out its game object's, so a transform
// counts as alive exactly as long as its object does.
const std::shared_ptr<detail::Liveness>& Transform::LivenessBlock() const {
    return owner_->LivenessBlock();
}

// --- Hierarchy -----------------------------------------------------------------------------

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    const Transform* before = parent_;
    detail::Lifecycle::SetParent(*this, parent, worldPositionStays);
    if (parent_ != before) {
        owner_->TouchHierarchy();
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    bool matchedAny = false;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "Body//Front" and "/Body/Front/" are walked just like
        // "Body/Front".
        if (part.empty()) {
            continue;
        }
        const Transform* next = nullptr;
        // The first child of that name in sibling order wins, and the search does not back up:
        // with two children "Body" of which only the second has a "Front", "Body/Front" yields
        // nullptr.
        for (const Transform* child : at->children_) {
            if (child->gameObject().name == part) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
        matchedAny = true;
    }
    // A path without a single name ("" or "/") yields nullptr, not this transform.
    return matchedAny ? const_cast<Transform*>(at) : nullptr;
}

Transform& Transform::root() {
    Transform* at = this;
    while (at->parent_ != nullptr) {
        at = at->parent_;
    }
    return *at;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so a transform counts as a child of itself.
    // Lifecycle::SetParent relies on this to refuse a transform as its own parent.
    for (const Transform* at = this; at != nullptr; at = at->parent_) {
        if (at == &ancestor) {
            return true;
        }
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    return detail::Lifecycle::GetSiblingIndex(*this);
}

void Transform::SetSiblingIndex(int index) {
    detail::Lifecycle::SetSiblingIndex(*this, index);
}

void Transform::SetAsLastSibling() {
    // Larger than a real sibling count; Lifecycle::SetSiblingIndex clamps it to the end of the
    // list.
    SetSiblingIndex(1 << 30);
}

// --- Pose ----------------------------------------------------------------------------------

void Transform::MarkDirty() {
    // A dirty transform's descendants are dirty already, and all of them were counted and told
    // when they turned dirty: nobody has read their pose since.
    if (dirty_) {
        return;
    }
    dirty_ = true;
    ++changeCount_;
    for (TransformChangeListener* listener : listeners_) {
        listener->OnTransformChanged(*this);
    }
    for (Transform* child : children_) {
        child->MarkDirty();
    }
}

void Transform::AddChangeListener(TransformChangeListener& listener) const {
    // Read now, so that the next change is told.
    UpdateWorld();
    listeners_.push_back(&listener);
}

void Transform::RemoveChangeListener(TransformChangeListener& listener) const {
    const auto found = std::find(listeners_.begin(), listeners_.end(), &listener);
    if (found != listeners_.end()) {
        listeners_.erase(found);
    }
}

void Transform::UpdateWorld() const {
    if (!dirty_) {
        return;
    }
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_ != nullptr) {
        parent_->UpdateWorld();
        world_ = parent_->world_ * local;
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
    } else {
        world_ = local;
        worldRotation_ = localRotation_.Normalized();
    }
    dirty_ = false;
    inverseDirty_ = true;
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation_ = rotation.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    localPosition_ = position;
    localRotation_ = rotation.Normalized();
    MarkDirty();
}

Vector3 Transform::position() const {
    return localToWorldMatrix().GetPosition();
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    // Multiplied component by component up to the root on every call, without the cache: local (1,
    // 3, 1) under a parent of (2, 2, 2) gives (2, 6, 2).
    return parent_ != nullptr ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(const Vector3& position) {
    // The stored value is relative to the parent, so the parent's scale counts too: world x = 14
    // under an unrotated parent at x = 10 with scale 2 becomes local x = 2.
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent * local, hence local is the inverse of the parent's rotation times
    // the world one.
    SetLocalRotation(parent_ != nullptr ? Quaternion::Inverse(parent_->rotation()) * rotation
                                        : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    // Both calls convert through the parent alone, so neither result depends on the other.
    SetPosition(position);
    SetRotation(rotation);
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    UpdateWorld();
    if (inverseDirty_) {
        worldInverse_ = world_.Inverse();
        inverseDirty_ = false;
    }
    return worldInverse_;
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return localToWorldMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return worldToLocalMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    return localToWorldMatrix().MultiplyVector(vector);
}

// --- Moving --------------------------------------------------------------------------------

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    // In Self space the translation is rotated but not scaled, so a length of 1 moves one world
    // unit whatever the scale of the transform.
    SetPosition(position() +
                (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // The turn on the right side is applied in the transform's own axes; on the left side, as
        // below, in the world's axes.
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    // The offset from the pivot is turned and added back: position (3, 0, 0) turned 180 degrees
    // about the up axis through (1, 0, 0) has offset 2, which becomes -2, and lands at (-1, 0, 0).
    SetPosition(point + turn * (position() - point));
    SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 direction = worldPosition - position();
    // A squared length below 1e-12 is a distance below 1e-6: there is no usable direction, so the
    // rotation stays as it is.
    if (direction.SqrLength() < 1e-12F) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

}  // namespace velmora
