// The barrier gate: a car body entering lifts the arm from 0 to -50 degrees over 2 s, leaving
// lowers it over 2 s; an enter half-way through the closing reopens from the current angle and a
// leave half-way through the opening closes from there; contacts on other layers do nothing.
#include <gtest/gtest.h>

#include "career/ParkingGateController.h"
#include "platform/physics/Collider.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::VehicleScene;

class ParkingGateControllerTest : public ::testing::Test, public VehicleScene {
protected:
    void SetUp() override {
        GameObject& holder = GameObject::Create("Gate 1");
        gate = &holder.AddComponent<ParkingGateController>();
        barrier = &GameObject::Create("Barrier", &holder.transform()).transform();
        // Left over from the editor: the start resets it.
        barrier->SetLocalRotation(Quaternion::Euler(0.0F, 0.0F, -20.0F));
        gate->gate = *barrier;
        car = &MakeCollider("Car Body", ParkingGateController::VEHICLE_BODY_LAYER);
        wheel = &MakeCollider("Wheel Trigger", 13);
        Steps(1);
    }

    static Collider& MakeCollider(const std::string& name, int layer) {
        GameObject& object = GameObject::Create(name);
        object.layer = layer;
        object.transform().SetPosition({100.0F, 0.0F, 0.0F});
        return object.AddComponent<BoxCollider>();
    }

    // The arm's angle about its local z as the transform holds it, in (-180, 180].
    float ArmAngle() const {
        const float z = barrier->localEulerAngles().z;
        return z > 180.0F ? z - 360.0F : z;
    }

    ParkingGateController* gate = nullptr;
    Transform* barrier = nullptr;
    Collider* car = nullptr;
    Collider* wheel = nullptr;
};

TEST_F(ParkingGateControllerTest, OpensToTheFinalAngleInTwoSecondsAndClosesBackInTwo) {
    EXPECT_NEAR(ArmAngle(), 0.0F, 1e-3F);
    EXPECT_FLOAT_EQ(gate->angleDiff, 10.0F * -50.0F / 2000.0F);
    gate->OnTriggerEnter(*car);
    struct Point {
        float after;
        float angle;
    };
    for (const Point p : {Point{0.5F, -12.5F}, Point{0.5F, -25.0F}, Point{1.0F, -50.0F}, Point{1.0F, -50.0F}}) {
        Seconds(p.after);
        EXPECT_NEAR(ArmAngle(), p.angle, 0.8F);
    }
    EXPECT_FALSE(gate->move_up);
    gate->OnTriggerExit(*car);
    for (const Point p : {Point{0.5F, -37.5F}, Point{0.5F, -25.0F}, Point{1.0F, 0.0F}, Point{1.0F, 0.0F}}) {
        Seconds(p.after);
        EXPECT_NEAR(ArmAngle(), p.angle, 0.8F);
    }
    EXPECT_FALSE(gate->move_down);
}

TEST_F(ParkingGateControllerTest, AnEnterHalfWayThroughClosingReopensFromTheCurrentAngle) {
    gate->OnTriggerEnter(*car);
    Seconds(2.5F);
    gate->OnTriggerExit(*car);
    Seconds(1.0F);
    ASSERT_NEAR(ArmAngle(), -25.0F, 0.8F);
    gate->OnTriggerEnter(*car);
    Steps(1);
    EXPECT_NEAR(ArmAngle(), -25.0F, 1.0F);
    Seconds(0.5F);
    EXPECT_NEAR(ArmAngle(), -37.5F, 0.8F);
    Seconds(0.6F);
    EXPECT_NEAR(ArmAngle(), -50.0F, 1e-3F);
}

TEST_F(ParkingGateControllerTest, ALeaveHalfWayThroughOpeningClosesFromTheCurrentAngle) {
    gate->OnTriggerEnter(*car);
    Seconds(0.5F);
    ASSERT_NEAR(ArmAngle(), -12.5F, 0.8F);
    gate->OnTriggerExit(*car);
    Seconds(0.25F);
    EXPECT_NEAR(ArmAngle(), -6.25F, 0.8F);
    Seconds(0.4F);
    EXPECT_NEAR(ArmAngle(), 0.0F, 1e-3F);
    EXPECT_FALSE(gate->move_down);
}

TEST_F(ParkingGateControllerTest, OnlyTheCarBodyLayerMovesIt) {
    gate->OnTriggerEnter(*wheel);
    Seconds(1.0F);
    EXPECT_NEAR(ArmAngle(), 0.0F, 1e-3F);
    EXPECT_FALSE(gate->move_up);
    gate->OnTriggerEnter(*car);
    Seconds(2.2F);
    gate->OnTriggerExit(*wheel);
    Seconds(1.0F);
    EXPECT_NEAR(ArmAngle(), -50.0F, 1e-3F);
}

TEST_F(ParkingGateControllerTest, AnotherAngleAndDurationFromTheLevel) {
    gate->finalGateAnlge = -80.0F;
    gate->gateAnimationDuration = 4.0F;
    gate->OnTriggerEnter(*car);
    Seconds(2.0F);
    EXPECT_NEAR(ArmAngle(), -40.0F, 0.8F);
    Seconds(2.2F);
    EXPECT_NEAR(ArmAngle(), -80.0F, 1e-3F);
}

}  // namespace
}  // namespace velmora
