// Internal: conversions between the runtime's math types and Bullet's, and the Bullet shapes
// built from a collider's description at a given scale.
#pragma once

#include <btBulletCollisionCommon.h>  // btCollisionShape, btTransform, btTriangleIndexVertexArray

#include <memory>  // std::unique_ptr, std::shared_ptr
#include <string_view>

#include "platform/physics/Collider.h"
#include "platform/runtime/Math.h"

namespace velmora::detail {

inline btVector3 ToBullet(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline Vector3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBullet(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// What a collider asks for, in its object's local space before scale.
struct ShapeRequest {
    enum class Kind { Box, Sphere, Capsule, Mesh };

    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size = Vector3::One;
    float radius = 0.5F;
    float height = 2.0F;
    int direction = 1;
    std::shared_ptr<const CollisionMesh> mesh;
    bool convex = false;
};

// A built shape and what it needs alive; members are destroyed from the last up, users first.
struct BuiltShape {
    std::shared_ptr<const CollisionMesh> mesh;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btCollisionShape> inner;
    // The shape placed in the world; nullptr when the description makes none.
    std::unique_ptr<btCollisionShape> shape;
    // Of the scaled shape, for the automatic centre of mass.
    float volume = 0.0F;
};

// Builds the shape at `scale` (absolute values are used). `forceConvex` turns a triangle mesh into
// its hull. A failure is logged with `ownerName` and yields no shape.
BuiltShape BuildShape(const ShapeRequest& request, const Vector3& scale, bool forceConvex,
                      std::string_view ownerName);

}  // namespace velmora::detail
