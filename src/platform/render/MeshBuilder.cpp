// The procedural mesh builders. Each face is laid out in a frame (u, v, n) with u x v = n so that
// counter-clockwise triangles in (u, v) face along n.
#include "platform/render/MeshBuilder.h"

#include <algorithm>  // std::clamp, std::min, std::max
#include <cmath>      // std::tan, std::cos, std::sin
#include <numbers>    // std::numbers::pi_v

#include "platform/runtime/Log.h"

namespace velmora {

namespace {

// Builds meshes by appending vertices and index triples through a few small helpers, then
// computing the bounds. Box and RoundedBox walk the same six face frames, ExtrudedProfile cleans
// an outline and cuts it into triangles for its two caps, and LineStrip widens a path into a flat
// ribbon. Faces that meet at a hard edge get their own vertices, since a shared one could carry
// only one normal. Each builder therefore notes the current vertex count as a base, or starts from
// an empty mesh, before it writes indices.
constexpr float PI = std::numbers::pi_v<float>;

struct FaceFrame {
    Vector3 n;
    Vector3 u;
    Vector3 v;
};

// The six faces of a box, each with u x v = n.
constexpr FaceFrame BOX_FACES[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};

float Along(const Vector3& axis, const Vector3& half) {
    return std::abs(axis.x) * half.x + std::abs(axis.y) * half.y + std::abs(axis.z) * half.z;
}

void AddVertex(Mesh& mesh, const Vector3& position, const Vector3& normal, const Vector2& uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
}

void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Grid cell (a, b, c, d) = (i,j), (i+1,j), (i+1,j+1), (i,j+1) in a face's (u, v) frame.
void AddGridQuad(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // Both triangles share the diagonal from a to c and keep the winding of the quad.
    AddTriangle(mesh, a, b, c);
    AddTriangle(mesh, a, c, d);
}

// Coordinates across one axis of a rounded box: the bevel spaced evenly in angle (tan of up to
// 45 degrees from each face, the other half coming from the neighbouring face), then the flat.
std::vector<float> BevelCoordinates(float half, float radius, int segments) {
    // With half 1, radius 0.25 and one segment, the result is -1, -0.75, 0.75, 1. The segment
    // count must be at least 1, because step divides by it.
    const float inner = half - radius;
    const auto step = [segments](int k) {
        return PI * 0.25f * static_cast<float>(k) / static_cast<float>(segments);
    };
    std::vector<float> values;
    for (int k = 0; k <= segments; ++k) {
        // The angle runs down from 45 degrees to 0, so the values rise from the outer edge to
        // where the flat part begins.
        values.push_back(-(inner + radius * std::tan(step(segments - k))));
    }
    for (int k = 0; k <= segments; ++k) {
        const float value = inner + radius * std::tan(step(k));
        // When the radius equals half there is no flat part and both loops produce 0. Skipping the
        // repeat avoids a column of zero-width cells.
        if (value > values.back()) {
            values.push_back(value);
        }
    }
    return values;
}

float Cross2(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    return Cross2(a, b, p) >= 0.0f && Cross2(b, c, p) >= 0.0f && Cross2(c, a, p) >= 0.0f;
}

// Ear clipping of a counter-clockwise simple polygon; returns index triples into `points`.
std::vector<std::uint32_t> Triangulate(const std::vector<Vector2>& points) {
    std::vector<std::uint32_t> remaining(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        remaining[i] = static_cast<std::uint32_t>(i);
    }
    std::vector<std::uint32_t> triangles;
    while (remaining.size() > 3) {
        bool clipped = false;
        const std::size_t n = remaining.size();
        for (std::size_t i = 0; i < n && !clipped; ++i) {
            const std::uint32_t ia = remaining[(i + n - 1) % n];
            const std::uint32_t ib = remaining[i];
            const std::uint32_t ic = remaining[(i + 1) % n];
            const Vector2 &a = points[ia], &b = points[ib], &c = points[ic];
            if (Cross2(a, b, c) <= 0.0f) {
                continue;
            }
            bool empty = true;
            for (const std::uint32_t other : remaining) {
                if (other != ia && other != ib && other != ic &&
                    InTriangle(points[other], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (empty) {
                triangles.insert(triangles.end(), {ia, ib, ic});
                remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
            }
        }
        if (!clipped) {
            // Only a self-intersecting outline gets here; a fan keeps the mesh usable.
            Log::Warning("MeshBuilder | ExtrudedProfile | the outline is not simple");
            for (std::size_t i = 1; i + 1 < remaining.size(); ++i) {
                triangles.insert(triangles.end(), {remaining[0], remaining[i], remaining[i + 1]});
            }
            return triangles;
        }
    }
    triangles.insert(triangles.end(), remaining.begin(), remaining.end());
    return triangles;
}

}  // namespace

Mesh MeshBuilder::Box(const Vector3& size) {
    const Vector3 half = size * 0.5f;
    Mesh mesh;
    for (const FaceFrame& face : BOX_FACES) {
        const Vector3 center = face.n * Along(face.n, half);
        const Vector3 u = face.u * Along(face.u, half);
        const Vector3 v = face.v * Along(face.v, half);
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        AddVertex(mesh, center - u - v, face.n, {0, 0});
        AddVertex(mesh, center + u - v, face.n, {1, 0});
        AddVertex(mesh, center + u + v, face.n, {1, 1});
        AddVertex(mesh, center - u + v, face.n, {0, 1});
        AddGridQuad(mesh, base, base + 1, base + 2, base + 3);
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh MeshBuilder::RoundedBox(const Vector3& size, float radius, int bevelSegments) {
    const Vector3 half = size * 0.5f;
    const float limit = std::min({half.x, half.y, half.z});
    radius = std::clamp(radius, 0.0f, limit);
    if (radius <= 0.0f) {
        return Box(size);
    }
    bevelSegments = std::max(bevelSegments, 1);
    const Vector3 inner = half - Vector3{radius, radius, radius};
    Mesh mesh;
    for (const FaceFrame& face : BOX_FACES) {
        const float hn = Along(face.n, half);
        const float hu = Along(face.u, half);
        const float hv = Along(face.v, half);
        const std::vector<float> us = BevelCoordinates(hu, radius, bevelSegments);
        const std::vector<float> vs = BevelCoordinates(hv, radius, bevelSegments);
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        for (const float b : vs) {
            for (const float a : us) {
                const Vector3 p = face.n * hn + face.u * a + face.v * b;
                const Vector3 q{std::clamp(p.x, -inner.x, inner.x),
                                std::clamp(p.y, -inner.y, inner.y),
                                std::clamp(p.z, -inner.z, inner.z)};
                const Vector3 normal = (p - q).Normalized();
                AddVertex(mesh, q + normal * radius, normal,
                          {a / (2.0f * hu) + 0.5f, b / (2.0f * hv) + 0.5f});
            }
        }
        const auto columns = static_cast<std::uint32_t>(us.size());
        for (std::uint32_t j = 0; j + 1 < vs.size(); ++j) {
            for (std::uint32_t i = 0; i + 1 < columns; ++i) {
                const std::uint32_t a = base + j * columns + i;
                AddGridQuad(mesh, a, a + 1, a + 1 + columns, a + columns);
            }
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh MeshBuilder::Cylinder(float radius, float height, int segments, bool caps) {
    segments = std::max(segments, 3);
    const float top = height * 0.5f;
    Mesh mesh;
    for (int i = 0; i <= segments; ++i) {
        const float angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 normal{std::cos(angle), 0.0f, std::sin(angle)};
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        AddVertex(mesh, {normal.x * radius, -top, normal.z * radius}, normal, {u, 0});
        AddVertex(mesh, {normal.x * radius, top, normal.z * radius}, normal, {u, 1});
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        const std::uint32_t b0 = 2 * i, t0 = 2 * i + 1, b1 = 2 * i + 2, t1 = 2 * i + 3;
        AddTriangle(mesh, b0, t0, t1);
        AddTriangle(mesh, b0, t1, b1);
    }
    if (caps) {
        for (const float sign : {1.0f, -1.0f}) {
            const Vector3 normal{0, sign, 0};
            const auto center = static_cast<std::uint32_t>(mesh.positions.size());
            AddVertex(mesh, {0, sign * top, 0}, normal, {0.5f, 0.5f});
            for (int i = 0; i < segments; ++i) {
                const float angle =
                    2.0f * PI * static_cast<float>(i) / static_cast<float>(segments);
                const float c = std::cos(angle), s = std::sin(angle);
                AddVertex(mesh, {c * radius, sign * top, s * radius}, normal,
                          {0.5f + 0.5f * c, 0.5f + 0.5f * s});
            }
            for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
                const std::uint32_t a = center + 1 + i;
                const std::uint32_t b = center + 1 + (i + 1) % static_cast<std::uint32_t>(segments);
                // Increasing angle runs clockwise seen from +Y, so the top cap goes b before a.
                if (sign > 0.0f) {
                    AddTriangle(mesh, center, b, a);
                } else {
                    AddTriangle(mesh, center, a, b);
                }
            }
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh MeshBuilder::ExtrudedProfile(const std::vector<Vector2>& outline, float depth, Axis axis) {
    std::vector<Vector2> points;
    for (const Vector2& p : outline) {
        if (points.empty() || p.x != points.back().x || p.y != points.back().y) {
            points.push_back(p);
        }
    }
    if (points.size() > 1 && points.front().x == points.back().x &&
        points.front().y == points.back().y) {
        points.pop_back();
    }
    if (points.size() < 3) {
        Log::Warning("MeshBuilder | ExtrudedProfile | an outline needs at least 3 points");
        return {};
    }
    float area = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2& a = points[i];
        const Vector2& b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0f) {
        std::reverse(points.begin(), points.end());
    }
    Vector3 u{1, 0, 0}, v{0, 1, 0};
    if (axis == Axis::X) {
        u = {0, 0, 1};
    } else if (axis == Axis::Y) {
        v = {0, 0, 1};
    }
    const Vector3 a = Vector3::Cross(u, v);
    const float halfDepth = depth * 0.5f;
    auto at = [&](const Vector2& p, float s) { return u * p.x + v * p.y + a * s; };

    Vector2 lo = points.front(), hi = points.front();
    for (const Vector2& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const float spanX = std::max(hi.x - lo.x, 1e-6f), spanY = std::max(hi.y - lo.y, 1e-6f);

    Mesh mesh;
    const std::vector<std::uint32_t> cap = Triangulate(points);
    for (const float sign : {1.0f, -1.0f}) {
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        for (const Vector2& p : points) {
            AddVertex(mesh, at(p, sign * halfDepth), a * sign,
                      {(p.x - lo.x) / spanX, (p.y - lo.y) / spanY});
        }
        for (std::size_t i = 0; i < cap.size(); i += 3) {
            if (sign > 0.0f) {
                AddTriangle(mesh, base + cap[i], base + cap[i + 1], base + cap[i + 2]);
            } else {
                AddTriangle(mesh, base + cap[i], base + cap[i + 2], base + cap[i + 1]);
            }
        }
    }
    float perimeter = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2& p = points[i];
        const Vector2& q = points[(i + 1) % points.size()];
        perimeter += std::hypot(q.x - p.x, q.y - p.y);
    }
    float travelled = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2& p = points[i];
        const Vector2& q = points[(i + 1) % points.size()];
        const float du = q.x - p.x, dv = q.y - p.y;
        const float length = std::hypot(du, dv);
        // Outward is to the right of a counter-clockwise edge.
        const Vector3 normal = (u * dv - v * du).Normalized();
        const float u0 = travelled / perimeter, u1 = (travelled + length) / perimeter;
        travelled += length;
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        AddVertex(mesh, at(p, -halfDepth), normal, {u0, 0});
        AddVertex(mesh, at(q, -halfDepth), normal, {u1, 0});
        AddVertex(mesh, at(q, halfDepth), normal, {u1, 1});
        AddVertex(mesh, at(p, halfDepth), normal, {u0, 1});
        AddGridQuad(mesh, base, base + 1, base + 2, base + 3);
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh MeshBuilder::Plane(const Vector2& size, int cellsX, int cellsZ) {
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    Mesh mesh;
    for (int j = 0; j <= cellsZ; ++j) {
        for (int i = 0; i <= cellsX; ++i) {
            const float fx = static_cast<float>(i) / static_cast<float>(cellsX);
            const float fz = static_cast<float>(j) / static_cast<float>(cellsZ);
            AddVertex(mesh, {(fx - 0.5f) * size.x, 0.0f, (fz - 0.5f) * size.y}, {0, 1, 0},
                      {fx, 1.0f - fz});
        }
    }
    const auto columns = static_cast<std::uint32_t>(cellsX + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cellsZ); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cellsX); ++i) {
            // In XZ, u = +X and v = -Z make u x v = +Y: walk (i, j+1), (i+1, j+1), (i+1, j), (i,
            // j).
            const std::uint32_t a = j * columns + i;
            AddGridQuad(mesh, a + columns, a + columns + 1, a + 1, a);
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh MeshBuilder::LineStrip(const std::vector<Vector3>& points, float width, bool closed,
                            float heightOffset) {
    std::vector<Vector3> path;
    for (const Vector3& p : points) {
        if (path.empty() || Vector3{p.x - path.back().x, 0, p.z - path.back().z}.Length() > 1e-6f) {
            path.push_back(p);
        }
    }
    if (closed && path.size() > 2 &&
        Vector3{path.front().x - path.back().x, 0, path.front().z - path.back().z}.Length() <=
            1e-6f) {
        path.pop_back();
    }
    if (path.size() < 2 || width <= 0.0f) {
        Log::Warning("MeshBuilder | LineStrip | a line needs two distinct points and a width");
        return {};
    }
    closed = closed && path.size() > 2;
    const std::size_t n = path.size();
    // The side of each segment in XZ: the right of its direction seen from above.
    auto sideOf = [&](std::size_t i) {
        const Vector3& a = path[i];
        const Vector3& b = path[(i + 1) % n];
        return Vector3::Cross(Vector3{b.x - a.x, 0, b.z - a.z}, Vector3{0, 1, 0}).Normalized();
    };
    Mesh mesh;
    const std::size_t count = closed ? n + 1 : n;
    float travelled = 0.0f;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = k % n;
        Vector3 side;
        float scale = 1.0f;
        const bool hasPrevious = closed || i > 0;
        const bool hasNext = closed || i + 1 < n;
        if (hasPrevious && hasNext) {
            const Vector3 previous = sideOf((i + n - 1) % n);
            const Vector3 next = sideOf(i);
            side = (previous + next).Normalized();
            // A mitre keeps the width constant; very sharp turns are capped at 4x.
            scale = 1.0f / std::max(Vector3::Dot(side, next), 0.25f);
            if (side.Length() == 0.0f) {
                side = next;
                scale = 1.0f;
            }
        } else {
            side = sideOf(hasNext ? i : i - 1);
        }
        if (k > 0) {
            const Vector3& previousPoint = path[(k - 1) % n];
            travelled +=
                Vector3{path[i].x - previousPoint.x, 0, path[i].z - previousPoint.z}.Length();
        }
        const Vector3 center = path[i] + Vector3{0, heightOffset, 0};
        const Vector3 offset = side * (0.5f * width * scale);
        const float v = travelled / width;
        AddVertex(mesh, center - offset, {0, 1, 0}, {0, v});
        AddVertex(mesh, center + offset, {0, 1, 0}, {1, v});
    }
    for (std::uint32_t k = 0; k + 1 < static_cast<std::uint32_t>(count); ++k) {
        const std::uint32_t left = 2 * k, right = 2 * k + 1;
        AddTriangle(mesh, left, right, left + 2);
        AddTriangle(mesh, left + 2, right, right + 2);
    }
    mesh.RecalculateBounds();
    return mesh;
}

Mesh MeshBuilder::Decal(const Vector3& center, const Vector2& size, float yawRadians,
                        float heightOffset) {
    Mesh mesh = Plane(size);
    const Matrix4x4 transform = Matrix4x4::Translate(center + Vector3{0, heightOffset, 0}) *
                                Matrix4x4::AxisRotation({0, 1, 0}, yawRadians);
    Mesh placed;
    placed.Append(mesh, transform);
    return placed;
}

}  // namespace velmora
