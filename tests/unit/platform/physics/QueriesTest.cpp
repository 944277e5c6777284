// Queries: layer masks that pass over the nearest collider (static, or a child of a compound
// body), triggers ignored unless asked, the hit distance of every collider kind under scale, rays
// onto a wide box to the millimetre, and sphere casts and overlaps with masks.
#include <gtest/gtest.h>

#include <algorithm>   // std::max
#include <cmath>       // NAN, INFINITY, std::abs
#include <functional>  // std::function
#include <memory>      // std::make_shared
#include <ostream>

#include "platform/runtime/Log.h"
#include "unit/platform/physics/PhysicsScene.h"

namespace velmora {
namespace {

using testing::PhysicsScene;

// Builds small scenes and checks what rays, swept spheres and overlap volumes find in them: a row
// of boxes on several layers, scaled colliders of several kinds, a broken mesh and malformed
// arguments. The queries run before a step is taken, so new colliders must be visible to them at
// once. The row is checked twice, as separate static boxes and as children of one body, because a
// mask must pick single colliders and not whole bodies. Expected distances follow from positions
// and half sizes, so they change whenever an object is moved or resized.
constexpr int Bit(int layer) {
    return 1 << layer;
}

// Boxes 1 m deep at z = 5 (layer 1), 10 (layer 3) and 15 (layer 4), and a trigger at z = 2 (layer
// 3), either each static or all children of one kinematic body. (Layer 2 is left alone: default
// queries skip it.)
class LayeredRowTest : public ::testing::TestWithParam<bool>, public PhysicsScene {
protected:
    void SetUp() override {
        Transform* parent = nullptr;
        // The parameter picks the variant: with true the boxes hang below one body, with false the
        // parent stays null and they are static. The root sits at the origin, so both variants put
        // the boxes in the same places.
        if (GetParam()) {
            GameObject& root = Object("Row", Vector3::Zero);
            Body(root).SetIsKinematic(true);
            parent = &root.transform();
        }
        const auto add = [parent](const char* name, float z, int layer, bool trigger) {
            GameObject& object = Object(name, {0.0F, 0.0F, z}, layer, parent);
            Box(object, Vector3::One, trigger);
        };
        add("Near", 5.0F, 1, false);
        add("Middle", 10.0F, 3, false);
        add("Far", 15.0F, 4, false);
        // Gate is the nearest of all, with its front face at z = 1.5, so a query that counts
        // triggers has to return it before Near. It shares layer 3 with Middle, so a mask alone
        // cannot tell the two apart.
        add("Gate", 2.0F, 3, true);
    }

    // Reads the collider's object, not the body's: below one body every hit would otherwise be
    // called "Row". The hit must be filled, which is why the callers assert that the query
    // succeeded first.
    static std::string NameOf(const RaycastHit& hit) { return hit.collider->gameObject().name; }
};

TEST_P(LayeredRowTest, MaskPassesOverTheNearestColliderAndTriggersNeedAsking) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero, Vector3::Forward, 100.0F, Physics::AllLayers, hit));
    EXPECT_EQ(NameOf(hit), "Near");
    // Near is centred at z = 5 and is 1 m deep, so its front face is at 5 - 0.5 = 4.5.
    EXPECT_NEAR(hit.distance, 4.5F, 1e-3F);
    EXPECT_NEAR(hit.point.z, 4.5F, 1e-3F);
    EXPECT_NEAR(hit.normal.z, -1.0F, 1e-3F);
    EXPECT_EQ(hit.rigidbody != nullptr, GetParam());

    // All layers but 1. With the boxes below one body, Near and Middle share that body, so the ray
    // must skip the one collider and still test the others.
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero, Vector3::Forward, 100.0F, ~Bit(1), hit));
    EXPECT_EQ(NameOf(hit), "Middle");
    EXPECT_NEAR(hit.distance, 9.5F, 1e-3F);

    ASSERT_TRUE(Physics::Raycast(Vector3::Zero, Vector3::Forward, 100.0F, Bit(4), hit));
    EXPECT_EQ(NameOf(hit), "Far");
    // Far begins at 14.5, just past the 14 m the ray may travel, although the mask lets it
    // through.
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero, Vector3::Forward, 14.0F, Bit(4)));

    // The argument asks for triggers in this one call; the first ray above, without it, passed
    // through Gate.
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero, Vector3::Forward, 100.0F, Physics::AllLayers, hit,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(NameOf(hit), "Gate");
    // The global setting changes what a call without the argument does, while an explicit Ignore
    // still wins over it.
    Physics::SetQueriesHitTriggers(true);
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero, Vector3::Forward, 100.0F, Physics::AllLayers, hit));
    EXPECT_EQ(NameOf(hit), "Gate");
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero, Vector3::Forward, 100.0F, Physics::AllLayers, hit,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(NameOf(hit), "Near");
}

