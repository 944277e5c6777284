// Colliders: registration with the runtime's world while enabled, and the shape each kind asks
// for. Every change of a parameter is applied to the world before its next step or query.
#include "platform/physics/Collider.h"

#include <utility>  // std::move

#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/physics/detail/Shapes.h"
#include "platform/runtime/Log.h"

namespace velmora {

// --- Collider --------------------------------------------------------------------------------

Collider::~Collider() {
    // Covers a collider destroyed while still registered. After OnDisable the proxy is already
    // null and there is nothing left to remove.
    Unregister();
}

void Collider::OnEnable() {
    world_ = detail::PhysicsWorld::Acquire(true);
    // The collider stays enabled but with a null proxy, so its later calls touch no world.
    if (!world_) {
        Log::Error("[Collider] no runtime is alive: \"" + gameObject().name + "\" has no physics");
        return;
    }
    // A non-null proxy_ marks the collider as registered and implies a non-null world_, which is
    // why the other methods test proxy_ alone.
    proxy_ = world_->AddCollider(*this);
}

void Collider::OnDisable() {
    Unregister();
}

// Can run twice without harm. The proxy is removed before world_ is released, because the removal
// needs the world and this may be the last reference to it.
void Collider::Unregister() {
    if (proxy_ != nullptr) {
        world_->RemoveCollider(*proxy_);
        proxy_ = nullptr;
    }
    world_.reset();
}

void Collider::SetIsTrigger(bool trigger) {
    // DescribeShape does not carry the trigger flag, yet a change is announced the same way as a
    // new shape. Setting the current value again costs the world nothing.
    if (trigger != isTrigger_) {
        isTrigger_ = trigger;
        ShapeChanged();
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    if (proxy_ == nullptr) {
        return nullptr;
    }
    // Pending changes are applied first, so the owner is read from an up-to-date world.
    world_->Flush();
    return proxy_->owner != nullptr ? proxy_->owner->component : nullptr;
}

// While unregistered, the new value simply waits in its field.
void Collider::ShapeChanged() {
    if (proxy_ != nullptr) {
        world_->ColliderChanged(*proxy_);
    }
}

// --- BoxCollider -----------------------------------------------------------------------------

void BoxCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = size;
    ShapeChanged();
}

// Sizes go out unscaled: a 1 x 1 x 1 box on an object scaled by 2 still asks for 1 x 1 x 1.
void BoxCollider::DescribeShape(detail::ShapeRequest& request) const {
    request.kind = detail::ShapeRequest::Kind::Box;
    request.center = center_;
    request.size = size_;
}

// --- SphereCollider --------------------------------------------------------------------------

void SphereCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void SphereCollider::DescribeShape(detail::ShapeRequest& request) const {
    request.kind = detail::ShapeRequest::Kind::Sphere;
    request.center = center_;
    request.radius = radius_;
}

// --- CapsuleCollider -------------------------------------------------------------------------

void CapsuleCollider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    direction_ = direction;
    ShapeChanged();
}

// The height includes both caps: with the defaults, the straight part is 2 - 2 * 0.5 = 1.
void CapsuleCollider::DescribeShape(detail::ShapeRequest& request) const {
    request.kind = detail::ShapeRequest::Kind::Capsule;
    request.center = center_;
    request.radius = radius_;
    request.height = height_;
    request.direction = direction_;
}

// --- MeshCollider ----------------------------------------------------------------------------

void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    // Takes over the caller's reference. A null mesh is stored and passed on like any other.
    mesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}

void MeshCollider::DescribeShape(detail::ShapeRequest& request) const {
    request.kind = detail::ShapeRequest::Kind::Mesh;
    request.mesh = mesh_;
    request.convex = convex_;
}

}  // namespace velmora
