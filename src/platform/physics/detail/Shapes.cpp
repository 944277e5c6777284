// Builds Bullet shapes from collider descriptions: boxes, spheres, capsules along any axis, convex
// hulls and static triangle meshes, with the Transform's scale baked in.
#include "platform/physics/detail/Shapes.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>  // std::max
#include <cmath>      // std::abs, std::isfinite
#include <string>

#include "platform/runtime/Log.h"

namespace velmora::detail {

namespace {

// Below this a dimension counts as this, so that Bullet never gets an empty shape.
constexpr float MinExtent = 1e-4F;
// Hulls grow by their margin; a small one keeps them close to the mesh.
constexpr float HullMargin = 0.01F;

// NaN and infinity become 0 and a negative value loses its sign, so a mirrored scale of -1 builds
// the same shape as 1. The result may still be 0; the callers raise it to MinExtent where Bullet
// needs a positive size.
float Finite(float value) {
    return std::isfinite(value) ? std::abs(value) : 0.0F;
}

Vector3 Finite(const Vector3& v) {
    return {Finite(v.x), Finite(v.y), Finite(v.z)};
}

// An axis other than 0 or 2 reads y, the same fallback the capsule case uses for its direction.
float Component(const Vector3& v, int axis) {
    return axis == 0 ? v.x : (axis == 2 ? v.z : v.y);
}

// Returns an empty string when the mesh can be built, otherwise the reason for the log. Bullet
// gets the raw arrays without a bounds check of its own, so an index past the end has to be caught
// here.
std::string MeshProblem(const CollisionMesh* mesh) {
    if (mesh == nullptr) {
        return "no mesh is set";
    }
    // 0 % 3 is 0, so an empty list needs its own test.
    if (mesh->indices.empty() || mesh->indices.size() % 3 != 0) {
        return "the index count " + std::to_string(mesh->indices.size()) +
               " is not a positive multiple of 3";
    }
    for (const std::uint32_t index : mesh->indices) {
        if (index >= mesh->positions.size()) {
            return "index " + std::to_string(index) + " is out of range of " +
                   std::to_string(mesh->positions.size()) + " positions";
        }
    }
    // Covers positions that no index refers to as well, so one unused NaN vertex also rejects the
    // mesh.
    for (const Vector3& p : mesh->positions) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            return "a position is not finite";
        }
    }
    return {};
}

// Walks the indices rather than the positions, so a vertex that no triangle uses can't widen the
// hull. A vertex shared by several triangles is added once for each use.
void BuildHull(BuiltShape& built, const CollisionMesh& mesh, const Vector3& scale) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const std::uint32_t index : mesh.indices) {
        // The false puts off the bounds update, which would otherwise run over the points again at
        // each addition; recalcLocalAabb does it once after the loop.
        hull->addPoint(ToBullet(Vector3::Scale(mesh.positions[index], scale)), false);
    }
    hull->recalcLocalAabb();
    hull->setMargin(HullMargin);
    btVector3 min;
    btVector3 max;
    hull->getAabb(btTransform::getIdentity(), min, max);
    const btVector3 extent = max - min;
    // The volume of the bounding box stands in for the hull's own, so it is an upper estimate: a
    // pyramid weighs in the centre of mass like the box around it.
    built.volume = extent.x() * extent.y() * extent.z();
    built.shape = std::move(hull);
}

// Each layer points into the one before it: the interface into the mesh arrays, the tree into the
// interface, the scaled shape into the tree. All four are therefore kept in the result, and the
// shared mesh must not change while the shape exists. The volume stays 0.
void BuildTriangleMesh(BuiltShape& built, const std::shared_ptr<const CollisionMesh>& mesh,
                       const Vector3& scale) {
    built.mesh = mesh;
    // Bullet reads the arrays in place and never writes a static mesh.
    auto* indices = reinterpret_cast<int*>(const_cast<std::uint32_t*>(mesh->indices.data()));
    auto* vertices = reinterpret_cast<btScalar*>(const_cast<Vector3*>(mesh->positions.data()));
    // Counts are in triangles and vertices, strides in bytes: 36 indices make 12 triangles, each 3
    // * sizeof(int) bytes after the last.
    built.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->indices.size() / 3), indices, static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh->positions.size()), vertices, static_cast<int>(sizeof(Vector3)));
    // The tree is built over the unscaled mesh, with quantized bounds to save memory; scale comes
    // only from the wrapper below.
    auto bvh = std::make_unique<btBvhTriangleMeshShape>(built.meshInterface.get(), true);
    built.shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), ToBullet(scale));
    // Moving the pointer leaves the tree at the same address, so the wrapper's reference to it
    // stays valid.
    built.inner = std::move(bvh);
}

}  // namespace