TEST_P(LayeredRowTest, RaycastAllListsEveryMatchNearestFirst) {
    std::vector<std::string> names;
    for (const RaycastHit& hit : Physics::RaycastAll(Vector3::Zero, Vector3::Forward)) {
        names.push_back(NameOf(hit));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Middle", "Far"}));
    // Gate and Middle are both on layer 3, and the trigger counts because it is asked for.
    EXPECT_EQ(Physics::RaycastAll(Vector3::Zero, Vector3::Forward, 100.0F, Bit(3),
                                  QueryTriggerInteraction::Collide)
                  .size(),
              2U);
}

TEST_P(LayeredRowTest, SphereCastAndOverlapsKeepToTheMask) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vector3::Zero, 0.5F, Vector3::Forward, hit, 100.0F, ~Bit(1)));
    EXPECT_EQ(NameOf(hit), "Middle");
    // The distance is how far the sphere's centre travels until it touches: Middle's face at 9.5
    // less the radius of 0.5.
    EXPECT_NEAR(hit.distance, 9.0F, 0.02F);

    // The sphere spans z = 4 to 6 and so reaches Near alone; masking out layer 1 leaves nothing.
    EXPECT_EQ(Physics::OverlapSphere({0.0F, 0.0F, 5.0F}, 1.0F).size(), 1U);
    EXPECT_TRUE(Physics::OverlapSphere({0.0F, 0.0F, 5.0F}, 1.0F, ~Bit(1)).empty());
    // A box from z = 1 to 11 holds Gate, Near and Middle; the trigger only when asked.
    const Vector3 center{0.0F, 0.0F, 6.0F};
    const Vector3 half{0.2F, 0.2F, 5.0F};
    EXPECT_EQ(Physics::OverlapBox(center, half).size(), 2U);
    EXPECT_EQ(Physics::OverlapBox(center, half, Quaternion::Identity, Physics::AllLayers,
                                  QueryTriggerInteraction::Collide)
                  .size(),
              3U);
    EXPECT_EQ(Physics::OverlapBox(center, half, Quaternion::Identity, Bit(3),
                                  QueryTriggerInteraction::Collide)
                  .size(),
              2U);
}

// A body in the way (dynamic or kinematic) is passed over; the static box beyond it is met.
TEST(SphereCastStaticTest, PassesOverBodiesToTheScenery) {
    PhysicsScene scene;
    GameObject& crate = PhysicsScene::Object("Crate", {0.0F, 0.0F, 3.0F});
    PhysicsScene::Box(crate, Vector3::One);
    PhysicsScene::Body(crate).SetUseGravity(false);
    GameObject& door = PhysicsScene::Object("Door", {0.0F, 0.0F, 4.5F});
    PhysicsScene::Box(door, Vector3::One);
    PhysicsScene::Body(door).SetIsKinematic(true);
    PhysicsScene::StaticBox("Wall", {0.0F, 0.0F, 8.0F}, Vector3::One);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vector3::Zero, 0.3F, Vector3::Forward, hit, 20.0F));
    EXPECT_EQ(hit.collider->gameObject().name, "Crate");
    ASSERT_TRUE(Physics::SphereCastStatic(Vector3::Zero, 0.3F, Vector3::Forward, hit, 20.0F));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    EXPECT_NEAR(hit.distance, 7.2F, 0.02F);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_FALSE(Physics::SphereCastStatic(Vector3::Zero, 0.3F, Vector3::Forward, hit, 7.0F));
}

