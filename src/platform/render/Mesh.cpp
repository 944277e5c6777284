// Mesh bounds, validation and merging.
#include "platform/render/Mesh.h"

#include <algorithm>  // std::all_of

#include "platform/runtime/Log.h"

namespace velmora {

Bounds Bounds::Transformed(const Matrix4x4& transform) const {
    Bounds result{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p{(corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                        (corner & 4) ? max.z : min.z};
        const Vector3 q = transform.MultiplyPoint(p);
        result.min = Vector3::Min(result.min, q);
        result.max = Vector3::Max(result.max, q);
    }
    return result;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    bounds = {positions.front(), positions.front()};
    for (const Vector3& p : positions) {
        bounds.min = Vector3::Min(bounds.min, p);
        bounds.max = Vector3::Max(bounds.max, p);
    }
}

void Mesh::Append(const Mesh& other, const Matrix4x4& transform) {
    if (!other.IsValid()) {
        Log::Warning("Mesh | Append | skipped a mesh whose attributes or indices disagree");
        return;
    }
    const auto base = static_cast<std::uint32_t>(positions.size());
    const Matrix4x4 normalMatrix = transform.TryInverse().value_or(Matrix4x4::Identity).Transpose();
    const bool keepColors = !colors.empty() || !other.colors.empty();
    if (keepColors && colors.size() < positions.size()) {
        colors.resize(positions.size(), Color{1, 1, 1, 1});
    }
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(transform.MultiplyPoint(other.positions[i]));
        normals.push_back(normalMatrix.MultiplyVector(other.normals[i]).Normalized());
        uvs.push_back(other.uvs[i]);
        if (keepColors) {
            colors.push_back(other.colors.empty() ? Color{1, 1, 1, 1} : other.colors[i]);
        }
    }
    for (const std::uint32_t index : other.indices) {
        indices.push_back(base + index);
    }
    RecalculateBounds();
}

bool Mesh::IsValid() const {
    const std::size_t n = positions.size();
    return normals.size() == n && uvs.size() == n && (colors.empty() || colors.size() == n) &&
           indices.size() % 3 == 0 &&
           std::all_of(indices.begin(), indices.end(), [n](std::uint32_t i) { return i < n; });
}

}  // namespace velmora
