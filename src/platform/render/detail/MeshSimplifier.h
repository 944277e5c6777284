// Internal: a cheaper copy of a heavy mesh for drawing it far away. Vertices are clustered on a
// grid over the mesh's bounds, apart by the way they face (so the sides of a box stay flat and
// sharp), each cluster becomes one vertex at its members' mean, and triangles that collapse are
// dropped.
#pragma once

#include <optional>

#include "platform/render/Mesh.h"

namespace velmora::detail {

struct SimplifyDefinition {
    // Grid cells along the mesh's longest side.
    int cellsAcross = 12;
    // A copy that keeps more than this share of the triangles is not worth having.
    float maxTriangleShare = 0.6f;
};

// Empty when the mesh is invalid or the copy would save too little.
std::optional<Mesh> Simplified(const Mesh& mesh, const SimplifyDefinition& definition = {});

}  // namespace velmora::detail