INSTANTIATE_TEST_SUITE_P(Placement, LayeredRowTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ChildrenOfOneBody" : "StaticColliders";
                         });

// Every collider kind, scaled, at z = 10; a ray along +z from the origin meets its near face.
struct ShapeCase {
    const char* name;
    Vector3 scale;
    // Adds and sets up the collider on an object that already has its position and scale.
    std::function<void(GameObject&)> add;
    // From the origin to the near face along +z.
    float distance;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name in failure
// messages instead of dumping its bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.name;
}

// A unit cube about the origin. The bits of the corner's index choose the sides: bit 0 for x, bit
// 1 for y, bit 2 for z, so corner 5 is (0.5, -0.5, 0.5).
std::shared_ptr<const CollisionMesh> Cube() {
    auto mesh = std::make_shared<CollisionMesh>();
    for (int i = 0; i < 8; ++i) {
        mesh->positions.push_back({(i & 1) != 0 ? 0.5F : -0.5F, (i & 2) != 0 ? 0.5F : -0.5F,
                                   (i & 4) != 0 ? 0.5F : -0.5F});
    }
    // Two triangles per face, twelve in all. The first two form the z = -0.5 face that the ray
    // meets, and the ray runs through the diagonal they share.
    mesh->indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                     2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    return mesh;
}

class ShapeTest : public ::testing::TestWithParam<ShapeCase>, public PhysicsScene {};

TEST_P(ShapeTest, RayMeetsTheScaledShape) {
    const ShapeCase& c = GetParam();
    GameObject& object = Object("Shape", {0.0F, 0.0F, 10.0F});
    object.transform().SetLocalScale(c.scale);
    c.add(object);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero, Vector3::Forward, 100.0F, Physics::AllLayers, hit));
    EXPECT_NEAR(hit.distance, c.distance, 0.015F);
    EXPECT_EQ(hit.collider, object.GetComponent<Collider>());
}

// The distance is 10 less the scaled half size along z. BoxDeepened: 0.5 * 4 = 2, hence 8. The
// sphere stays round and takes its largest scale: 0.5 * 3 = 1.5, hence 8.5, though z itself is not
// scaled. CapsuleWidened: a scale of 2 on x alone doubles the radius to 1, hence 9.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShapeTest,
    ::testing::Values(
        ShapeCase{"BoxDeepened",
                  {1.0F, 1.0F, 4.0F},
                  [](GameObject& o) { o.AddComponent<BoxCollider>(); },
                  8.0F},
        ShapeCase{"BoxOffCentre", Vector3::One,
                  [](GameObject& o) {
                      // The box moves to z = 8 while the object stays at 10, so its near face is
                      // at 7.5.
                      o.AddComponent<BoxCollider>().SetCenter({0, 0, -2.0F});
                  },
                  7.5F},
        ShapeCase{"SphereByLargestAxis",
                  {3.0F, 1.0F, 1.0F},
                  [](GameObject& o) { o.AddComponent<SphereCollider>(); },
                  8.5F},
        ShapeCase{"CapsuleAlongZ", Vector3::One,
                  [](GameObject& o) {
                      auto& capsule = o.AddComponent<CapsuleCollider>();
                      // Axis 2 is z. The height of 4 includes the round ends, so the tip lies 2 m
                      // before the centre.
                      capsule.SetDirection(2);
                      capsule.SetHeight(4.0F);
                  },
                  8.0F},
        ShapeCase{"CapsuleWidened",
                  {2.0F, 1.0F, 1.0F},
                  [](GameObject& o) { o.AddComponent<CapsuleCollider>().SetHeight(4.0F); },
                  9.0F},
        ShapeCase{"TriangleMeshScaled",
                  {1.0F, 1.0F, 2.0F},
                  [](GameObject& o) { o.AddComponent<MeshCollider>().SetSharedMesh(Cube()); },
                  9.0F},
        ShapeCase{"ConvexHullScaled",
                  {2.0F, 2.0F, 2.0F},
                  [](GameObject& o) {
                      // The scaled half depth is 1, which puts the flat face at 9. With the test's
                      // tolerance of 0.015, the expected 8.99 accepts 8.975 to 9.005.
                      auto& mesh = o.AddComponent<MeshCollider>();
                      mesh.SetConvex(true);
                      mesh.SetSharedMesh(Cube());
                  },
                  8.99F}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// A car's wheel rays land on a lot hundreds of metres wide: the hit is on its top face to the
// millimetre wherever they land, never somewhere inside the box's collision margin, or a resting
// car's suspension would jitter by centimetres from step to step.
TEST(RayPrecisionTest, ARayDownOntoAWideBoxHitsItsTopFace) {
    PhysicsScene scene;
    PhysicsScene::StaticBox("Lot", {0.0F, -0.5F, 0.0F}, {600.0F, 1.0F, 600.0F});
    float worst = 0.0F;
    for (int i = 0; i < 200; ++i) {
        const Vector3 from{-0.74F + 0.37F * static_cast<float>(i % 5),
                           0.6F + 0.001F * static_cast<float>(i),
                           -250.0F + 0.13F * static_cast<float>(i)};
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(from, Vector3::Down, 1.0F, Physics::AllLayers, hit));
        worst = std::max(worst, std::abs(hit.point.y));
        EXPECT_NEAR(hit.distance, from.y, 1e-3F);
    }
    EXPECT_LT(worst, 1e-3F);
}

