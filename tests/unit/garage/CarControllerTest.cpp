// CarController: the burnout starts and ends exactly at its speed and pedal limits, shows tyre
// smoke at the driven wheels while it lasts, and the car's wheels get the parking settings and
// the in-room flag.
#include <gtest/gtest.h>

#include <cmath>  // std::abs
#include <string>

#include "garage/CarController.h"
#include "garage/TyreSmoke.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/WheelCollider.h"
#include "unit/garage/CatalogueScene.h"

namespace {

using QUARVEN::CarController;
using velmora::VehicleController;
using velmora::testing::CatalogueScene;
using velmora::testing::VehicleScene;

// A car whose physics is held (its body disabled), so its readings stay as a test sets them.
class HeldCar : public VehicleScene {
protected:
    // The order matters: the body is disabled before the first step, so the car never moves, and
    // that step lets the new controller start before a test sets any readings.
    HeldCar() {
        car = &Car();
        car->rigidbody()->SetEnabled(false);
        controller = &car->gameObject().AddComponent<CarController>();
        Steps(1);
    }

    // Writes the readings by hand, then runs one step so the controller can act on them. Checks
    // made after this call see the state for exactly these values.
    void Set(float speed, float throttle, float brake) {
        car->speed = speed;
        car->throttleInput = throttle;
        car->brakeInput = brake;
        Steps(1);
    }

