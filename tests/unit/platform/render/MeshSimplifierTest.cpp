// Far copies of heavy meshes: fewer triangles, the same place and size, nothing for meshes that
// would save too little or cannot be read.
#include <gtest/gtest.h>

#include <algorithm>  // std::max, std::min
#include <cmath>      // std::sqrt

#include "platform/render/MeshBuilder.h"
#include "platform/render/detail/MeshSimplifier.h"

namespace velmora {
namespace {

float Longest(const Bounds& bounds) {
    const Vector3 size = bounds.Size();
    return std::max({size.x, size.y, size.z});
}

TEST(MeshSimplifierTest, AHeavyMeshKeepsItsShapeInFewerTriangles) {
    struct Case {
        const char* what;
        Mesh mesh;
    };
    Mesh wheels;
    for (const float x : {-0.8f, 0.8f}) {
        wheels.Append(MeshBuilder::Cylinder(0.33f, 0.22f, 48), Matrix4x4::Translate({x, 0, 0}));
    }
    Mesh tinted = MeshBuilder::RoundedBox({2, 0.7f, 4.5f}, 0.12f, 4);
    tinted.colors.assign(tinted.positions.size(), Color{0.5f, 0.25f, 1, 1});
    const Case cases[] = {
        {"a car body", MeshBuilder::RoundedBox({2, 0.7f, 4.5f}, 0.12f, 4)},
        {"two wheels", wheels},
        {"a tinted body", tinted},
        {"a ground of many cells", MeshBuilder::Plane({10, 10}, 40, 40)},
    };
    const detail::SimplifyDefinition definition;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh original = c.mesh;
        original.RecalculateBounds();
        const auto simple = detail::Simplified(original, definition);
        ASSERT_TRUE(simple.has_value());
        EXPECT_TRUE(simple->IsValid());
        EXPECT_LE(static_cast<float>(simple->TriangleCount()),
                  definition.maxTriangleShare * static_cast<float>(original.TriangleCount()));
        // No vertex leaves the original's bounds, and the copy covers them to within a cell.
        const float cell = Longest(original.bounds) / static_cast<float>(definition.cellsAcross);
        for (const Vector3& p : simple->positions) {
            const Vector3 below = Vector3::Min(p - original.bounds.min, Vector3{});
            const Vector3 above = Vector3::Max(p - original.bounds.max, Vector3{});
            EXPECT_LE(below.Length() + above.Length(), 1e-4f);
        }
        EXPECT_LE((simple->bounds.min - original.bounds.min).Length(), cell * std::sqrt(3.0f));
        EXPECT_LE((simple->bounds.max - original.bounds.max).Length(), cell * std::sqrt(3.0f));
        EXPECT_EQ(simple->colors.empty(), original.colors.empty());
        for (const Color& color : simple->colors) {
            EXPECT_NEAR(color.r, 0.5f, 1e-5f);
            EXPECT_NEAR(color.g, 0.25f, 1e-5f);
        }
        for (const Vector3& n : simple->normals) {
            EXPECT_NEAR(n.Length(), 1.0f, 1e-4f);
        }
    }
}

TEST(MeshSimplifierTest, TheSidesOfABoxStayFlat) {
    const auto simple = detail::Simplified(MeshBuilder::RoundedBox({2, 2, 2}, 0.1f, 4));
    ASSERT_TRUE(simple.has_value());
    // Every vertex facing straight up is on the top face: the sides' vertices were not averaged
    // into it.
    int up = 0;
    for (std::size_t i = 0; i < simple->positions.size(); ++i) {
        if (simple->normals[i].y > 0.999f) {
            ++up;
            EXPECT_NEAR(simple->positions[i].y, 1.0f, 1e-4f);
        }
    }
    EXPECT_GT(up, 0);
}

TEST(MeshSimplifierTest, NothingForAMeshThatSavesTooLittleOrCannotBeRead) {
    Mesh broken = MeshBuilder::Cylinder(0.5f, 1, 48);
    broken.indices.push_back(static_cast<std::uint32_t>(broken.positions.size()));
    const struct {
        const char* what;
        Mesh mesh;
    } cases[] = {
        {"a box", MeshBuilder::Box({1, 1, 1})},
        {"an index out of range", broken},
        {"no vertices", Mesh{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(detail::Simplified(c.mesh).has_value());
    }
}

}  // namespace
}  // namespace velmora
