// The mesh builders: closed shapes are watertight, consistently wound with normals pointing out
// and enclose the volume they should; flat shapes face up; bounds match the requested sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

#include "RenderTestContext.h"
#include "platform/render/MeshBuilder.h"

namespace velmora {
namespace {

// Checks generated meshes by their geometry instead of by lists of expected vertices. Closed
// shapes go through a chain of helpers: vertices are welded by position, directed edges are
// paired, normals are compared with the winding, and volume and bounds are compared with values
// worked out separately. Flat shapes are judged by the direction and summed area of their faces.
// The remaining tests cover strip widths and texture coordinates, input that has no shape, and
// merging one mesh into another.
constexpr float PI = std::numbers::pi_v<float>;

// Vertices at the same place (split for normals or uvs) become one id, so seams can be checked.
std::vector<int> WeldedIds(const Mesh& mesh) {
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> result;
    for (const Vector3& p : mesh.positions) {
        const auto key =
            std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
        result.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
    }
    return result;
}

Vector3 FaceNormal(const Mesh& mesh, std::size_t triangle) {
    const Vector3& a = mesh.positions[mesh.indices[triangle * 3]];
    const Vector3& b = mesh.positions[mesh.indices[triangle * 3 + 1]];
    const Vector3& c = mesh.positions[mesh.indices[triangle * 3 + 2]];
    return Vector3::Cross(b - a, c - a);
}

// Every directed edge must be met exactly once by its reverse: closed and consistently wound.
void ExpectClosed(const Mesh& mesh) {
    const std::vector<int> ids = WeldedIds(mesh);
    std::map<std::pair<int, int>, int> edges;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        for (int e = 0; e < 3; ++e) {
            const int a = ids[mesh.indices[t * 3 + e]];
            // The modulo wraps the third edge back to the first corner: for e = 2 the edge runs
            // from corner 2 to corner 0.
            const int b = ids[mesh.indices[t * 3 + (e + 1) % 3]];
            // Compares welded ids, so a triangle with two corners at one place is caught even when
            // its indices differ. A failure leaves this helper only; the calling test goes on.
            ASSERT_NE(a, b) << "degenerate triangle " << t;
            ++edges[{a, b}];
        }
    }
    for (const auto& [edge, count] : edges) {
        // Neighbours that agree in winding run along their shared edge in opposite directions. The
        // same direction twice means that one is flipped or that faces overlap.
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " used twice";
        const auto reverse = edges.find({edge.second, edge.first});
        EXPECT_TRUE(reverse != edges.end() && reverse->second == 1)
            << "edge " << edge.first << "-" << edge.second << " has no opposite: a hole or a flip";
    }
}

// Divergence theorem: positive only when the winding faces outwards.
float SignedVolume(const Mesh& mesh) {
    float volume = 0.0f;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const Vector3& a = mesh.positions[mesh.indices[t * 3]];
        const Vector3& b = mesh.positions[mesh.indices[t * 3 + 1]];
        const Vector3& c = mesh.positions[mesh.indices[t * 3 + 2]];
        volume += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0f;
    }
    return volume;
}

// Vertex normals agree with the winding of every triangle they belong to.
void ExpectNormalsFollowWinding(const Mesh& mesh, float minimumCosine) {
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const Vector3 face = FaceNormal(mesh, t).Normalized();
        for (int k = 0; k < 3; ++k) {
            const Vector3& n = mesh.normals[mesh.indices[t * 3 + k]];
            ASSERT_NEAR(n.Length(), 1.0f, 1e-3f);
            ASSERT_GT(Vector3::Dot(n, face), minimumCosine) << "triangle " << t << " vertex " << k;
        }
    }
}

void ExpectBounds(const Mesh& mesh, const Vector3& min, const Vector3& max) {
    EXPECT_NEAR(mesh.bounds.min.x, min.x, 1e-4f);
    EXPECT_NEAR(mesh.bounds.min.y, min.y, 1e-4f);
    EXPECT_NEAR(mesh.bounds.min.z, min.z, 1e-4f);
    EXPECT_NEAR(mesh.bounds.max.x, max.x, 1e-4f);
    EXPECT_NEAR(mesh.bounds.max.y, max.y, 1e-4f);
    EXPECT_NEAR(mesh.bounds.max.z, max.z, 1e-4f);
}

float RoundedBoxVolume(const Vector3& size, float r) {
    const float a = size.x - 2 * r, b = size.y - 2 * r, c = size.z - 2 * r;
    return a * b * c + 2 * r * (a * b + b * c + a * c) + PI * r * r * (a + b + c) +
           4.0f / 3.0f * PI * r * r * r;
}

