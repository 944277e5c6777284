// The car's visual components: headlight beams by switch, the ground shadow's ray and height,
// the brake calliper following steering and suspension but not spin, and the reflection rig.
#include <gtest/gtest.h>

#include <cmath>  // std::abs
#include <string>
#include <vector>

#include "garage/VehicleVisuals.h"
#include "platform/render/Light.h"
#include "platform/runtime/Log.h"
#include "platform/vehicle/WheelCollider.h"
#include "unit/garage/CatalogueScene.h"

namespace {

using velmora::GameObject;
using velmora::Quaternion;
using velmora::Transform;
using velmora::Vector3;
using velmora::VehicleController;
using velmora::testing::CatalogueScene;
using velmora::testing::VehicleScene;

// The yaw of a rotation seen from above, degrees in (-180, 180].
float Yaw(const Quaternion& rotation) {
    const Vector3 forward = rotation * Vector3::Forward;
    return std::atan2(forward.x, forward.z) * velmora::Mathf::Rad2Deg;
}

// --- Headlights ------------------------------------------------------------------------------

struct BeamCase {
    const char* name;
    bool low;
    bool high;
    float intensity;
    float spotAngle;
};

class HeadlightTest : public ::testing::TestWithParam<BeamCase>, public VehicleScene {};

// The light sits two objects below the car, so the controller must walk up to find it.
TEST_P(HeadlightTest, BeamsFollowTheSwitchesHighBeamWinning) {
    VehicleController& car = Car();
    GameObject& lamps = GameObject::Create("Lamps", &car.transform());
    GameObject& beam = GameObject::Create("Beam", &lamps.transform());
    auto& light = beam.AddComponent<velmora::Light>();
    light.type = velmora::Light::Type::Spot;
    light.intensity = 7.0F;
    light.spotAngle = 30.0F;
    auto& headlight = beam.AddComponent<CarHeadlightController>();
    car.lowBeamHeadlightsOn = GetParam().low;
    car.highBeamHeadlightsOn = GetParam().high;
    Steps(2);
    EXPECT_EQ(headlight.vehicle.get(), &car);
    EXPECT_EQ(headlight.mainLight.get(), &light);
    EXPECT_FLOAT_EQ(light.intensity, GetParam().intensity);
    EXPECT_FLOAT_EQ(light.spotAngle, GetParam().spotAngle);
}

INSTANTIATE_TEST_SUITE_P(Garage, HeadlightTest,
                         ::testing::Values(BeamCase{"Off", false, false, 0.0F, 30.0F},
                                           BeamCase{"Low", true, false, 3.0F, 140.0F},
                                           BeamCase{"High", false, true, 5.0F, 100.0F},
                                           BeamCase{"Both", true, true, 5.0F, 100.0F}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Ground shadow ---------------------------------------------------------------------------

class ShadowTest : public ::testing::Test, public VehicleScene {
protected:
    // A car held in the air (kinematic) at `position`, with its shadow under it.
    void SetUp() override {
        car = &Car({0.0F, 5.0F, 0.0F}, Quaternion::Euler(-12.0F, 35.0F, 6.0F));
        car->rigidbody()->SetIsKinematic(true);
        GameObject& holder = GameObject::Create("Shadows", &car->transform());
        GameObject& shadow = GameObject::Create("GroundShadow", &holder.transform());
        positioner = &shadow.AddComponent<ShadowPositioner>();
    }

    VehicleController* car = nullptr;
    ShadowPositioner* positioner = nullptr;
};

struct BlockerCase {
    int layer;
    // Where the shadow lands: on the ground (y = 0) or on the blocker's top (y = 2).
    float groundY;
};

class ShadowBlockerTest : public ShadowTest, public ::testing::WithParamInterface<BlockerCase> {};

TEST_P(ShadowBlockerTest, TheRaySeesThroughCarBodiesAndLayerTwelveOnly) {
    StaticBox("Ground", {0.0F, -0.5F, 0.0F}, {40.0F, 1.0F, 40.0F});
    StaticBox("Blocker", {0.0F, 1.5F, 0.0F}, {6.0F, 1.0F, 6.0F}, GetParam().layer);
    Steps(2);
    const Transform& shadow = positioner->transform();
    EXPECT_NEAR(shadow.position().y, GetParam().groundY + 0.02F, 1e-4F);
    EXPECT_NEAR(shadow.position().x, car->transform().position().x, 1e-4F);
    EXPECT_NEAR(shadow.position().z, car->transform().position().z, 1e-4F);
    // Flat on the ground, turned with the car's heading only.
    EXPECT_NEAR(Vector3::Dot(shadow.up(), Vector3::Up), 1.0F, 1e-4F);
    EXPECT_NEAR(Yaw(shadow.rotation()), Yaw(car->transform().rotation()), 0.01F);
}

INSTANTIATE_TEST_SUITE_P(Garage, ShadowBlockerTest,
                         ::testing::Values(BlockerCase{8, 0.0F}, BlockerCase{12, 0.0F},
                                           BlockerCase{0, 2.0F}, BlockerCase{13, 2.0F}),
                         [](const auto& info) {
                             return "Layer" + std::to_string(info.param.layer);
                         });

TEST_F(ShadowTest, KeepsItsLastHeightWhereTheGroundIsMoreThanTwentyBelow) {
    StaticBox("Ledge", {0.0F, -0.5F, 0.0F}, {10.0F, 1.0F, 10.0F});
    StaticBox("Valley", {0.0F, -21.5F, 0.0F}, {400.0F, 1.0F, 400.0F});
    Steps(2);
    ASSERT_NEAR(positioner->transform().position().y, 0.02F, 1e-4F);
    // Off the ledge: the valley floor is 21.5 below the car.
    car->transform().SetPosition({60.0F, 5.0F, 30.0F});
    Steps(2);
    EXPECT_NEAR(positioner->transform().position().y, 0.02F, 1e-4F);
    EXPECT_NEAR(positioner->transform().position().x, 60.0F, 1e-3F);
    EXPECT_NEAR(positioner->transform().position().z, 30.0F, 1e-3F);
    // Lower the car and the valley floor comes within reach.
    car->transform().SetPosition({60.0F, -5.0F, 30.0F});
    Steps(2);
    EXPECT_NEAR(positioner->transform().position().y, -21.0F + 0.02F, 1e-3F);
}

// A standing car's shadow casts no ray: what appears under it is seen once the car moves.
TEST_F(ShadowTest, IsPlacedAgainOnlyWhenTheCarMoves) {
    StaticBox("Ground", {0.0F, -0.5F, 0.0F}, {40.0F, 1.0F, 40.0F});
    Steps(2);
    ASSERT_NEAR(positioner->transform().position().y, 0.02F, 1e-4F);
    StaticBox("Blocker", {0.0F, 1.5F, 0.0F}, {6.0F, 1.0F, 6.0F});
    Steps(3);
    EXPECT_NEAR(positioner->transform().position().y, 0.02F, 1e-4F);
    car->transform().SetPosition({0.5F, 5.0F, 0.0F});
    Steps(1);
    EXPECT_NEAR(positioner->transform().position().y, 2.02F, 1e-4F);
    EXPECT_NEAR(positioner->transform().position().x, 0.5F, 1e-4F);
}

// A parked car's shadow (no controller above it) turns itself off and is no longer visited; one
// given its car keeps following it.
TEST_F(ShadowTest, WithoutACarTurnsItselfOffUnlessGivenOne) {
    StaticBox("Ground", {0.0F, -0.5F, 0.0F}, {40.0F, 1.0F, 40.0F});
    GameObject& parked = GameObject::Create("Parked");
    parked.transform().SetPosition({8.0F, 3.0F, 0.0F});
    auto& parkedShadow =
        GameObject::Create("GroundShadow", &parked.transform()).AddComponent<ShadowPositioner>();
    auto& givenShadow =
        GameObject::Create("GroundShadow", &parked.transform()).AddComponent<ShadowPositioner>();
    givenShadow.vehicle = car->transform();
    Steps(2);
    EXPECT_FALSE(parkedShadow.enabled());
    EXPECT_TRUE(givenShadow.enabled());
    EXPECT_NEAR(givenShadow.transform().position().x, car->transform().position().x, 1e-4F);
    EXPECT_NEAR(givenShadow.transform().position().y, 0.02F, 1e-4F);
    EXPECT_TRUE(positioner->enabled());
}

// --- Reflection rig --------------------------------------------------------------------------

TEST(ReflectionPositionTest, MirrorsTheCameraBelowTheGround) {
    velmora::Runtime runtime;
    GameObject& eye = GameObject::Create("Camera");
    eye.transform().SetPosition({3.0F, 2.5F, -7.0F});
    GameObject& rig = GameObject::Create("Reflection");
    rig.AddComponent<ReflectionPosition>().cameraObj = eye;
    runtime.Tick(0.02);
    runtime.Tick(0.02);
    const Vector3 at = rig.transform().position();
    EXPECT_FLOAT_EQ(at.x, 3.0F);
    EXPECT_FLOAT_EQ(at.y, -2.5F);
    EXPECT_FLOAT_EQ(at.z, -7.0F);
}

// --- Brake callipers -------------------------------------------------------------------------

class CalliperTest : public CatalogueScene {};

// The default car on the lot, driven round a bend: each front calliper turns with its wheel's
// steering, every calliper rides up and down with its wheel, and none of them spins.
TEST_F(CalliperTest, FollowsSteeringAndSuspensionButNotTheSpin) {
    Ground();
    VehicleController* car = Spawn(AllVehicles::GetVehicleByID(19), {0.0F, 0.1F, -200.0F});
    ASSERT_NE(car, nullptr);
    Steps(1);
    const std::vector<WheelBrakesCalliper*> callipers =
        car->GetComponentsInChildren<WheelBrakesCalliper>();
    ASSERT_EQ(callipers.size(), 4U);
    // Where each calliper sits against its wheel model, once hung on its pivot.
    std::vector<Vector3> offsets;
    for (WheelBrakesCalliper* calliper : callipers) {
        ASSERT_NE(calliper->pivot.get(), nullptr);
        EXPECT_EQ(calliper->pivot->gameObject().name,
                  "Calliper_Pivot_" + calliper->gameObject().name);
        EXPECT_EQ(calliper->pivot->parent(), &calliper->wheelCollider->transform());
        const Transform* model = calliper->wheelCollider->wheelModel();
        ASSERT_NE(model, nullptr);
        offsets.push_back(car->transform().InverseTransformDirection(
            calliper->transform().position() - model->position()));
    }
    car->throttleInput = 0.6F;
    car->steerInput = 1.0F;
    float turned = 0.0F;
    for (int step = 0; step < 150; ++step) {
        Steps(1);
        for (std::size_t i = 0; i < callipers.size(); ++i) {
            const WheelBrakesCalliper& calliper = *callipers[i];
            const velmora::WheelCollider& wheel = *calliper.wheelCollider;
            // Relative to the car: the wheel's steering about the vertical, nothing else.
            const Quaternion relative =
                Quaternion::Inverse(car->transform().rotation()) * calliper.transform().rotation();
            EXPECT_NEAR(
                Quaternion::Angle(relative, Quaternion::AngleAxis(wheel.steerAngle(), Vector3::Up)),
                0.0F, 0.05F)
                << calliper.gameObject().name << " at step " << step;
            const Vector3 offset =
                Quaternion::Inverse(Quaternion::AngleAxis(wheel.steerAngle(), Vector3::Up)) *
                car->transform().InverseTransformDirection(calliper.transform().position() -
                                                           wheel.wheelModel()->position());
            EXPECT_NEAR(Vector3::Distance(offset, offsets[i]), 0.0F, 2e-3F)
                << calliper.gameObject().name << " at step " << step;
        }
        turned = std::max(turned, callipers[0]->wheelCollider->steerAngle());
    }
    // The drive really steered, rolled and spun the wheels.
    EXPECT_GT(turned, 20.0F);
    EXPECT_GT(car->speed, 5.0F);
    EXPECT_GT(std::abs(callipers[0]->wheelCollider->rpm()), 20.0F);
}

TEST(CalliperWithoutWheelTest, SaysSoAndStaysWhereItIs) {
    velmora::LogCapture log;
    velmora::Runtime runtime;
    GameObject& calliper = GameObject::Create("BrakeCalliperFL");
    calliper.transform().SetPosition({1.0F, 0.3F, 2.0F});
    auto& component = calliper.AddComponent<WheelBrakesCalliper>();
    runtime.Tick(0.02);
    runtime.Tick(0.02);
    EXPECT_EQ(
        log.Count(velmora::LogLevel::Error, "no wheel collider is selected for BrakeCalliperFL"),
        1U);
    EXPECT_EQ(component.pivot.get(), nullptr);
    EXPECT_EQ(calliper.transform().parent(), nullptr);
    EXPECT_FLOAT_EQ(calliper.transform().position().z, 2.0F);
}

}  // namespace
