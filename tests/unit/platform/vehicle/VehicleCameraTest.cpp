// The chase camera against the scenery: pulled in front of a wall between the car and where it
// wants to be, back out to its full distance once the wall is gone, and left alone by triggers
// and by the car's own colliders.
#include <gtest/gtest.h>

#include <algorithm>  // std::max
#include <ostream>
#include <string>

#include "platform/vehicle/VehicleCamera.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::VehicleScene;

enum class Blocker { StaticWall, TriggerWall, CarsOwnCollider };

struct BlockerCase {
    const char* name;
    Blocker blocker;
    bool pullsIn;
};

void PrintTo(const BlockerCase& c, std::ostream* out) {
    *out << c.name;
}

class ChaseCameraTest : public ::testing::TestWithParam<BlockerCase>, public VehicleScene {
protected:
    void SetUp() override {
        Ground();
        car = &Car({0.0F, 0.3F, 0.0F});
        camera = &GameObject::Create("Camera").AddComponent<VehicleCamera>();
        camera->SetTarget(car);
        Seconds(1.0F);
    }

    // How far behind the car's origin (along -z, the car faces +z) the camera is.
    float Behind() const {
        return car->transform().position().z - camera->transform().position().z;
    }

    VehicleController* car = nullptr;
    VehicleCamera* camera = nullptr;
};

// The wall spans z = -3.4 to -3.0, between the car (rear bumper at about z = -1.95) and the chase
// position 6 m behind it.
constexpr float WALL_NEAR_FACE = 3.0F;

TEST_P(ChaseCameraTest, KeepsInFrontOfTheSceneryAndReturnsWhenItIsGone) {
    const BlockerCase& c = GetParam();
    const float full = Behind();
    ASSERT_NEAR(full, camera->tpsDistance, 0.1F);
    GameObject* wall = nullptr;
    const Vector3 at{0.0F, 2.0F, -3.2F};
    const Vector3 size{8.0F, 4.0F, 0.4F};
    switch (c.blocker) {
        case Blocker::StaticWall:
            wall = &StaticBox("Wall", at, size);
            break;
        case Blocker::TriggerWall:
            wall = &StaticBox("Gate", at, size, 0, Quaternion::Identity, true);
            break;
        case Blocker::CarsOwnCollider: {
            // A long tail on the car's own body reaching through the view.
            wall = &GameObject::Create("Tail", &car->transform());
            wall->layer = CarLayer;
            wall->transform().SetLocalPosition(at - car->transform().position());
            wall->AddComponent<BoxCollider>().SetSize(size);
            break;
        }
    }
    Physics::SyncTransforms();
    Seconds(1.0F);
    if (c.pullsIn) {
        // On the car's side of the wall, or swung up over its top (4 m).
        const bool carSide = Behind() < WALL_NEAR_FACE - camera->tpsCollisionRadius * 0.5F;
        const bool overTop = camera->transform().position().y > 4.0F + camera->tpsCollisionRadius;
        EXPECT_TRUE(carSide || overTop)
            << "the camera is in or behind the wall, " << Behind() << " m behind the car at height "
            << camera->transform().position().y;
        EXPECT_GT((camera->transform().position() - car->transform().position()).Length(),
                  camera->tpsMinDistance * 0.5F);
    } else {
        EXPECT_NEAR(Behind(), full, 0.1F) << "pulled in for what is no scenery";
    }

    Object::Destroy(*wall);
    Steps(1);
    const float justAfter = Behind();
    Seconds(4.0F);
    EXPECT_NEAR(Behind(), full, 0.1F);
    if (c.pullsIn) {
        // It eases back out rather than jumping.
        EXPECT_LT(justAfter, full - 1.0F);
    }
}

INSTANTIATE_TEST_SUITE_P(Vehicle, ChaseCameraTest,
                         ::testing::Values(BlockerCase{"StaticWall", Blocker::StaticWall, true},
                                           BlockerCase{"TriggerWall", Blocker::TriggerWall, false},
                                           BlockerCase{"CarsOwnCollider", Blocker::CarsOwnCollider,
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reversing into a 4 m wall whose near face is at z = -6: on no frame is the camera in the wall or
// behind it below its top, and once the car stands against it the camera looks down on the car
// from above the wall or keeps its sphere's radius clear of the face.
TEST_F(ChaseCameraTest, ReversingIntoAWallTheCameraStaysOnTheCarsSide) {
    StaticBox("Wall", {0.0F, 2.0F, -6.2F}, {12.0F, 4.0F, 0.4F});
    car->brakeInput = 1.0F;
    const float radius = camera->tpsCollisionRadius;
    // Short of the face by `margin`, or over the wall's top by as much.
    const auto clearBy = [&](float margin) {
        const Vector3 at = camera->transform().position();
        return -at.z < 6.0F - margin || at.y > 4.0F + margin;
    };
    for (int step = 0; step < 250; ++step) {
        Steps(1);
        ASSERT_TRUE(clearBy(0.0F)) << "step " << step << ": the camera is in or behind the wall";
    }
    EXPECT_TRUE(clearBy(radius * 0.9F));
    EXPECT_LT(car->transform().position().z, -3.5F) << "the car did not reach the wall";
    // Standing against the wall the car is still seen from a chase distance, not from its roof.
    EXPECT_GT((camera->transform().position() - car->transform().position()).Length(), 4.0F);
}

}  // namespace
}  // namespace velmora
