// Contact and trigger events: enter, stay and exit in order on both sides, delivery to the
// collider's object and to its Rigidbody's object, the park-detection case of wheel triggers on a
// moving body, what a collision reports, and disabled or destroyed colliders.
#include <gtest/gtest.h>

#include <algorithm>  // std::find, std::min
#include <string>

#include "unit/platform/physics/PhysicsScene.h"

namespace velmora {
namespace {

using testing::CountOf;
using testing::Folded;
using testing::Journal;
using testing::PhysicsScene;
using testing::Probe;

class ContactEventsTest : public ::testing::Test, public PhysicsScene {};

// A ball without gravity flies through a static trigger. Its collider sits on a child object,
// so the events reach the child (the collider's object) and the root (the Rigidbody's object).
TEST_F(ContactEventsTest, BodyPassingThroughATriggerEntersStaysAndExitsOnce) {
    GameObject& bay = StaticBox("Bay", Vector3::Zero, {2.0F, 2.0F, 2.0F}, 0, true);
    bay.AddComponent<Probe>(journal);
    GameObject& ball = Object("Ball", {-5.0F, 0.0F, 0.0F});
    Rigidbody& body = Body(ball);
    body.SetUseGravity(false);
    GameObject& shape = Object("Shape", {-5.0F, 0.0F, 0.0F}, 0, &ball.transform());
    shape.AddComponent<SphereCollider>();
    ball.AddComponent<Probe>(journal);
    shape.AddComponent<Probe>(journal);
    body.SetVelocity({10.0F, 0.0F, 0.0F});

    Steps(100);

    Journal bayEvents;
    Journal ballEvents;
    Journal shapeEvents;
    for (const std::string& entry : journal) {
        Journal& into = entry.starts_with("Bay.")    ? bayEvents
                        : entry.starts_with("Ball.") ? ballEvents
                                                     : shapeEvents;
        into.push_back(entry);
    }
    EXPECT_EQ(Folded(bayEvents), (Journal{"Bay.TriggerEnter Shape", "Bay.TriggerStay Shape",
                                          "Bay.TriggerExit Shape"}));
    EXPECT_EQ(Folded(ballEvents),
              (Journal{"Ball.TriggerEnter Bay", "Ball.TriggerStay Bay", "Ball.TriggerExit Bay"}));
    EXPECT_EQ(Folded(shapeEvents), (Journal{"Shape.TriggerEnter Bay", "Shape.TriggerStay Bay",
                                            "Shape.TriggerExit Bay"}));
    // About 3 m of overlap at 10 m/s: some fifteen steps of stay, not one, not all.
    EXPECT_GT(CountOf(bayEvents, "Bay.TriggerStay Shape"), 5);
    EXPECT_LT(CountOf(bayEvents, "Bay.TriggerStay Shape"), 30);
    EXPECT_GT(ball.transform().position().x, 4.0F);
}

// The parking bay: counts wheel triggers (layer 13) inside it, as the level's parked rule does.
class WheelCounter final : public Component, public ITriggerHandler {
public:
    static constexpr int WHEEL_LAYER = 13;

    void OnTriggerEnter(Collider& other) override {
        wheelsInside += other.gameObject().layer == WHEEL_LAYER ? 1 : 0;
        bodiesInside += other.gameObject().layer == 8 ? 1 : 0;
    }
    void OnTriggerExit(Collider& other) override {
        wheelsInside -= other.gameObject().layer == WHEEL_LAYER ? 1 : 0;
        bodiesInside -= other.gameObject().layer == 8 ? 1 : 0;
    }

