// Rays among gathered broadphase entries find exactly what the world's own ray query finds, for
// every ray inside the gathered box: the same collider, to the bit the same point, normal and
// distance, including where two tiles meet, on a falling body between steps and from inside a box.
#include <gtest/gtest.h>

#include <memory>  // std::shared_ptr
#include <set>
#include <string>
#include <vector>

#include "platform/physics/detail/PhysicsWorld.h"
#include "unit/platform/physics/PhysicsScene.h"

namespace velmora {
namespace {

using testing::PhysicsScene;

class NearRaysTest : public ::testing::Test, public PhysicsScene {
protected:
    // Two ground tiles meeting at x = 0, a kerb, a trigger over it, a crate falling between
    // steps, and a kinematic body of two boxes.
    void SetUp() override {
        StaticBox("West", {-5.0F, -0.5F, 0.0F}, {10.0F, 1.0F, 10.0F});
        StaticBox("East", {5.0F, -0.5F, 0.0F}, {10.0F, 1.0F, 10.0F});
        StaticBox("Kerb", {1.5F, 0.1F, 1.0F}, {1.0F, 0.2F, 3.0F});
        StaticBox("Gate", {1.5F, 1.0F, 1.0F}, {2.0F, 2.0F, 2.0F}, 0, true);
        GameObject& crate = Object("Crate", {-1.0F, 3.0F, -1.0F});
        Box(crate, {1.0F, 1.0F, 1.0F});
        Body(crate);
        GameObject& cart = Object("Cart", {-2.0F, 0.6F, 2.0F});
        Body(cart).SetIsKinematic(true);
        Box(Object("Deck", {-2.0F, 0.6F, 2.0F}, 0, &cart.transform()), {1.5F, 0.2F, 1.5F});
        Box(Object("Post", {-2.5F, 1.2F, 2.5F}, 0, &cart.transform()), {0.2F, 1.0F, 0.2F});
        Steps(20);
        world = detail::PhysicsWorld::Acquire(false);
        ASSERT_NE(world, nullptr);
    }

    std::shared_ptr<detail::PhysicsWorld> world;
};

TEST_F(NearRaysTest, FindWhatTheWorldsRayQueryFinds) {
    const auto filter = world->MakeFilter(Physics::AllLayers, QueryTriggerInteraction::Ignore);
    const auto triggers = world->MakeFilter(Physics::AllLayers, QueryTriggerInteraction::Collide);
    std::vector<const btBroadphaseProxy*> near;
    world->GatherNear({-4.0F, -2.0F, -4.0F}, {4.0F, 4.0F, 4.0F}, near);
    ASSERT_FALSE(near.empty());
    std::set<std::string> struck;
    for (float x = -3.0F; x <= 3.0F; x += 0.25F) {
        for (float z = -3.0F; z <= 3.0F; z += 0.5F) {
            for (const Vector3& direction : {Vector3{0.0F, -1.0F, 0.0F}, Vector3{0.3F, -1.0F, 0.2F},
                                             Vector3{-0.7F, -0.4F, 0.1F}}) {
                for (const auto* used : {&filter, &triggers}) {
                    const Vector3 origin{x, 3.5F, z};
                    RaycastHit expected;
                    RaycastHit found;
                    const bool hit = world->Raycast(origin, direction, 5.0F, *used, &expected);
                    ASSERT_EQ(world->RaycastAmong(near, origin, direction, 5.0F, *used, &found),
                              hit)
                        << "from " << x << ", " << z;
                    if (!hit) {
                        continue;
                    }
                    struck.insert(expected.collider->gameObject().name);
                    EXPECT_EQ(found.collider, expected.collider) << "from " << x << ", " << z;
                    EXPECT_EQ(found.distance, expected.distance) << "from " << x << ", " << z;
                    EXPECT_EQ(found.point, expected.point) << "from " << x << ", " << z;
                    EXPECT_EQ(found.normal, expected.normal) << "from " << x << ", " << z;
                }
            }
        }
    }
    // Every kind of entry was met by some ray.
    EXPECT_EQ(struck,
              (std::set<std::string>{"West", "East", "Kerb", "Gate", "Crate", "Deck", "Post"}));
}

}  // namespace
}  // namespace velmora
