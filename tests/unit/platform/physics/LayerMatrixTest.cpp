// The collision matrix of the layers: a pair of layers it keeps apart neither collides nor raises
// contact or trigger events, and the same scene with the layers allowed does both.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/runtime/Log.h"
#include "unit/platform/physics/PhysicsScene.h"

namespace velmora {
namespace {

using testing::CountOf;
using testing::PhysicsScene;
using testing::Probe;

constexpr int BODY_LAYER = 8;
constexpr int OTHER_LAYER = 13;

struct MatrixCase {
    const char* name;
    bool otherIsTrigger;
    bool ignored;
};

void PrintTo(const MatrixCase& c, std::ostream* out) {
    *out << c.name;
}

class LayerMatrixTest : public ::testing::TestWithParam<MatrixCase>, public PhysicsScene {};

// A box on layer 8 falls from above onto a static box on layer 13 (solid or a trigger).
TEST_P(LayerMatrixTest, IgnoredLayersNeitherTouchNorReport) {
    const MatrixCase& c = GetParam();
    Physics::IgnoreLayerCollision(BODY_LAYER, OTHER_LAYER, c.ignored);
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(OTHER_LAYER, BODY_LAYER), c.ignored);

    GameObject& other = StaticBox("Other", {0.0F, -0.5F, 0.0F}, {10.0F, 1.0F, 10.0F}, OTHER_LAYER,
                                  c.otherIsTrigger);
    other.AddComponent<Probe>(journal);
    GameObject& falling = Object("Falling", {0.0F, 2.0F, 0.0F}, BODY_LAYER);
    Box(falling, Vector3::One);
    Body(falling);
    falling.AddComponent<Probe>(journal);
    Steps(75);

    const char* enter =
        c.otherIsTrigger ? "Other.TriggerEnter Falling" : "Other.CollisionEnter Falling";
    const char* seenEnter =
        c.otherIsTrigger ? "Falling.TriggerEnter Other" : "Falling.CollisionEnter Other";
    EXPECT_EQ(CountOf(journal, enter), c.ignored ? 0 : 1);
    EXPECT_EQ(CountOf(journal, seenEnter), c.ignored ? 0 : 1);
    if (c.ignored) {
        EXPECT_TRUE(journal.empty()) << journal.front();
    }
    // Only an allowed solid pair holds the box up.
    const bool heldUp = !c.ignored && !c.otherIsTrigger;
    if (heldUp) {
        EXPECT_NEAR(falling.transform().position().y, 0.5F, 0.02F);
    } else {
        EXPECT_LT(falling.transform().position().y, -2.0F);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, LayerMatrixTest,
                         ::testing::Values(MatrixCase{"ContactAllowed", false, false},
                                           MatrixCase{"ContactIgnored", false, true},
                                           MatrixCase{"TriggerAllowed", true, false},
                                           MatrixCase{"TriggerIgnored", true, true}),
                         [](const ::testing::TestParamInfo<MatrixCase>& info) {
                             return info.param.name;
                         });

// The matrix can change while two colliders rest on each other: they then part at once.
TEST(LayerMatrixChangeTest, IgnoringLayersOfRestingBodiesLetsThemFallThrough) {
    PhysicsScene scene;
    PhysicsScene::Ground(OTHER_LAYER);
    GameObject& box = PhysicsScene::Object("Box", {0.0F, 0.5F, 0.0F}, BODY_LAYER);
    PhysicsScene::Box(box, Vector3::One);
    PhysicsScene::Body(box);
    box.AddComponent<Probe>(scene.journal);
    scene.Steps(100);
    ASSERT_NEAR(box.transform().position().y, 0.5F, 0.02F);

    Physics::IgnoreLayerCollision(BODY_LAYER, OTHER_LAYER);
    scene.Steps(40);
    EXPECT_LT(box.transform().position().y, -1.0F);
    EXPECT_EQ(CountOf(scene.journal, "Box.CollisionExit Ground"), 1);
}

TEST(LayerMatrixRangeTest, LayersOutsideTheThirtyTwoAreRefused) {
    PhysicsScene scene;
    LogCapture log;
    Physics::IgnoreLayerCollision(3, 32);
    Physics::IgnoreLayerCollision(-1, 3);
    EXPECT_EQ(log.Count(LogLevel::Error, "Physics | IgnoreLayerCollision |"), 2U);
    for (int layer = 0; layer < GameObject::LayerCount; ++layer) {
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, layer)) << layer;
    }
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 32));
}

}  // namespace
}  // namespace velmora
