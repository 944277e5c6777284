// Procedural meshes for everything the game builds by code: boxes, bevelled boxes, cylinders,
// extruded outlines (car bodies), subdivided planes, painted lines and ground decals. Closed
// shapes are centred on the origin and wound counter-clockwise seen from outside.
#pragma once

#include <vector>

#include "platform/render/Mesh.h"

namespace velmora {

class MeshBuilder {
public:
    enum class Axis { X, Y, Z };

    static Mesh Box(const Vector3& size);
    // A box whose edges and corners are rounded with `radius` (at most half the smallest side),
    // each bevel made of `bevelSegments` steps.
    static Mesh RoundedBox(const Vector3& size, float radius, int bevelSegments = 3);
    // Upright along Y, `segments` around (at least 3), with or without its two caps.
    static Mesh Cylinder(float radius, float height, int segments = 24, bool caps = true);
    // A simple polygon in 2D extruded by `depth` along `axis`, centred on it. The outline's
    // (x, y) map to (X, Y) for Z, to (Z, Y) for X and to (X, Z) for Y; either winding is accepted.
    static Mesh ExtrudedProfile(const std::vector<Vector2>& outline, float depth,
                                Axis axis = Axis::Z);
    // A flat plane in XZ facing +Y, with that many cells along X and Z.
    static Mesh Plane(const Vector2& size, int cellsX = 1, int cellsZ = 1);
    // A flat ribbon facing +Y along the points (in XZ; heights kept), lifted by `heightOffset`.
    // u runs across the ribbon, v along it in units of its width, so dashes tile.
    static Mesh LineStrip(const std::vector<Vector3>& points, float width, bool closed = false,
                          float heightOffset = 0.01f);
    // A quad on the ground at `center`, turned by `yawRadians` about Y and lifted by
    // `heightOffset` so it does not fight with the ground's depth.
    static Mesh Decal(const Vector3& center, const Vector2& size, float yawRadians = 0.0f,
                      float heightOffset = 0.01f);
};

}  // namespace velmora
