// The barrier gate: a car body entering lifts the arm from 0 to -50 degrees over 2 s, leaving
// lowers it over 2 s; an enter half-way through the closing reopens from the current angle and a
// leave half-way through the opening closes from there; contacts on other layers do nothing.
// The built gate's arm is solid: a car meets the closed arm as an obstacle, drives under the
// lifted one, and the arm's body sweeps with the arm.
#include <gtest/gtest.h>

#include <cmath>  // std::abs
#include <vector>

#include "career/LevelBuilder.h"
#include "career/ParkingGateController.h"
#include "platform/content/LevelContent.h"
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
    for (const Point p :
         {Point{0.5F, -12.5F}, Point{0.5F, -25.0F}, Point{1.0F, -50.0F}, Point{1.0F, -50.0F}}) {
        Seconds(p.after);
        EXPECT_NEAR(ArmAngle(), p.angle, 0.8F);
    }
    EXPECT_FALSE(gate->move_up);
    gate->OnTriggerExit(*car);
    for (const Point p :
         {Point{0.5F, -37.5F}, Point{0.5F, -25.0F}, Point{1.0F, 0.0F}, Point{1.0F, 0.0F}}) {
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

// A gate as the level builder makes it across a lane along +z: the arm from its hinge at x = -3 to
// x = 3 at z = 0, and the default hatchback on the lane's centre, outside the gate's trigger.
class GateArmTest : public ::testing::Test, public VehicleScene {
protected:
    void SetUp() override {
        Ground(LevelBuilder::NO_COLLISION_LAYER);
        LevelDescription level;
        level.widthM = 20.0F;
        level.heightM = 60.0F;
        LevelGate gate;
        gate.arm = {{0.0F, 0.0F}, {3.0F, 0.15F}, 0.0F};
        gate.hinge = LevelGate::Hinge::Left;
        level.gates = {gate};
        GameObject& root = LevelBuilder::Build(level, "Level (1)", nullptr);
        holder = &root.transform().Find("Gate 1")->gameObject();
        controller = holder->GetComponent<ParkingGateController>();
        arm = &controller->gate->gameObject();
        armBody = arm->GetComponent<Rigidbody>();
        car = &Car({0.0F, 0.3F, -12.0F});
        VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(car);
        subscription = VehicleController::OnPlayerCollision.Subscribe(
            [this](VehicleController&, const Collision& collision) {
                armHits += collision.gameObject == arm ? 1 : 0;
                hitLayers.push_back(collision.layer);
            });
        Seconds(0.5F);
    }

    // Holds the car at about `kmh` for `seconds`; returns the arm's angle when the car's nose
    // first reached the arm's line, or 1 when it never did.
    float DriveAt(float kmh, float seconds) {
        float angleAtArm = 1.0F;
        for (int step = 0; step < static_cast<int>(seconds / Step); ++step) {
            car->throttleInput = car->speed < kmh ? 0.6F : 0.0F;
            Steps(1);
            if (angleAtArm > 0.0F && Nose() >= 0.0F) {
                angleAtArm = controller->GateAngle();
            }
        }
        car->throttleInput = 0.0F;
        return angleAtArm;
    }

    float Nose() const { return car->transform().position().z + car->definition.bodySize.z * 0.5F; }

    GameObject* holder = nullptr;
    ParkingGateController* controller = nullptr;
    GameObject* arm = nullptr;
    Rigidbody* armBody = nullptr;
    VehicleController* car = nullptr;
    int armHits = 0;
    std::vector<int> hitLayers;
    Event<VehicleController&, const Collision&>::Subscription subscription;
};

TEST_F(GateArmTest, TheArmIsAKinematicBodyOnTheDefaultLayer) {
    ASSERT_NE(armBody, nullptr);
    EXPECT_TRUE(armBody->isKinematic());
    EXPECT_EQ(arm->layer, 0);
    const auto* box = arm->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger());
    // It spans the visible arm, from just off the pivot to the free end 6 m away.
    const Transform& pivot = arm->transform();
    const Vector3 half{box->size().x * 0.5F, 0.0F, 0.0F};
    EXPECT_NEAR(pivot.TransformPoint(box->center() - half).x, 2.9F, 1e-3F);
    EXPECT_NEAR(pivot.TransformPoint(box->center() + half).x, -2.9F, 1e-3F);
}

// The gate's trigger is switched off, so the arm stays down: the car runs into it and stays
// before it, and the contact counts as a collision with an obstacle.
TEST_F(GateArmTest, ACarDrivenAtTheClosedArmStopsAgainstItAndCollides) {
    holder->GetComponent<BoxCollider>()->SetEnabled(false);
    DriveAt(12.0F, 5.0F);
    EXPECT_NEAR(controller->GateAngle(), 0.0F, 1e-4F);
    EXPECT_GE(armHits, 1);
    ASSERT_FALSE(hitLayers.empty());
    EXPECT_EQ(hitLayers.front(), 0);
    EXPECT_LT(Nose(), 0.2F) << "the car went through the arm";
    EXPECT_LT(std::abs(car->ForwardSpeed()), 0.5F);
}

// At 10 km/h from outside the trigger, the arm is fully up before the car's nose reaches it, and
// the car passes under it without touching it.
TEST_F(GateArmTest, ACarAtWalkingPaceFindsTheArmUpAndDrivesUnderItUntouched) {
    const float angleAtArm = DriveAt(10.0F, 9.0F);
    EXPECT_FLOAT_EQ(angleAtArm, controller->finalGateAnlge);
    EXPECT_GT(car->transform().position().z, 6.0F);
    EXPECT_EQ(armHits, 0);
}

// While the arm turns, its body is where the arm is after every step and turns with the arm's
// speed (the physics moves it, it does not jump); at rest it does not turn.
TEST_F(GateArmTest, TheArmsBodyFollowsTheArmEveryStep) {
    ASSERT_NE(armBody, nullptr);
    controller->OnTriggerEnter(*car->GetComponent<BoxCollider>());
    const float degreesPerSecond = controller->finalGateAnlge / controller->gateAnimationDuration;
    for (int step = 0; step < 60; ++step) {
        Steps(1);
        const float alike =
            std::abs(Quaternion::Dot(armBody->rotation(), arm->transform().rotation()));
        ASSERT_GT(alike, 1.0F - 1e-6F) << "at step " << step;
        const float expected = degreesPerSecond * static_cast<float>(step + 1) * Step;
        ASSERT_NEAR(controller->GateAngle(), expected, 0.5F) << "at step " << step;
        const Vector3 spin = armBody->angularVelocity() * Mathf::Rad2Deg;
        const float aboutPivotZ = Vector3::Dot(spin, arm->transform().parent()->forward());
        ASSERT_NEAR(aboutPivotZ, degreesPerSecond, 1.0F) << "at step " << step;
    }
    Seconds(2.0F);
    EXPECT_FLOAT_EQ(controller->GateAngle(), controller->finalGateAnlge);
    EXPECT_LT(armBody->angularVelocity().Length(), 1e-4F);
}

}  // namespace
}  // namespace velmora
