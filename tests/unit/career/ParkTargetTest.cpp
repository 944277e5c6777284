// Park detection: a bay is parked in only after four wheels have stayed inside its trigger area
// for 3 s without a break (three wheels never do, a wheel out for one frame starts again), the
// bay's look and arrow follow the wheels, and the trigger area counts only wheel triggers, as
// the car's real wheel triggers enter and leave it.
#include <gtest/gtest.h>

#include <memory>

#include "career/ParkTarget.h"
#include "career/ParkingTrigger.h"
#include "career/WheelParkTriggers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::VehicleScene;

constexpr float FRAME = VehicleScene::Step;

class ParkTargetTest : public ::testing::Test, public VehicleScene {
protected:
    void SetUp() override {
        GameObject& park = GameObject::Create("Park Target");
        target = &park.AddComponent<ParkTarget>();
        target->arrow = GameObject::Create("Arrow", &park.transform());
        target->parkingArea = Painted("Bay", park);
        target->parkText = Painted("Lettering", park);
        trigger =
            &GameObject::Create("Trigger Area", &park.transform()).AddComponent<ParkingTrigger>();
        target->parkingTrigger = trigger;
        Steps(1);
    }

    static MeshRenderer& Painted(const std::string& name, GameObject& parent) {
        GameObject& object = GameObject::Create(name, &parent.transform());
        object.AddComponent<MeshFilter>().SetSharedMesh(
            std::make_shared<const Mesh>(MeshBuilder::Box({1, 1, 1})));
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(std::make_shared<Material>(Material::ShaderKind::Unlit));
        return renderer;
    }

    static Color Shown(const MeshRenderer& renderer) {
        return renderer.sharedMaterial()->GetColor("_Color");
    }

    void Wheels(int inside, float seconds) {
        trigger->WheelsInsideTriggerCount = inside;
        Seconds(seconds);
    }

    ParkTarget* target = nullptr;
    ParkingTrigger* trigger = nullptr;
};

TEST_F(ParkTargetTest, StartsOrangeWithTheArrowShown) {
    EXPECT_EQ(Shown(*target->parkingArea), target->defaultColor);
    EXPECT_EQ(Shown(*target->parkText), target->defaultColor);
    EXPECT_TRUE(target->arrow->activeSelf());
    EXPECT_FALSE(target->SuccessfullyParked);
}

TEST_F(ParkTargetTest, ThreeWheelsNeverParkAndHideTheArrowWithoutTurningGreen) {
    Wheels(3, 20.0F);
    EXPECT_FALSE(target->SuccessfullyParked);
    EXPECT_FALSE(target->isGreen);
    EXPECT_EQ(Shown(*target->parkingArea), target->defaultColor);
    EXPECT_FALSE(target->arrow->activeSelf());
    Wheels(0, FRAME);
    EXPECT_TRUE(target->arrow->activeSelf());
}

TEST_F(ParkTargetTest, OneFrameWithAWheelOutStartsTheThreeSecondsAgain) {
    Wheels(4, 2.9F);
    EXPECT_FALSE(target->SuccessfullyParked);
    EXPECT_TRUE(target->isGreen);
    EXPECT_EQ(Shown(*target->parkingArea), target->greenColor);
    EXPECT_EQ(Shown(*target->parkText), target->greenColor);

    Wheels(3, FRAME);
    EXPECT_FLOAT_EQ(target->timeInsideTrigger, 0.0F);
    EXPECT_EQ(Shown(*target->parkingArea), target->defaultColor);

    Wheels(4, 2.9F);
    EXPECT_FALSE(target->SuccessfullyParked);
    // It parks within the few frames that reach the full 3 s.
    int frames = 0;
    while (!target->SuccessfullyParked && frames < 10) {
        Steps(1);
        ++frames;
    }
    EXPECT_TRUE(target->SuccessfullyParked);
    EXPECT_LE(frames, 7);
    EXPECT_GE(target->timeInsideTrigger, ParkTarget::PARK_SECONDS);
}

TEST_F(ParkTargetTest, StaysParkedWhenTheCarDrivesOff) {
    Wheels(4, 3.2F);
    ASSERT_TRUE(target->SuccessfullyParked);
    Wheels(0, 1.0F);
    EXPECT_TRUE(target->SuccessfullyParked);
    EXPECT_EQ(Shown(*target->parkingArea), target->defaultColor);
}

// A car-like body: a box on the body layer and four wheel triggers below it, re-layered by
// WheelParkTriggers from the default layer.
class ParkingTriggerTest : public ::testing::Test, public VehicleScene {
protected:
    void SetUp() override {
        GameObject& area = StaticBox("Trigger Area", {0.0F, 0.75F, 0.0F}, {2.6F, 1.5F, 5.4F}, 0,
                                     Quaternion::Identity, true);
        trigger = &area.AddComponent<ParkingTrigger>();
        body = &GameObject::Create("Car");
        body->layer = 8;
        auto& rigidbody = body->AddComponent<Rigidbody>();
        rigidbody.SetIsKinematic(true);
        body->AddComponent<BoxCollider>().SetSize({1.8F, 1.0F, 4.2F});
        GameObject& wheels = GameObject::Create("WheelParkTriggers", &body->transform());
        wheels.AddComponent<WheelParkTriggers>();
        for (const Vector3 at : {Vector3{-0.8F, -0.4F, 1.3F}, Vector3{0.8F, -0.4F, 1.3F},
                                 Vector3{-0.8F, -0.4F, -1.3F}, Vector3{0.8F, -0.4F, -1.3F}}) {
            GameObject& wheel = GameObject::Create("WheelTrigger", &wheels.transform());
            wheel.transform().SetLocalPosition(at);
            auto& box = wheel.AddComponent<BoxCollider>();
            box.SetSize({0.2F, 0.1F, 0.2F});
            box.SetIsTrigger(true);
        }
        MoveTo(-10.0F);
    }

    void MoveTo(float z) {
        body->transform().SetPosition({0.0F, 0.6F, z});
        Steps(2);
    }

    ParkingTrigger* trigger = nullptr;
    GameObject* body = nullptr;
};

TEST_F(ParkingTriggerTest, CountsTheWheelTriggersInsideAndIgnoresTheBody) {
    EXPECT_EQ(trigger->WheelsInsideTriggerCount, 0);
    EXPECT_EQ(body->transform().Find("WheelParkTriggers/WheelTrigger")->gameObject().layer,
              ParkingTrigger::WHEEL_TRIGGER_LAYER);
    // Rolling in from behind: the front pair first, then all four; out the far side.
    struct Case {
        float z;
        int inside;
    };
    const Case cases[] = {{-10.0F, 0}, {-3.0F, 2}, {0.0F, 4}, {1.0F, 4}, {3.0F, 2}, {10.0F, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        MoveTo(c.z);
        EXPECT_EQ(trigger->WheelsInsideTriggerCount, c.inside);
    }
}

}  // namespace
}  // namespace velmora