    int wheelsInside = 0;
    int bodiesInside = 0;
};

TEST_F(ContactEventsTest, FourWheelTriggersOfAMovingCarEachEnterTheBay) {
    GameObject& bay = StaticBox("Bay", Vector3::Zero, {3.0F, 2.0F, 6.0F}, 0, true);
    auto& counter = bay.AddComponent<WheelCounter>();
    GameObject& car = Object("Car", {0.0F, 0.0F, -12.0F}, 8);
    Box(car, {1.8F, 1.0F, 4.5F});
    Rigidbody& body = Body(car, 1500.0F);
    body.SetIsKinematic(true);
    for (const Vector3 corner : {Vector3{-0.8F, -0.4F, 1.4F}, Vector3{0.8F, -0.4F, 1.4F},
                                 Vector3{-0.8F, -0.4F, -1.4F}, Vector3{0.8F, -0.4F, -1.4F}}) {
        GameObject& wheel = Object("Wheel", car.transform().TransformPoint(corner),
                                   WheelCounter::WHEEL_LAYER, &car.transform());
        Box(wheel, {0.3F, 0.3F, 0.3F}, true);
    }

    // Drives in at 5 m/s and stops in the middle of the bay.
    for (int step = 1; step <= 120; ++step) {
        body.MovePosition({0.0F, 0.0F, std::min(-12.0F + 0.1F * step, 0.0F)});
        Steps(1);
    }
    EXPECT_NEAR(car.transform().position().z, 0.0F, 1e-4F);
    EXPECT_EQ(counter.wheelsInside, 4);
    EXPECT_EQ(counter.bodiesInside, 1);

    Steps(50);
    EXPECT_EQ(counter.wheelsInside, 4) << "a wheel standing still in the bay stays inside";

    for (int step = 1; step <= 120; ++step) {
        body.MovePosition({0.0F, 0.0F, 0.1F * step});
        Steps(1);
    }
    EXPECT_EQ(counter.wheelsInside, 0);
    EXPECT_EQ(counter.bodiesInside, 0);
}

TEST_F(ContactEventsTest, CollisionReportsTheOtherSideItsContactsAndImpulse) {
    GameObject& ground = Ground(3);
    auto& groundProbe = ground.AddComponent<Probe>(journal);
    GameObject& box = Object("Box", {0.0F, 2.0F, 0.0F}, 5);
    Box(box, Vector3::One);
    Rigidbody& body = Body(box, 2.0F);
    auto& boxProbe = box.AddComponent<Probe>(journal);
    Steps(60);

    ASSERT_EQ(CountOf(journal, "Box.CollisionEnter Ground"), 1);
    ASSERT_EQ(CountOf(journal, "Ground.CollisionEnter Box"), 1);
    const Collision& seenByBox = boxProbe.lastCollision;
    EXPECT_EQ(seenByBox.gameObject, &ground);
    EXPECT_EQ(seenByBox.rigidbody, nullptr);
    EXPECT_EQ(seenByBox.layer, 3);
    // Falling 1.5 m: about 5.4 m/s down; the ground moves up relative to the box.
    EXPECT_NEAR(seenByBox.relativeVelocity.y, 5.4F, 0.3F);
    ASSERT_FALSE(seenByBox.contacts.empty());
    for (const ContactPoint& contact : seenByBox.contacts) {
        EXPECT_NEAR(contact.normal.y, 1.0F, 1e-3F);
        EXPECT_NEAR(contact.point.y, 0.0F, 0.05F);
        EXPECT_EQ(contact.otherCollider, ground.GetComponent<Collider>());
    }
    // The ground stopped the box: an impulse of about mass times speed, upwards on the box.
    EXPECT_GT(seenByBox.impulse.y, 5.0F);

    const Collision& seenByGround = groundProbe.lastCollision;
    EXPECT_EQ(seenByGround.rigidbody, &body);
    EXPECT_EQ(seenByGround.layer, 5);
    EXPECT_NEAR(seenByGround.relativeVelocity.y, -seenByBox.relativeVelocity.y, 1e-4F);
    ASSERT_FALSE(seenByGround.contacts.empty());
    EXPECT_NEAR(seenByGround.contacts.front().normal.y, -1.0F, 1e-3F);
    EXPECT_NEAR(seenByGround.impulse.y, -seenByBox.impulse.y, 1e-4F);
    EXPECT_EQ(CountOf(journal, "Box.CollisionExit Ground"), 0);
}

class StillBallInBay : public ContactEventsTest {
protected:
    void SetUp() override {
        StaticBox("Bay", Vector3::Zero, {4.0F, 4.0F, 4.0F}, 0, true).AddComponent<Probe>(journal);
        ball = &Object("Ball", Vector3::Zero);
        sphere = &ball->AddComponent<SphereCollider>();
        Body(*ball).SetUseGravity(false);
        ball->AddComponent<Probe>(journal);
        Steps(2);
        ASSERT_EQ(Folded(journal).front(), "Bay.TriggerEnter Ball");
        journal.clear();
    }

    GameObject* ball = nullptr;
    SphereCollider* sphere = nullptr;
};

TEST_F(StillBallInBay, DisablingAColliderExitsAndEnablingItEntersAgain) {
    // The ball's own components are still enabled: they hear the exit too.
    sphere->SetEnabled(false);
    Steps(2);
    EXPECT_EQ(journal, (Journal{"Bay.TriggerExit Ball", "Ball.TriggerExit Bay"}));
    journal.clear();

    sphere->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(journal, (Journal{"Bay.TriggerEnter Ball", "Ball.TriggerEnter Bay"}));
    journal.clear();

    ball->SetActive(false);
    Steps(2);
    EXPECT_EQ(journal, (Journal{"Bay.TriggerExit Ball"}));
}

TEST_F(StillBallInBay, ADestroyedObjectIsNeverCalledNorHandedToOthers) {
    Object::Destroy(*ball);
    Steps(3);
    const auto destroyed = std::find(journal.begin(), journal.end(), "Ball.OnDestroy");
    ASSERT_NE(destroyed, journal.end());
    for (auto after = destroyed + 1; after != journal.end(); ++after) {
        EXPECT_FALSE(after->starts_with("Ball.")) << *after;
        EXPECT_EQ(after->find(" Ball"), std::string::npos) << *after;
    }
}

// A handler that turns its own collider off, from inside the event, still lets the step finish.
class SwitchOff final : public Component, public ITriggerHandler {
public:
    void OnTriggerEnter(Collider& /*other*/) override {
        GetComponent<Collider>()->SetEnabled(false);
        ++enters;
    }
    int enters = 0;
};

TEST_F(ContactEventsTest, AHandlerMayDisableItsColliderDuringTheEvent) {
    GameObject& bay = StaticBox("Bay", Vector3::Zero, {4.0F, 4.0F, 4.0F}, 0, true);
    bay.AddComponent<Probe>(journal);
    GameObject& ball = Object("Ball", Vector3::Zero);
    ball.AddComponent<SphereCollider>();
    Body(ball).SetUseGravity(false);
    auto& switchOff = ball.AddComponent<SwitchOff>();
    Steps(4);
    EXPECT_EQ(switchOff.enters, 1);
    EXPECT_EQ(journal, (Journal{"Bay.TriggerEnter Ball", "Bay.TriggerExit Ball"}));
}

}  // namespace
}  // namespace velmora
