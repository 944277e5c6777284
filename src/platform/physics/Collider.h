// Colliders: the shapes of the physics world. A collider belongs to the nearest enabled Rigidbody
// on its object or an ancestor (several colliders make one compound body); without one it is
// static. A trigger reports overlaps instead of colliding. The Transform's scale applies to the
// shape: boxes scale per axis, spheres by the largest axis, capsules along their axis and by the
// larger of the other two for the radius, meshes per vertex. Which body a collider belongs to is
// found when it or a Rigidbody is enabled; moving its object under another parent afterwards does
// not change it until the collider is enabled again.
//
// Sections: Collider, BoxCollider, SphereCollider, CapsuleCollider, CollisionMesh, MeshCollider.
#pragma once

#include <cstdint>  // std::uint32_t
#include <memory>   // std::shared_ptr
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace velmora {

class Rigidbody;

namespace detail {
class PhysicsWorld;
struct ColliderProxy;
struct ShapeRequest;
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Collider
// ---------------------------------------------------------------------------------------------

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // The Rigidbody this collider moves with, or nullptr when it is static or not enabled.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    // Tells the world that the shape's parameters changed.
    void ShapeChanged();

private:
    friend class detail::PhysicsWorld;

    virtual void DescribeShape(detail::ShapeRequest& request) const = 0;
    void Unregister();

    std::shared_ptr<detail::PhysicsWorld> world_;
    detail::ColliderProxy* proxy_ = nullptr;
    bool isTrigger_ = false;
};

// ---------------------------------------------------------------------------------------------
// BoxCollider
// ---------------------------------------------------------------------------------------------

class BoxCollider final : public Collider {
public:
    // In the object's local space, before its scale.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    // Full extents; default 1 x 1 x 1.
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);

private:
    void DescribeShape(detail::ShapeRequest& request) const override;

    Vector3 center_;
    Vector3 size_ = Vector3::One;
};

// ---------------------------------------------------------------------------------------------
// SphereCollider
// ---------------------------------------------------------------------------------------------

class SphereCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    // Default 0.5.
    float radius() const { return radius_; }
    void SetRadius(float radius);

private:
    void DescribeShape(detail::ShapeRequest& request) const override;

    Vector3 center_;
    float radius_ = 0.5F;
};

// ---------------------------------------------------------------------------------------------
// CapsuleCollider
// ---------------------------------------------------------------------------------------------

class CapsuleCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    // Default 0.5.
    float radius() const { return radius_; }
    void SetRadius(float radius);
    // End to end, caps included; default 2. Below twice the radius the capsule is a sphere.
    float height() const { return height_; }
    void SetHeight(float height);
    // The local axis it lies along: 0 X, 1 Y (default), 2 Z. Other values count as Y.
    int direction() const { return direction_; }
    void SetDirection(int direction);

private:
    void DescribeShape(detail::ShapeRequest& request) const override;

    Vector3 center_;
    float radius_ = 0.5F;
    float height_ = 2.0F;
    int direction_ = 1;
};

// ---------------------------------------------------------------------------------------------
// CollisionMesh
// ---------------------------------------------------------------------------------------------

// The geometry a MeshCollider is made of: vertex positions in the object's local space and three
// indices per triangle.
struct CollisionMesh {
    std::vector<Vector3> positions;
    std::vector<std::uint32_t> indices;
};

// ---------------------------------------------------------------------------------------------
// MeshCollider
// ---------------------------------------------------------------------------------------------

// A triangle mesh, or its convex hull when `convex`. On a Rigidbody it is always the convex hull.
// A mesh with no triangles, a partial triangle or an index out of range makes no shape (logged).
class MeshCollider final : public Collider {
public:
    const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

private:
    void DescribeShape(detail::ShapeRequest& request) const override;

    std::shared_ptr<const CollisionMesh> mesh_;
    bool convex_ = false;
};

}  // namespace velmora
