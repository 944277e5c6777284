// CPU meshes: positions, normals, texture coordinates, optional vertex colours and 32-bit
// triangle indices (counter-clockwise seen from the front), with their bounds.
#pragma once

#include <cstdint>  // std::uint32_t
#include <vector>

#include "platform/runtime/Math.h"

namespace velmora {

struct Bounds {
    Vector3 min;
    Vector3 max;

    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
    // The axis-aligned box around this one after a transform.
    Bounds Transformed(const Matrix4x4& transform) const;
};

struct Mesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    // Empty, or one per vertex.
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    Bounds bounds;

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    void RecalculateBounds();
    // Adds another mesh's vertices and triangles, moved by `transform` (normals follow it).
    void Append(const Mesh& other, const Matrix4x4& transform = Matrix4x4::Identity);
    // Normals, uvs and colours agree with the positions in count, every index is in range.
    bool IsValid() const;
    // Whether the triangles enclose a volume with one winding: every edge, between vertices
    // welded by position, is met once each way. Only then do its back faces hide nothing.
    bool IsClosed() const;
};

}  // namespace velmora