// An outline with a notch, like a car's side: concave, given clockwise on purpose.
const std::vector<Vector2> CAR_SIDE = {{-2.0f, 0.0f}, {-2.0f, 0.8f}, {-0.8f, 0.9f}, {-0.4f, 1.4f},
                                       {0.9f, 1.4f},  {1.3f, 0.9f},  {2.0f, 0.8f},  {2.0f, 0.0f},
                                       {1.0f, 0.0f},  {1.0f, 0.3f},  {-1.0f, 0.3f}, {-1.0f, 0.0f}};

float OutlineArea(const std::vector<Vector2>& outline) {
    float area = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vector2& a = outline[i];
        const Vector2& b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return std::abs(area) * 0.5f;
}

struct ClosedCase {
    std::string name;
    Mesh mesh;
    float volume;
    float volumeTolerance;
    Vector3 min;
    Vector3 max;
    // Smooth normals lean away from their flat facets by up to half a segment.
    float minimumCosine;
};

TEST(MeshBuilderTest, ClosedShapesAreWatertightOutwardAndTheRightSize) {
    const float cylinderArea = 0.5f * 32 * 0.25f * std::sin(2 * PI / 32);
    const float carVolume = OutlineArea(CAR_SIDE) * 1.6f;
    const std::vector<ClosedCase> cases = {
        {"box",
         MeshBuilder::Box({2, 1, 3}),
         6.0f,
         1e-4f,
         {-1, -0.5f, -1.5f},
         {1, 0.5f, 1.5f},
         0.999f},
        {"rounded box",
         MeshBuilder::RoundedBox({2, 1, 3}, 0.2f, 4),
         RoundedBoxVolume({2, 1, 3}, 0.2f),
         0.01f,
         {-1, -0.5f, -1.5f},
         {1, 0.5f, 1.5f},
         0.9f},
        {"sphere as a fully rounded cube",
         MeshBuilder::RoundedBox({2, 2, 2}, 1.0f, 8),
         4.0f / 3.0f * PI,
         0.03f,
         {-1, -1, -1},
         {1, 1, 1},
         0.9f},
        {"cylinder",
         MeshBuilder::Cylinder(0.5f, 2.0f, 32),
         cylinderArea * 2.0f,
         1e-4f,
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f},
         0.98f},
        {"car side along Z",
         MeshBuilder::ExtrudedProfile(CAR_SIDE, 1.6f),
         carVolume,
         1e-4f,
         {-2, 0, -0.8f},
         {2, 1.4f, 0.8f},
         0.999f},
        {"car side along X",
         MeshBuilder::ExtrudedProfile(CAR_SIDE, 1.6f, MeshBuilder::Axis::X),
         carVolume,
         1e-4f,
         {-0.8f, 0, -2},
         {0.8f, 1.4f, 2},
         0.999f},
        {"car side along Y",
         MeshBuilder::ExtrudedProfile(CAR_SIDE, 1.6f, MeshBuilder::Axis::Y),
         carVolume,
         1e-4f,
         {-2, -0.8f, 0},
         {2, 0.8f, 1.4f},
         0.999f},
    };
    for (const ClosedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.mesh.IsValid());
        ExpectClosed(c.mesh);
        EXPECT_TRUE(c.mesh.IsClosed());
        ExpectNormalsFollowWinding(c.mesh, c.minimumCosine);
        EXPECT_NEAR(SignedVolume(c.mesh) / c.volume, 1.0f, c.volumeTolerance);
        ExpectBounds(c.mesh, c.min, c.max);
    }
}

TEST(MeshBuilderTest, OpenOrInconsistentlyWoundMeshesAreNotClosed) {
    Mesh holed = MeshBuilder::Box({1, 1, 1});
    holed.indices.resize(holed.indices.size() - 3);
    Mesh turned = MeshBuilder::Box({1, 1, 1});
    std::swap(turned.indices[0], turned.indices[1]);
    const std::vector<std::pair<std::string, Mesh>> cases = {
        {"plane", MeshBuilder::Plane({2, 2}, 2, 2)},
        {"tube", MeshBuilder::Cylinder(1.0f, 1.0f, 12, false)},
        {"box without a triangle", holed},
        {"box with a triangle turned", turned},
        // Each edge met twice each way.
        {"double-sided box", testing::DoubleSided(MeshBuilder::Box({1, 1, 1}))},
        {"empty", Mesh{}},
    };
    for (const auto& [name, mesh] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(mesh.IsClosed());
    }
}

TEST(MeshBuilderTest, CylinderWithoutCapsIsAnOpenTube) {
    const Mesh tube = MeshBuilder::Cylinder(1.0f, 1.0f, 12, false);
    EXPECT_EQ(tube.TriangleCount(), 24u);
    ExpectNormalsFollowWinding(tube, 0.9f);
    for (std::size_t i = 0; i < tube.VertexCount(); ++i) {
        const Vector3& p = tube.positions[i];
        // Side normals point away from the axis.
        EXPECT_GT(Vector3::Dot(tube.normals[i], Vector3{p.x, 0, p.z}), 0.99f);
    }
}

