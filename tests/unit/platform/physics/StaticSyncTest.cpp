// Static colliders cost nothing while they stay put: a step reads only those whose Transforms
// changed (themselves or an ancestor), and what moved is where queries and bodies find it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>  // std::shared_ptr
#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "platform/physics/detail/PhysicsWorld.h"

namespace velmora::testing {
namespace {

class StaticSyncTest : public ::testing::Test, protected PhysicsScene {
protected:
    // A row of 20 boxes, the last two under one parent, and a body resting on the first.
    void SetUp() override {
        for (int i = 0; i < 18; ++i) {
            boxes.push_back(&StaticBox("Box " + std::to_string(i),
                                       {static_cast<float>(i) * 3.0F, -0.5F, 0.0F},
                                       {2.0F, 1.0F, 2.0F}));
        }
        parent = &Object("Pair", {60.0F, 0.0F, 0.0F});
        for (int i = 0; i < 2; ++i) {
            GameObject& child = Object("Paired " + std::to_string(i),
                                       {60.0F + static_cast<float>(i) * 3.0F, -0.5F, 0.0F}, 0,
                                       &parent->transform());
            Box(child, {2.0F, 1.0F, 2.0F});
            boxes.push_back(&child);
        }
        GameObject& crate = Object("Crate", {0.0F, 0.5F, 0.0F});
        Box(crate, {1.0F, 1.0F, 1.0F});
        body = &Body(crate);
        Steps(10);
        world = detail::PhysicsWorld::Acquire(false);
        ASSERT_NE(world, nullptr);
    }

    // The static colliders read by each of `count` steps.
    std::vector<std::size_t> SyncedPerStep(int count) {
        std::vector<std::size_t> synced;
        for (int i = 0; i < count; ++i) {
            Steps(1);
            synced.push_back(world->staticCollidersSynced());
        }
        return synced;
    }

    std::vector<GameObject*> boxes;
    GameObject* parent = nullptr;
    Rigidbody* body = nullptr;
    std::shared_ptr<detail::PhysicsWorld> world;
};

TEST_F(StaticSyncTest, StepsWhereNothingStaticMovesReadNoStaticCollider) {
    EXPECT_EQ(SyncedPerStep(30), std::vector<std::size_t>(30, 0));
    // The crate kept resting on its box all along.
    EXPECT_NEAR(body->transform().position().y, 0.5F, 0.05F);
}

TEST_F(StaticSyncTest, AStepReadsExactlyTheStaticCollidersThatMoved) {
    const struct {
        const char* name;
        std::function<void()> change;
        std::size_t synced;
    } cases[] = {
        {"one box moved",
         [this] {
             boxes[5]->transform().Translate({0.0F, 0.0F, 1.0F});
         },
         1},
        {"one box moved twice",
         [this] {
             boxes[6]->transform().Translate({0.0F, 0.0F, 1.0F});
             boxes[6]->transform().Translate({0.0F, 0.0F, 1.0F});
         },
         1},
        {"two boxes turned",
         [this] {
             boxes[7]->transform().Rotate({0.0F, 10.0F, 0.0F});
             boxes[9]->transform().Rotate({0.0F, 10.0F, 0.0F});
         },
         2},
        {"the parent of two moved",
         [this] {
             parent->transform().Translate({0.0F, 0.0F, 1.0F});
         },
         2},
        {"a box put under the parent",
         [this] { boxes[3]->transform().SetParent(&parent->transform()); }, 1},
        {"a box's pose read, not changed", [this] { (void)boxes[4]->transform().position(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        std::vector<std::size_t> expected(5, 0);
        expected[0] = c.synced;
        EXPECT_EQ(SyncedPerStep(5), expected);
    }
}

TEST_F(StaticSyncTest, AMovedStaticColliderIsWhereQueriesAndBodiesMeetIt) {
    boxes[0]->transform().Translate({0.0F, 0.0F, 10.0F});
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0F, 5.0F, 10.0F}, Vector3::Down, 10.0F,
                                 Physics::DefaultRaycastLayers, hit));
    EXPECT_EQ(&hit.collider->gameObject(), boxes[0]);
    // The crate lost its support and falls.
    Steps(25);
    EXPECT_LT(body->transform().position().y, -0.5F);
}

TEST_F(StaticSyncTest, ARemovedStaticColliderIsNoLongerReadWhenItsTransformMoves) {
    GameObject& box = *boxes[10];
    box.GetComponent<BoxCollider>()->SetEnabled(false);
    box.transform().Translate({0.0F, 0.0F, 1.0F});
    EXPECT_EQ(SyncedPerStep(2), (std::vector<std::size_t>{0, 0}));
    // Placed where its Transform is at the next step, then read when it moves.
    box.GetComponent<BoxCollider>()->SetEnabled(true);
    Steps(1);
    box.transform().Translate({0.0F, 0.0F, 1.0F});
    EXPECT_EQ(SyncedPerStep(2), (std::vector<std::size_t>{1, 0}));
}

}  // namespace
}  // namespace velmora::testing