// The scale is cleaned once here, then each case applies its own minimum size. The request's
// centre is not applied, so the caller has to place the shape. Callers must also expect a null
// shape, which a rejected mesh gives.
BuiltShape BuildShape(const ShapeRequest& request, const Vector3& rawScale, bool forceConvex,
                      std::string_view ownerName) {
    // Both asserts guard the casts in BuildTriangleMesh; a Bullet built with double precision
    // scalars stops the compile here instead of misreading positions.
    static_assert(sizeof(Vector3) == 3 * sizeof(btScalar), "mesh positions are read in place");
    static_assert(sizeof(std::uint32_t) == sizeof(int), "mesh indices are read in place");
    const Vector3 scale = Finite(rawScale);
    BuiltShape built;
    switch (request.kind) {
        case ShapeRequest::Kind::Box: {
            // The minimum applies after scaling: size (2, 0, 1) at scale (1, 1, 3) gives (2,
            // 0.0001, 3). Bullet takes half of that, while the volume uses the full extents.
            const Vector3 extent = Vector3::Max(Vector3::Scale(Finite(request.size), scale),
                                                {MinExtent, MinExtent, MinExtent});
            built.shape = std::make_unique<btBoxShape>(ToBullet(extent * 0.5F));
            built.volume = extent.x * extent.y * extent.z;
            break;
        }
        case ShapeRequest::Kind::Sphere: {
            // A sphere can't stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
            // becomes 1.5.
            const float radius =
                std::max(Finite(request.radius) * std::max({scale.x, scale.y, scale.z}), MinExtent);
            built.shape = std::make_unique<btSphereShape>(radius);
            built.volume = 4.0F / 3.0F * Mathf::PI * radius * radius * radius;
            break;
        }
        case ShapeRequest::Kind::Capsule: {
            const int axis =
                request.direction == 0 || request.direction == 2 ? request.direction : 1;
            // The radius follows the larger of the two scales across the axis, and the height the
            // scale along it, so the capsule keeps round caps under uneven scale.
            const float radialScale = axis == 0   ? std::max(scale.y, scale.z)
                                      : axis == 2 ? std::max(scale.x, scale.y)
                                                  : std::max(scale.x, scale.z);
            // The radius has to be final before the cylinder is derived from it. Radius 0.5 and
            // height 2 leave a cylinder of 1; height 0.8 would leave -0.2, which becomes 0 and
            // makes a sphere of diameter 1.
            const float radius = std::max(Finite(request.radius) * radialScale, MinExtent);
            // Bullet's height is the distance between the two cap centres.
            const float cylinder =
                std::max(Finite(request.height) * Component(scale, axis) - 2.0F * radius, 0.0F);
            if (axis == 0) {
                built.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            } else if (axis == 2) {
                built.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            } else {
                built.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            }
            // Cylinder plus the two caps, which together form one sphere: radius 0.5 and cylinder
            // 1 give about 1.31.
            built.volume = Mathf::PI * radius * radius * (cylinder + 4.0F / 3.0F * radius);
            break;
        }
        case ShapeRequest::Kind::Mesh: {
            const std::string problem = MeshProblem(request.mesh.get());
            if (!problem.empty()) {
                Log::Error("MeshCollider | BuildShape | \"" + std::string(ownerName) +
                           "\": " + problem + "; the collider has no shape");
                return built;
            }
            // Here the minimum applies to the scale, not to the finished size: a mesh 10 units
            // deep at scale 0 ends up 0.001 deep.
            const Vector3 meshScale = Vector3::Max(scale, {MinExtent, MinExtent, MinExtent});
            if (request.convex || forceConvex) {
                BuildHull(built, *request.mesh, meshScale);
            } else {
                BuildTriangleMesh(built, request.mesh, meshScale);
            }
            break;
        }
    }
    return built;
}

}  // namespace velmora::detail