    VehicleController* car = nullptr;
    CarController* controller = nullptr;
};

struct PedalCase {
    const char* name;
    float speed;
    float throttle;
    float brake;
    // Whether the burnout should be on after the step with these values.
    bool inBurnout;
};

// GoogleTest supplies the parameter and HeldCar the scene. HeldCar does its work in its
// constructor, so the car is ready before the test body runs, and each case gets a new one.
class BurnoutStartTest : public ::testing::TestWithParam<PedalCase>, public HeldCar {};

TEST_P(BurnoutStartTest, StartsOnlyStandingWithBothPedalsDown) {
    // Control is taken away first, so finding it switched on later can only be the work of the
    // burnout.
    car->SetControl(false);
    Set(GetParam().speed, GetParam().throttle, GetParam().brake);
    EXPECT_EQ(controller->isInBurnout, GetParam().inBurnout);
    EXPECT_EQ(car->tyreSmokePreview, GetParam().inBurnout);
    // Starting a burnout gives the player the car.
    EXPECT_EQ(car->canControl, GetParam().inBurnout);
    // The controller's own copies must follow the car in every case, also when no burnout starts.
    EXPECT_FLOAT_EQ(controller->speed, GetParam().speed);
    EXPECT_FLOAT_EQ(controller->throttleInput, GetParam().throttle);
    EXPECT_FLOAT_EQ(controller->brakeInput, GetParam().brake);
}

// All three limits are inclusive: speed 1.0 with pedals at 0.9 starts a burnout, while 1.01 or
// 0.89 does not. Each failing row breaks just one limit. GoogleTest builds test names from these
// strings, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Garage, BurnoutStartTest,
                         ::testing::Values(PedalCase{"AtTheLimits", 1.0F, 0.9F, 0.9F, true},
                                           PedalCase{"Standing", 0.0F, 1.0F, 1.0F, true},
                                           PedalCase{"JustTooFast", 1.01F, 0.9F, 0.9F, false},
                                           PedalCase{"ThrottleEased", 0.0F, 0.89F, 0.9F, false},
                                           PedalCase{"BrakeEased", 0.0F, 0.9F, 0.89F, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class BurnoutEndTest : public ::testing::TestWithParam<PedalCase>, public HeldCar {};

TEST_P(BurnoutEndTest, EndsWhenTheCarMovesOrAPedalIsEased) {
    Set(0.0F, 1.0F, 1.0F);
    // Stops the test here if no burnout began, since the cases that expect it to be off would then
    // pass without proving anything.
    ASSERT_TRUE(controller->isInBurnout);
    Set(GetParam().speed, GetParam().throttle, GetParam().brake);
    EXPECT_EQ(controller->isInBurnout, GetParam().inBurnout);
    EXPECT_EQ(car->tyreSmokePreview, GetParam().inBurnout);
}

// The burnout ends at the same limits at which it starts, with no gap between them: a running one
// survives exactly 1.0 and 0.9 and is over at 1.01 or 0.89.
INSTANTIATE_TEST_SUITE_P(Garage, BurnoutEndTest,
                         ::testing::Values(PedalCase{"AtTheLimits", 1.0F, 0.9F, 0.9F, true},
                                           PedalCase{"JustTooFast", 1.01F, 0.9F, 0.9F, false},
                                           PedalCase{"ThrottleEased", 0.0F, 0.89F, 1.0F, false},
                                           PedalCase{"BrakeEased", 0.0F, 1.0F, 0.89F, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class BurnoutModeTest : public ::testing::Test, public HeldCar {};

TEST_F(BurnoutModeTest, NothingHappensWithBurnoutModeOff) {
    // Switched off after the controller has already run a step, so the setting must be read while
    // running. The values below would otherwise start a burnout.
    controller->enableBurnoutMode = false;
    Set(0.0F, 1.0F, 1.0F);
    EXPECT_FALSE(controller->isInBurnout);
    EXPECT_FALSE(car->tyreSmokePreview);
}

class CarControllerOnTemplateTest : public CatalogueScene {};

// The default car on the lot, pedals both down: it stands still and its driven (front) wheels
// smoke; easing the brake ends the burnout, and the last puffs fade away.
TEST_F(CarControllerOnTemplateTest, ABurnoutOnTheLotSmokesAtTheDrivenWheelsUntilItEnds) {
    Ground();
    VehicleController* car = Spawn(AllVehicles::GetVehicleByID(19), {0.0F, 0.1F, -200.0F});
    ASSERT_NE(car, nullptr);
    auto* controller = car->GetComponent<CarController>();
    auto* smoke = car->GetComponent<TyreSmoke>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(smoke, nullptr);
    // A second without pedals lets the spawned car settle before the burnout is asked for.
    Seconds(1.0F);
    car->throttleInput = 1.0F;
    car->brakeInput = 1.0F;
    // A moment in: the first puffs are still where they were born, at both front wheels.
    Steps(8);
    EXPECT_TRUE(controller->isInBurnout);
    velmora::Transform* root = car->transform().Find("TyreSmoke");
    ASSERT_NE(root, nullptr);
    // Wheel 0 serves as the reference for both sides: the right wheel shares its z and mirrors its
    // x, which is why the checks below compare absolute x values.
    const velmora::Vector3 frontLeft = car->definition.wheels[0].position;
    int left = 0;
    int right = 0;
    for (int i = 0; i < root->childCount(); ++i) {
        const velmora::Transform* puff = root->GetChild(i);
        // Inactive children are puffs not on show, and their positions say nothing about where
        // smoke appears.
        if (!puff->gameObject().activeSelf()) {
            continue;
        }
        // In the car's own space the lot position drops out, and the sign of x tells left from
        // right.
        const velmora::Vector3 local = car->transform().InverseTransformPoint(puff->position());
        EXPECT_NEAR(local.z, frontLeft.z, 0.5F);
        EXPECT_NEAR(std::abs(local.x), std::abs(frontLeft.x), 0.3F);
        (local.x < 0.0F ? left : right) += 1;
    }
    // The loop passes even with no active puff, so these two counts are what prove that both
    // wheels smoke.
    EXPECT_GE(left, 1);
    EXPECT_GE(right, 1);
    Seconds(1.0F);
    EXPECT_TRUE(controller->isInBurnout);
    // Above 1.0 the burnout would end, so the brakes have to hold the car against full throttle.
    EXPECT_LT(car->speed, 1.0F);
    EXPECT_GE(smoke->ActivePuffs(), 20);
    car->brakeInput = 0.0F;
    Steps(1);
    EXPECT_FALSE(controller->isInBurnout);
    EXPECT_FALSE(car->tyreSmokePreview);
    // Waits one puff lifetime, so even a puff born in the last burnout step has faded; the extra
    // 0.1 s covers rounding to whole steps.
    Seconds(smoke->lifeSeconds + 0.1F);
    EXPECT_EQ(smoke->ActivePuffs(), 0);
}

TEST_F(CarControllerOnTemplateTest, EveryWheelGetsTheParkingSettingsAndTheRoomFlag) {
    VehicleController* car = Spawn(AllVehicles::GetVehicleByID(19), {0.0F, 0.1F, 0.0F});
    ASSERT_NE(car, nullptr);
    // The wheel settings are checked only after a step, which gives the controller time to apply
    // them.
    Steps(1);
    const auto wheels = car->GetComponentsInChildren<velmora::WheelCollider>();
    // Also guards the loops below, which would pass without checking anything on an empty list.
    ASSERT_EQ(wheels.size(), 4U);
    auto* controller = car->GetComponent<CarController>();
    controller->SetInRoom(true);
    for (const velmora::WheelCollider* wheel : wheels) {
        EXPECT_EQ(wheel->vehicle(), car);
        EXPECT_FLOAT_EQ(wheel->frictionSlip, CarController::PARKING_FRICTION_SLIP);
        EXPECT_FLOAT_EQ(wheel->suspensionStiffness, CarController::PARKING_SUSPENSION_STIFFNESS);
        EXPECT_FLOAT_EQ(wheel->suspensionDamping, CarController::PARKING_SUSPENSION_DAMPING);
        // The flag is the reverse of the room setting: in the room the wheels ignore other
        // vehicles, and leaving it turns those hits back on.
        EXPECT_FALSE(wheel->hitsVehicles);
    }
    controller->SetInRoom(false);
    for (const velmora::WheelCollider* wheel : wheels) {
        EXPECT_TRUE(wheel->hitsVehicles);
    }
}

}  // namespace