TEST(MeshColliderTest, ABrokenMeshMakesNoShapeAndIsLogged) {
    PhysicsScene scene;
    LogCapture log;
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->positions = {Vector3::Zero, Vector3::Up, Vector3::Right};
    // Index 7 points past the three positions.
    mesh->indices = {0, 1, 7};
    GameObject& object = PhysicsScene::Object("Broken", {0.0F, 0.0F, 5.0F});
    object.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    // With a valid last index of 2 this ray would cross the triangle, since 0.2 + 0.2 is less than
    // 1; the miss therefore shows that no shape was made.
    EXPECT_FALSE(Physics::Raycast({0.2F, 0.2F, 0.0F}, Vector3::Forward));
    EXPECT_EQ(log.Count(LogLevel::Error, "MeshCollider | BuildShape | \"Broken\""), 1U);
    // Stepping must also cope with a collider that has no shape.
    scene.Steps(2);
}

TEST(QueryInputTest, DegenerateQueriesFindNothing) {
    PhysicsScene scene;
    // The box lies in the path of the forward rays and around the overlap centres, so an empty
    // result comes from the bad argument and not from an empty scene. The last ray, with valid
    // direction and origin, does hit it.
    PhysicsScene::StaticBox("Box", {0.0F, 0.0F, 5.0F}, Vector3::One);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero, Vector3::Zero, 100.0F, Physics::AllLayers, hit));
    EXPECT_FALSE(Physics::Raycast(Vector3::Zero, Vector3::Forward, -1.0F, Physics::AllLayers, hit));
    EXPECT_FALSE(Physics::Raycast({NAN, 0.0F, 0.0F}, Vector3::Forward));
    EXPECT_FALSE(Physics::SphereCast(Vector3::Zero, 0.0F, Vector3::Forward, hit));
    EXPECT_TRUE(Physics::OverlapSphere({0.0F, 0.0F, 5.0F}, -1.0F).empty());
    EXPECT_TRUE(Physics::OverlapBox({0.0F, 0.0F, 5.0F}, {INFINITY, 1.0F, 1.0F}).empty());
    // An infinite distance is cut, not refused.
    EXPECT_TRUE(Physics::Raycast(Vector3::Zero, Vector3::Forward, INFINITY));
}

}  // namespace
}  // namespace velmora