TEST(MeshBuilderTest, FlatShapesFaceUpAndCoverTheirArea) {
    const Mesh plane = MeshBuilder::Plane({4, 2}, 4, 3);
    EXPECT_EQ(plane.VertexCount(), 20u);
    EXPECT_EQ(plane.TriangleCount(), 24u);
    ExpectBounds(plane, {-2, 0, -1}, {2, 0, 1});

    const Mesh decal = MeshBuilder::Decal({5, 1, -3}, {2, 1}, PI / 2, 0.02f);
    // A quarter turn swaps the decal's extents in X and Z.
    ExpectBounds(decal, {4.5f, 1.02f, -4}, {5.5f, 1.02f, -2});

    const Mesh line = MeshBuilder::LineStrip({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, 0.5f, false);
    ExpectBounds(line, {-0.0f, 0.01f, -0.25f}, {10.25f, 0.01f, 10});

    for (const Mesh* mesh : {&plane, &decal, &line}) {
        float area = 0.0f;
        for (std::size_t t = 0; t < mesh->TriangleCount(); ++t) {
            const Vector3 face = FaceNormal(*mesh, t);
            ASSERT_GT(face.y, 0.0f) << "triangle " << t << " faces down";
            area += face.y * 0.5f;
        }
        for (const Vector3& n : mesh->normals) {
            EXPECT_NEAR(n.y, 1.0f, 1e-5f);
        }
        if (mesh == &plane) {
            EXPECT_NEAR(area, 8.0f, 1e-4f);
        } else if (mesh == &decal) {
            EXPECT_NEAR(area, 2.0f, 1e-4f);
        } else {
            // Two 10 m legs of width 0.5, mitred at the corner: 10 m of length each.
            EXPECT_NEAR(area, 0.5f * 20.0f, 1e-3f);
        }
    }
}

TEST(MeshBuilderTest, LineStripKeepsItsWidthAndTilesAlongItsLength) {
    const float width = 0.3f;
    const Mesh line =
        MeshBuilder::LineStrip({{0, 0, 0}, {3, 0, 0}, {3, 0, 0}, {6, 0, 4}}, width, false, 0.0f);
    // The repeated point is dropped: three points, two vertices each.
    ASSERT_EQ(line.VertexCount(), 6u);
    // End pairs lie across the path at exactly the width.
    EXPECT_NEAR((line.positions[1] - line.positions[0]).Length(), width, 1e-5f);
    EXPECT_NEAR((line.positions[5] - line.positions[4]).Length(), width, 1e-5f);
    EXPECT_NEAR(line.uvs[4].y, 8.0f / width, 1e-3f);

    const Mesh loop =
        MeshBuilder::LineStrip({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, width, true, 0.0f);
    // A closed loop repeats its first pair at the end so that v keeps growing.
    ASSERT_EQ(loop.VertexCount(), 10u);
    EXPECT_NEAR((loop.positions[8] - loop.positions[0]).Length(), 0.0f, 1e-5f);
    EXPECT_NEAR(loop.uvs[8].y, 16.0f / width, 1e-3f);
}

TEST(MeshBuilderTest, DegenerateInputGivesAnEmptyMeshNotACrash) {
    // In turn: an outline of two points encloses nothing, two equal points leave no direction, and
    // a zero width leaves no area.
    EXPECT_EQ(MeshBuilder::ExtrudedProfile({{0, 0}, {1, 0}}, 1.0f).VertexCount(), 0u);
    EXPECT_EQ(MeshBuilder::LineStrip({{1, 0, 1}, {1, 0, 1}}, 1.0f).VertexCount(), 0u);
    EXPECT_EQ(MeshBuilder::LineStrip({{0, 0, 0}, {1, 0, 0}}, 0.0f).VertexCount(), 0u);
}

TEST(MeshBuilderTest, AppendMovesGeometryAndNormals) {
    Mesh merged = MeshBuilder::Box({1, 1, 1});
    merged.Append(MeshBuilder::Box({1, 1, 1}),
                  Matrix4x4::Translate({3, 0, 0}) * Matrix4x4::AxisRotation({0, 0, 1}, PI / 2));
    ASSERT_TRUE(merged.IsValid());
    EXPECT_EQ(merged.VertexCount(), 48u);
    ExpectBounds(merged, {-0.5f, -0.5f, -0.5f}, {3.5f, 0.5f, 0.5f});
    ExpectNormalsFollowWinding(merged, 0.999f);
    EXPECT_NEAR(SignedVolume(merged), 2.0f, 1e-4f);
}

}  // namespace
}  // namespace velmora
