// Mesh bounds, validation and merging.
#include "platform/render/Mesh.h"

#include <algorithm>  // std::all_of, std::sort, std::adjacent_find, std::binary_search
#include <cmath>      // std::lround
#include <map>
#include <tuple>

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

bool Mesh::IsClosed() const {
    if (indices.empty() || indices.size() % 3 != 0) {
        return false;
    }
    // Vertices split for normals or uvs share a position (to a tenth of a millimetre, as seams
    // computed along different paths may differ in the last bits); edges are between positions.
    std::map<std::tuple<long, long, long>, std::uint32_t> welded;
    std::vector<std::uint32_t> position(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vector3& p = positions[i];
        const auto key = std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                                         std::lround(p.z * 1e4f));
        position[i] =
            welded.try_emplace(key, static_cast<std::uint32_t>(welded.size())).first->second;
    }
    std::vector<std::uint64_t> edges;
    edges.reserve(indices.size());
    auto edge = [](std::uint32_t from, std::uint32_t to) {
        return (static_cast<std::uint64_t>(from) << 32) | to;
    };
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        const std::uint32_t corners[3] = {position[indices[i]], position[indices[i + 1]],
                                          position[indices[i + 2]]};
        // A triangle with two corners in one place (a sphere's pole) covers nothing.
        if (corners[0] == corners[1] || corners[1] == corners[2] || corners[2] == corners[0]) {
            continue;
        }
        for (std::size_t corner = 0; corner < 3; ++corner) {
            edges.push_back(edge(corners[corner], corners[(corner + 1) % 3]));
        }
    }
    std::sort(edges.begin(), edges.end());
    // Each way once: no edge twice the same way, and each one's reverse present.
    if (std::adjacent_find(edges.begin(), edges.end()) != edges.end()) {
        return false;
    }
    return std::all_of(edges.begin(), edges.end(), [&](std::uint64_t e) {
        const auto from = static_cast<std::uint32_t>(e >> 32);
        const auto to = static_cast<std::uint32_t>(e & 0xFFFFFFFFU);
        return std::binary_search(edges.begin(), edges.end(), edge(to, from));
    });
}

}  // namespace velmora
