// Wheel objects: each wheel's own spring and grip settings reach the physics, and a wheel told to
// ignore other cars passes through colliders on the car's layer to the ground below.
#include <gtest/gtest.h>

#include <string>

#include "platform/vehicle/WheelCollider.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::VehicleScene;

class WheelColliderTest : public ::testing::Test, public VehicleScene {
protected:
    // A car with a wheel object at each suspension mount.
    VehicleController& CarWithWheels(const Vector3& position) {
        VehicleController& car = Car(position);
        for (std::size_t i = 0; i < car.definition.wheels.size(); ++i) {
            GameObject& mount =
                GameObject::Create("WheelCollider" + std::to_string(i), &car.transform());
            mount.transform().SetLocalPosition(car.definition.wheels[i].position);
            auto& wheel = mount.AddComponent<WheelCollider>();
            car.SetWheelCollider(static_cast<int>(i), &wheel);
        }
        return car;
    }
};

TEST_F(WheelColliderTest, TakesItsSettingsFromTheDefinitionAndReadsItsWheel) {
    Ground();
    VehicleController& car = CarWithWheels({0.0F, 0.3F, 0.0F});
    car.steerInput = 1.0F;
    Seconds(1.0F);
    const auto wheels = car.GetComponentsInChildren<WheelCollider>();
    ASSERT_EQ(wheels.size(), 4U);
    for (const WheelCollider* wheel : wheels) {
        EXPECT_EQ(wheel->vehicle(), &car);
        EXPECT_FLOAT_EQ(wheel->frictionSlip, car.definition.frictionSlip);
        EXPECT_FLOAT_EQ(wheel->suspensionStiffness, car.definition.suspensionStiffness);
        EXPECT_FLOAT_EQ(wheel->suspensionDamping, car.definition.suspensionDampingRelaxation);
        EXPECT_TRUE(wheel->isGrounded());
        const auto& reading = car.wheels()[static_cast<std::size_t>(wheel->wheelIndex())];
        EXPECT_FLOAT_EQ(wheel->steerAngle(), reading.steerAngle);
    }
    EXPECT_GT(wheels[0]->steerAngle(), 20.0F);
    EXPECT_FLOAT_EQ(wheels[3]->steerAngle(), 0.0F);
}

// Two identical cars side by side; one gets springs three times as stiff and sits higher.
TEST_F(WheelColliderTest, StifferSpringsOnTheWheelObjectsRaiseTheRestingCar) {
    Ground();
    VehicleController& soft = CarWithWheels({-5.0F, 0.3F, 0.0F});
    VehicleController& stiff = CarWithWheels({5.0F, 0.3F, 0.0F});
    for (WheelCollider* wheel : stiff.GetComponentsInChildren<WheelCollider>()) {
        wheel->suspensionStiffness *= 3.0F;
    }
    Seconds(2.0F);
    const float rise = stiff.transform().position().y - soft.transform().position().y;
    EXPECT_GT(rise, 0.03F);
}

struct VehicleHitCase {
    const char* name;
    bool hitsVehicles;
    // Whether the wheels stand on the car-layer block rather than on the ground below.
    bool standsOnBlock;
};

class WheelVehicleHitTest : public WheelColliderTest,
                            public ::testing::WithParamInterface<VehicleHitCase> {};

// The car drops onto a block on the cars' layer (another car's roof, say), too tall for a wheel
// to reach the ground past it: wheels that stand on cars carry the car on the block, wheels that
// ignore them hang free while the body rests on it.
TEST_P(WheelVehicleHitTest, AWheelIgnoringCarsDoesNotStandOnThem) {
    Ground();
    StaticBox("OtherCar", {0.0F, 0.4F, 0.0F}, {4.0F, 0.8F, 6.0F}, CarLayer);
    Physics::IgnoreLayerCollision(CarLayer, CarLayer, false);
    VehicleController& car = CarWithWheels({0.0F, 1.2F, 0.0F});
    for (WheelCollider* wheel : car.GetComponentsInChildren<WheelCollider>()) {
        wheel->hitsVehicles = GetParam().hitsVehicles;
    }
    Seconds(1.5F);
    for (const VehicleController::Wheel& wheel : car.wheels()) {
        EXPECT_EQ(wheel.isGrounded, GetParam().standsOnBlock);
    }
    const float bodyBottom = car.transform().position().y + car.definition.bodyCenter.y -
                             car.definition.bodySize.y * 0.5F;
    if (GetParam().standsOnBlock) {
        EXPECT_GT(bodyBottom, 0.85F);
    } else {
        EXPECT_NEAR(bodyBottom, 0.8F, 0.05F);
    }
}

INSTANTIATE_TEST_SUITE_P(Vehicle, WheelVehicleHitTest,
                         ::testing::Values(VehicleHitCase{"HitsCars", true, true},
                                           VehicleHitCase{"IgnoresCars", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
