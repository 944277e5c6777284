// Vertex clustering. Sections: the cluster key of a vertex; building the clusters; the triangles.
#include "platform/render/detail/MeshSimplifier.h"

#include <algorithm>  // std::max, std::clamp
#include <cmath>      // std::abs, std::floor
#include <cstdint>    // std::uint32_t, std::uint64_t
#include <unordered_map>
#include <vector>

namespace velmora::detail {

namespace {

// Which of the six axis directions a normal is nearest to.
int FacingOf(const Vector3& normal) {
    const float ax = std::abs(normal.x);
    const float ay = std::abs(normal.y);
    const float az = std::abs(normal.z);
    if (ax >= ay && ax >= az) {
        return normal.x >= 0 ? 0 : 1;
    }
    if (ay >= az) {
        return normal.y >= 0 ? 2 : 3;
    }
    return normal.z >= 0 ? 4 : 5;
}

struct Cluster {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color color{0, 0, 0, 0};
    int members = 0;
};

}  // namespace

std::optional<Mesh> Simplified(const Mesh& mesh, const SimplifyDefinition& definition) {
    if (!mesh.IsValid() || mesh.positions.empty() || definition.cellsAcross < 1) {
        return std::nullopt;
    }
    Bounds bounds{mesh.positions.front(), mesh.positions.front()};
    for (const Vector3& p : mesh.positions) {
        bounds.min = Vector3::Min(bounds.min, p);
        bounds.max = Vector3::Max(bounds.max, p);
    }
    const Vector3 size = bounds.Size();
    const float longest = std::max({size.x, size.y, size.z});
    if (longest <= 0.0f) {
        return std::nullopt;
    }
    const float cell = longest / static_cast<float>(definition.cellsAcross);
    const auto cellOf = [&](float value, float origin) {
        return static_cast<std::uint64_t>(
            std::clamp(static_cast<int>(std::floor((value - origin) / cell)), 0, 1 << 16));
    };

    const bool withColors = !mesh.colors.empty();
    std::unordered_map<std::uint64_t, std::uint32_t> clusterOfKey;
    std::vector<Cluster> clusters;
    std::vector<std::uint32_t> clusterOfVertex(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3& p = mesh.positions[i];
        const std::uint64_t key = (cellOf(p.x, bounds.min.x) << 44) |
                                  (cellOf(p.y, bounds.min.y) << 27) |
                                  (cellOf(p.z, bounds.min.z) << 10) |
                                  static_cast<std::uint64_t>(FacingOf(mesh.normals[i]));
        const auto [found, added] =
            clusterOfKey.try_emplace(key, static_cast<std::uint32_t>(clusters.size()));
        if (added) {
            clusters.push_back({{}, {}, mesh.uvs[i], {0, 0, 0, 0}, 0});
        }
        Cluster& cluster = clusters[found->second];
        cluster.position = cluster.position + p;
        cluster.normal = cluster.normal + mesh.normals[i];
        if (withColors) {
            const Color& c = mesh.colors[i];
            cluster.color = {cluster.color.r + c.r, cluster.color.g + c.g, cluster.color.b + c.b,
                             cluster.color.a + c.a};
        }
        ++cluster.members;
        clusterOfVertex[i] = found->second;
    }

    Mesh simple;
    for (const Cluster& cluster : clusters) {
        const float share = 1.0f / static_cast<float>(cluster.members);
        simple.positions.push_back(cluster.position * share);
        simple.normals.push_back(cluster.normal.Normalized());
        simple.uvs.push_back(cluster.uv);
        if (withColors) {
            simple.colors.push_back({cluster.color.r * share, cluster.color.g * share,
                                     cluster.color.b * share, cluster.color.a * share});
        }
    }
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = clusterOfVertex[mesh.indices[i]];
        const std::uint32_t b = clusterOfVertex[mesh.indices[i + 1]];
        const std::uint32_t c = clusterOfVertex[mesh.indices[i + 2]];
        if (a != b && b != c && a != c) {
            simple.indices.insert(simple.indices.end(), {a, b, c});
        }
    }
    if (simple.indices.empty() ||
        static_cast<float>(simple.TriangleCount()) >
            definition.maxTriangleShare * static_cast<float>(mesh.TriangleCount())) {
        return std::nullopt;
    }
    simple.RecalculateBounds();
    return simple;
}

}  // namespace velmora::detail
