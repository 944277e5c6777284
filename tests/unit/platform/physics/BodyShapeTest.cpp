// The shape a body gets in Bullet: its one collider's own when that collider sits on the body's
// object at the centre of mass, a compound otherwise; and a body of one plain shape moves, collides
// and is hit like the same body built as a compound of one child. Not to the bit: Bullet refreshes
// a compound's contact points before it adds the new ones and a plain pair's after, so the two
// keep slightly different points from the landing on, and part by millimetres.
#include <gtest/gtest.h>

#include <cmath>  // std::abs, std::cos
#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "platform/physics/detail/PhysicsWorld.h"

namespace velmora::testing {
namespace {

struct ShapeCase {
    const char* name;
    void (*build)(GameObject& object);
    bool compound;
};

void OneBox(GameObject& object) {
    PhysicsScene::Box(object, {1.0F, 1.0F, 2.0F});
}

void OneBoxOffCentre(GameObject& object) {
    PhysicsScene::Box(object, {1.0F, 1.0F, 2.0F}).SetCenter({0.0F, 0.3F, 0.5F});
}

void OneSphere(GameObject& object) {
    object.AddComponent<SphereCollider>().SetRadius(0.5F);
}

void BoxAndTrigger(GameObject& object) {
    PhysicsScene::Box(object, {1.0F, 1.0F, 2.0F});
    GameObject& child =
        PhysicsScene::Object("Sensor", object.transform().position(), 0, &object.transform());
    PhysicsScene::Box(child, {3.0F, 3.0F, 3.0F}, true);
}

void TwoBoxes(GameObject& object) {
    PhysicsScene::Box(object, {1.0F, 1.0F, 2.0F});
    PhysicsScene::Box(object, {0.5F, 0.5F, 0.5F}).SetCenter({0.0F, 0.75F, 0.0F});
}

void BoxOnChild(GameObject& object) {
    GameObject& child =
        PhysicsScene::Object("Shell", object.transform().position(), 0, &object.transform());
    PhysicsScene::Box(child, {1.0F, 1.0F, 2.0F});
}

void TurnedBox(GameObject& object) {
    object.transform().SetRotation(Quaternion::Euler({0.0F, 30.0F, 0.0F}));
    OneBox(object);
}

class BodyShapeTest : public ::testing::TestWithParam<ShapeCase>, public PhysicsScene {};

TEST_P(BodyShapeTest, OneColliderAtTheCentreOfMassIsTheBodysShape) {
    GameObject& object = Object("Crate", {0.0F, 3.0F, 0.0F});
    GetParam().build(object);
    Rigidbody& body = Body(object);
    Steps(1);
    const auto world = detail::PhysicsWorld::Acquire(false);
    ASSERT_NE(world, nullptr);
    const btRigidBody* bullet = world->BodyOf(body);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->getCollisionShape()->isCompound(), GetParam().compound);
}

INSTANTIATE_TEST_SUITE_P(Bodies, BodyShapeTest,
                         ::testing::Values(ShapeCase{"OneBox", OneBox, false},
                                           ShapeCase{"OneBoxOffCentre", OneBoxOffCentre, false},
                                           ShapeCase{"OneSphere", OneSphere, false},
                                           ShapeCase{"TurnedBox", TurnedBox, false},
                                           ShapeCase{"BoxAndTrigger", BoxAndTrigger, false},
                                           ShapeCase{"TwoBoxes", TwoBoxes, true},
                                           ShapeCase{"BoxOnChild", BoxOnChild, true}),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(BodyShapeCentreTest, ACentreOfMassAwayFromTheColliderNeedsACompound) {
    PhysicsScene scene;
    GameObject& object = PhysicsScene::Object("Crate", {0.0F, 3.0F, 0.0F});
    OneBox(object);
    Rigidbody& body = PhysicsScene::Body(object);
    body.SetCenterOfMass({0.0F, -0.4F, 0.0F});
    scene.Steps(1);
    const btRigidBody* bullet = detail::PhysicsWorld::Acquire(false)->BodyOf(body);
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(bullet->getCollisionShape()->isCompound());
}

// A crate dropped flat onto the ground, sliding and spinning on it, alone in its world: where it is
// after each step, the events it heard and whether a ray from above named its collider once it
// rested.
struct Flight {
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
    Journal events;
    bool compound = false;
    bool rayHitsCrate = false;
};

Flight Throw(void (*build)(GameObject&)) {
    PhysicsScene scene;
    PhysicsScene::Ground();
    GameObject& object = PhysicsScene::Object("Crate", {0.0F, 0.7F, 0.0F});
    object.transform().SetRotation(Quaternion::Euler({0.0F, 20.0F, 0.0F}));
    build(object);
    Rigidbody& body = PhysicsScene::Body(object, 40.0F);
    body.SetVelocity({1.0F, 0.0F, 4.0F});
    body.SetAngularVelocity({0.0F, 3.0F, 0.0F});
    Flight flight;
    object.AddComponent<Probe>(flight.events);
    for (int step = 0; step < 150; ++step) {
        scene.Steps(1);
        flight.positions.push_back(object.transform().position());
        flight.rotations.push_back(object.transform().rotation());
    }
    flight.compound =
        detail::PhysicsWorld::Acquire(false)->BodyOf(body)->getCollisionShape()->isCompound();
    RaycastHit hit;
    flight.rayHitsCrate =
        Physics::Raycast(object.transform().position() + Vector3(0.0F, 5.0F, 0.0F), Vector3::Down,
                         10.0F, Physics::AllLayers, hit) &&
        hit.collider != nullptr && hit.collider->attachedRigidbody() == &body;
    return flight;
}

TEST(PlainAndCompoundTest, ACrateOfOnePlainBoxLandsSlidesAndReportsAsItsCompoundDoes) {
    const Flight plain = Throw(OneBox);
    const Flight compound = Throw(BoxOnChild);
    ASSERT_FALSE(plain.compound);
    ASSERT_TRUE(compound.compound);
    for (std::size_t step = 0; step < plain.positions.size(); ++step) {
        ASSERT_LT((plain.positions[step] - compound.positions[step]).Length(), 0.02F)
            << "step " << step;
        // Within two degrees: the dot of two rotations is the cosine of half the angle between.
        ASSERT_GT(std::abs(Quaternion::Dot(plain.rotations[step], compound.rotations[step])),
                  std::cos(1.0F * Mathf::Deg2Rad))
            << "step " << step;
    }
    // It did land, slide and come to rest on the ground.
    EXPECT_NEAR(plain.positions.back().y, 0.5F, 0.01F);
    EXPECT_GT(plain.positions.back().z, 0.5F);
    EXPECT_LT((plain.positions.back() - plain.positions[plain.positions.size() - 2]).Length(),
              1e-3F);
    ASSERT_FALSE(plain.events.empty());
    EXPECT_EQ(plain.events.front(), "Crate.CollisionEnter Ground");
    EXPECT_EQ(Folded(plain.events), Folded(compound.events));
    EXPECT_TRUE(plain.rayHitsCrate);
    EXPECT_TRUE(compound.rayHitsCrate);
}

}  // namespace
}  // namespace velmora::testing
