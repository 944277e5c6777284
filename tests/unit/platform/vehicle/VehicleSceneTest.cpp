// A car among other objects: what its wheel rays stand on, the player-collision event, the
// scene registry, the camera modes and the shared settings.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleSettings.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::VehicleScene;

// Puts cars, walls and cameras into a headless runtime, advances it in fixed steps and compares
// the resulting positions, angles and pointers. The fixtures inherit VehicleScene beside the gtest
// base, so each test owns a fresh runtime and calls the scene helpers directly. A test sets inputs
// on a VehicleController, moves time with Steps or Seconds, and then reads the outcome. Layer
// rules and vehicle settings are reached through static calls, not through the fixture, so the
// tests that change them put them back before they end.
struct GroundCase {
    const char* name;
    int groundLayer;
    bool ignoreCarLayer;
    bool trigger;
    bool carried;
};

// gtest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const GroundCase& c, std::ostream* out) {
    *out << c.name;
}

// Has no SetUp that adds Ground(): a second solid lot at y = 0 would catch the cars that are meant
// to fall.
class WheelGroundTest : public ::testing::TestWithParam<GroundCase>, public VehicleScene {};

// Only the wheels touch the lot: it carries the car exactly when wheel rays may hit it.
TEST_P(WheelGroundTest, WheelRaysSeeOnlyWhatTheCarCollidesWith) {
    const GroundCase& c = GetParam();
    // Written for each case, also with false. In TriggerVolume the lot is on layer 0, so this pair
    // plays no part and the trigger flag alone decides.
    Physics::IgnoreLayerCollision(CarLayer, 5, c.ignoreCarLayer);
    StaticBox("Lot", {0.0F, -0.5F, 0.0F}, {40.0F, 1.0F, 40.0F}, c.groundLayer, Quaternion::Identity,
              c.trigger);
    // A floor far below, so a car that falls through comes to rest somewhere.
    StaticBox("Floor", {0.0F, -20.5F, 0.0F}, {40.0F, 1.0F, 40.0F});
    VehicleController& car = Car({0.0F, 0.3F, 0.0F});
    // 75 steps. Under earth gravity a free fall covers about 11 m in that time, so a car that is
    // not carried is well below -5 and still above the floor's top at -20.
    Seconds(1.5F);
    if (c.carried) {
        EXPECT_GT(car.transform().position().y, -0.5F);
        EXPECT_TRUE(car.wheels()[0].isGrounded);
    } else {
        EXPECT_LT(car.transform().position().y, -5.0F);
    }
    // The checks above are EXPECTs, which do not leave the test, so a failed one still reaches
    // this reset.
    Physics::IgnoreLayerCollision(CarLayer, 5, false);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and use
// only characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Vehicle, WheelGroundTest,
                         ::testing::Values(GroundCase{"SolidGround", 5, false, false, true},
                                           GroundCase{"LayerKeptApart", 5, true, false, false},
                                           GroundCase{"TriggerVolume", 0, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The runtime is a member of the VehicleScene base, so it already exists when SetUp places the
// lot.
class VehicleSceneTest : public ::testing::Test, public VehicleScene {
protected:
    void SetUp() override { Ground(); }
};

TEST_F(VehicleSceneTest, OnlyThePlayersCarRaisesThePlayerCollisionEvent) {
    // Spans x from -10 to 10, so both cars, at x = -3 and x = 3, drive into it. Layer 3 differs
    // from the lot's 0 and shows up in the event text.
    StaticBox("Wall", {0.0F, 1.0F, -230.0F}, {20.0F, 2.0F, 1.0F}, 3);
    VehicleController& player = Car({-3.0F, 0.3F, -250.0F});
    VehicleController& other = Car({3.0F, 0.3F, -250.0F});
    VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(&player);
    std::vector<std::string> heard;
    // Declared after `heard`, so it is destroyed before the vector its callback refers to.
    auto subscription = VehicleController::OnPlayerCollision.Subscribe(
        [&heard](VehicleController& vehicle, const Collision& collision) {
            heard.push_back(vehicle.gameObject().name + " hit " + collision.gameObject->name +
                            " on " + std::to_string(collision.layer));
        });
    // Renaming after subscribing is fine, because the callback reads the name when the event is
    // raised.
    player.gameObject().name = "Player";
    other.gameObject().name = "Other";
    player.throttleInput = 0.6F;
    other.throttleInput = 0.6F;
    Seconds(6.0F);
    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "Player hit Wall on 3");
    for (const std::string& line : heard) {
        // rfind with position 0 can match only at the start, so this is a prefix test: "Other hit
        // Wall on 3" gives npos and fails.
        EXPECT_EQ(line.rfind("Player", 0), 0U) << line;
    }
}

TEST_F(VehicleSceneTest, RegistryForgetsADestroyedCarAndCamera) {
    VehicleSceneRegistry& registry = VehicleSceneRegistry::GetOrCreate();
    EXPECT_EQ(&VehicleSceneRegistry::GetOrCreate(), &registry);
    VehicleController& car = Car();
    auto& camera = GameObject::Create("Camera").AddComponent<VehicleCamera>();
    registry.RegisterPlayerVehicle(&car);
    registry.RegisterPlayerCamera(&camera);
    EXPECT_EQ(registry.activePlayerVehicle(), &car);
    EXPECT_EQ(registry.activePlayerCamera(), &camera);
    Object::Destroy(&car.gameObject());
    Object::Destroy(&camera.gameObject());
    Steps(1);
    EXPECT_EQ(registry.activePlayerVehicle(), nullptr);
    EXPECT_EQ(registry.activePlayerCamera(), nullptr);
    // Instance() is checked afterwards because GetOrCreate() would make a new registry and hide
    // whether the old one was forgotten.
    Object::Destroy(&registry.gameObject());
    Steps(1);
    EXPECT_EQ(VehicleSceneRegistry::Instance(), nullptr);
}

TEST_F(VehicleSceneTest, CameraModesCycleAndPlaceTheCameraAroundTheCar) {
    // The 90 degree yaw makes the car's forward differ from world +z, so a camera placed along
    // world axes instead of the car's would fail.
    VehicleController& car = Car({0.0F, 0.3F, 0.0F}, Quaternion::Euler(0.0F, 90.0F, 0.0F));
    auto& camera = GameObject::Create("Camera").AddComponent<VehicleCamera>();
    camera.SetTarget(&car);
    Seconds(0.5F);
    using Mode = VehicleCamera::CameraMode;
    const Vector3 carAt = car.transform().position();

    // Chase: behind the car (it faces +x), above it, looking at it.
    const Vector3 chase = camera.transform().position();
    EXPECT_NEAR(chase.x, carAt.x - camera.tpsDistance, 0.3F);
    EXPECT_GT(chase.y, carAt.y + 1.0F);
    // A dot product of 0.8 leaves about 37 degrees for the downward tilt towards the car.
    EXPECT_GT(Vector3::Dot(camera.transform().forward(), Vector3::Right), 0.8F);

    std::vector<Mode> modes;
    // Four changes go once round the cycle. Ending on TPS shows that it wraps back to the chase
    // view checked above.
    for (int i = 0; i < 4; ++i) {
        camera.ChangeCamera();
        modes.push_back(camera.cameraMode);
    }
    EXPECT_EQ(modes, (std::vector<Mode>{Mode::Orbit, Mode::TOP, Mode::FPS, Mode::TPS}));

    camera.ChangeCamera(Mode::TOP);
    Steps(1);
    // Top-down, heading up, centred ahead of the car (it faces +x), so the car sits low on screen.
    const Vector3 top = camera.transform().position();
    EXPECT_NEAR(top.y, carAt.y + camera.topHeight, 0.1F);
    EXPECT_NEAR(top.x, carAt.x + camera.topLookAhead, 0.1F);
    EXPECT_NEAR(top.z, carAt.z, 0.1F);
    EXPECT_GT(Vector3::Dot(camera.transform().forward(), Vector3::Down), 0.999F);
    // The camera looks straight down, so its up vector decides what is at the top of the screen:
    // +x, the car's heading.
    EXPECT_GT(Vector3::Dot(camera.transform().up(), Vector3::Right), 0.999F);

    camera.ChangeCamera(Mode::FPS);
    Steps(1);
    const Vector3 eye = car.transform().TransformPoint(car.definition.driverEyePosition);
    EXPECT_LT(Vector3::Distance(camera.transform().position(), eye), 1e-3F);
    EXPECT_GT(Vector3::Dot(camera.transform().forward(), car.transform().forward()), 0.999F);

    camera.ChangeCamera(Mode::Orbit);
    Steps(1);
    // Only the distance is checked, so the test does not depend on the orbit's angle.
    EXPECT_NEAR(Vector3::Distance(camera.transform().position(), car.transform().position()),
                camera.orbitDistance, 0.05F);
}

TEST_F(VehicleSceneTest, HandlingPresetReachesEveryLiveCar) {
    VehicleController& first = Car({-3.0F, 0.3F, -250.0F});
    VehicleController& second = Car({3.0F, 0.3F, -250.0F});
    Seconds(0.5F);
    VehicleSettings& settings = VehicleSettings::Instance();
    // The settings object is shared, so the selection is kept here and restored below along with
    // the preset list.
    const int saved = settings.selectedHandlingPreset;
    settings.handlingPresets.push_back({"Slow", 20.0F, 1.0F});
    settings.selectedHandlingPreset = static_cast<int>(settings.handlingPresets.size()) - 1;
    // Both cars were already running before the preset was chosen, so this call has to reach live
    // cars, not just new ones.
    settings.ReapplyHandlingPreset();
    first.steerInput = 1.0F;
    second.steerInput = 1.0F;
    Seconds(0.5F);
    // 20 degrees a second for half a second.
    EXPECT_NEAR(first.wheels()[0].steerAngle, 10.0F, 0.5F);
    EXPECT_NEAR(second.wheels()[0].steerAngle, 10.0F, 0.5F);
    settings.handlingPresets.pop_back();
    settings.selectedHandlingPreset = saved;
    settings.ReapplyHandlingPreset();
    Seconds(0.5F);
    // Steering input is still 1, and with the saved preset back the wheel gets from about 10
    // degrees to full lock within half a second.
    EXPECT_NEAR(first.wheels()[0].steerAngle, first.definition.maxSteerAngle, 0.5F);
}

TEST_F(VehicleSceneTest, WheelModelsFollowSuspensionAndSteering) {
    VehicleController& car = Car({0.0F, 0.3F, 0.0F});
    GameObject& model = GameObject::Create("WheelFL", &car.transform());
    car.SetWheelModel(0, &model.transform());
    car.steerInput = -1.0F;
    Seconds(1.0F);
    // A world position. The car stands unrotated at x = 0 and z = 0, so it can be compared
    // directly with the wheel's mount in the definition.
    const Vector3 at = model.transform().position();
    // Resting on the lot: the wheel's centre one radius above it, at the front left.
    EXPECT_NEAR(at.y, car.definition.wheelRadius, 0.03F);
    EXPECT_NEAR(at.x, car.definition.wheels[0].position.x, 0.05F);
    EXPECT_NEAR(at.z, car.definition.wheels[0].position.z, 0.05F);
    // Turns the angle into a signed one, so a left turn read as 325 degrees becomes -35 and can be
    // compared with the negative lock.
    const float yaw = Mathf::DeltaAngle(0.0F, model.transform().eulerAngles().y);
    EXPECT_NEAR(yaw, -car.definition.maxSteerAngle, 1.0F);
}

}  // namespace
}  // namespace velmora
