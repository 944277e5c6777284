// Rigidbody: resting on the ground, teleports that take effect at once and stay put, force modes,
// frozen axes, kinematic motion and an off-centre centre of mass.
#include <gtest/gtest.h>

#include <functional>  // std::function
#include <ostream>

#include "unit/platform/physics/PhysicsScene.h"

namespace velmora {
namespace {

using testing::PhysicsScene;

// Sets bodies up, steps them 0.02 s at a time and compares the outcome with values worked out from
// mass, size and number of steps. Most scenes start from a unit box, whose origin rests 0.5 above
// the surface it lies on. Results of forces and MovePosition are read after a step, while
// teleports and changed static colliders are also probed by a ray before the next one, which is
// where SyncTransforms matters. Changing a step count, a size or the fixed step therefore changes
// the expected numbers too.
class RigidbodyTest : public ::testing::Test, public PhysicsScene {
protected:
    Rigidbody& FreeBox(const Vector3& position, float mass = 1.0F) {
        GameObject& object = Object("Box", position);
        Box(object, Vector3::One);
        return Body(object, mass);
    }
};

TEST_F(RigidbodyTest, BoxDroppedOnTheGroundComesToRestOnIt) {
    Ground();
    Rigidbody& body = FreeBox({0.0F, 3.0F, 0.0F});
    // Turned about the vertical axis only, so the box lands flat and has to keep its heading
    // through the impact.
    body.transform().SetRotation(Quaternion::Euler(0.0F, 30.0F, 0.0F));
    // Three seconds: the fall of 2.5 m takes about 0.7 s and the rest is for settling.
    Steps(150);
    const Vector3 position = body.transform().position();
    EXPECT_NEAR(position.x, 0.0F, 0.01F);
    EXPECT_NEAR(position.y, 0.5F, 0.02F);
    EXPECT_NEAR(position.z, 0.0F, 0.01F);
    EXPECT_LT(body.velocity().Length(), 0.05F);
    EXPECT_LT(Quaternion::Angle(body.transform().rotation(), Quaternion::Euler(0, 30, 0)), 0.5F);
}

struct TeleportCase {
    const char* name;
    // Moves the body to the spot and resets its rotation; the velocities are left to the test.
    std::function<void(Rigidbody&, const Vector3&)> teleport;
};

// Lets GoogleTest print the case by its name.
void PrintTo(const TeleportCase& c, std::ostream* out) {
    *out << c.name;
}

class TeleportTest : public ::testing::TestWithParam<TeleportCase>, public PhysicsScene {};

// A box falling fast is put back on the ground elsewhere with its velocity zeroed, as a respawn
// does: a query sees it there at once, and it stays there.
TEST_P(TeleportTest, TeleportWithZeroedVelocityTakesEffectAtOnceAndStaysPut) {
    Ground();
    GameObject& object = Object("Car", {0.0F, 30.0F, 0.0F});
    Box(object, Vector3::One);
    Rigidbody& body = Body(object, 1500.0F);
    body.SetAngularVelocity({0.0F, 3.0F, 0.0F});
    // After one second the box has dropped about 5 m of its 30 and is still in the air. The
    // assertion below makes sure there is real speed to cancel.
    Steps(50);
    ASSERT_LT(body.velocity().y, -9.0F);

    // Half the box's height above the ground, so it neither falls nor has to be pushed out.
    const Vector3 spot{6.0F, 0.5F, -4.0F};
    GetParam().teleport(body, spot);
    // Both must be cleared with the teleport, or a fall of over 9 m/s and the spin would carry the
    // box off the spot.
    body.SetVelocity(Vector3::Zero);
    body.SetAngularVelocity(Vector3::Zero);

    // No step runs between the teleport and this ray, so the hit proves that queries already see
    // the new pose. The top face is at 0.5 + 0.5 = 1.
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast({6.0F, 5.0F, -4.0F}, Vector3::Down, 10.0F, Physics::AllLayers, hit));
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_NEAR(hit.point.y, 1.0F, 1e-3F);

    // A further second would bring to light an old pose written back over the new one.
    Steps(50);
    const Vector3 position = object.transform().position();
    EXPECT_NEAR(position.x, spot.x, 0.01F);
    EXPECT_NEAR(position.y, spot.y, 0.02F);
    EXPECT_NEAR(position.z, spot.z, 0.01F);
    EXPECT_LT(body.velocity().Length(), 0.05F);
}

INSTANTIATE_TEST_SUITE_P(Ways, TeleportTest,
                         ::testing::Values(TeleportCase{"TransformThenSync",
                                                        [](Rigidbody& body, const Vector3& spot) {
                                                            // This writes the Transform alone. SyncTransforms
                                                            // then hands the pose to physics, which the ray
                                                            // needs because it is cast before the next step.
                                                            body.transform().SetPositionAndRotation(
                                                                spot, Quaternion::Identity);
                                                            Physics::SyncTransforms();
                                                        }},
                                           TeleportCase{"RigidbodyPosition",
                                                        [](Rigidbody& body, const Vector3& spot) {
                                                            // Goes through the body itself and needs no
                                                            // SyncTransforms before the query.
                                                            body.SetPosition(spot);
                                                            body.SetRotation(Quaternion::Identity);
                                                        }}),
                         [](const ::testing::TestParamInfo<TeleportCase>& info) {
                             return info.param.name;
                         });

struct ForceCase {
    const char* name;
    ForceMode mode;
    // Speed along x after one step, in m/s.
    float expectedSpeed;
};

void PrintTo(const ForceCase& c, std::ostream* out) {
    *out << c.name;
}

class ForceModeTest : public ::testing::TestWithParam<ForceCase>, public PhysicsScene {};

// 4 units along x on a 2 kg body, over one 0.02 s step without gravity.
TEST_P(ForceModeTest, OneStepOfForceGivesTheSpeedOfItsMode) {
    GameObject& object = Object("Box", Vector3::Zero);
    Box(object, Vector3::One);
    Rigidbody& body = Body(object, 2.0F);
    // Without gravity, the force is the one source of speed, and y must stay at zero.
    body.SetUseGravity(false);
    body.AddForce({4.0F, 0.0F, 0.0F}, GetParam().mode);
    Steps(1);
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4F);
    EXPECT_NEAR(body.velocity().y, 0.0F, 1e-6F);
    // The second step adds nothing if the force was dropped after the first. A steady speed also
    // shows that no drag acts by default.
    Steps(1);
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4F) << "a force lasts one step";
}

// With F = 4, m = 2 and dt = 0.02: Force gives F * dt / m = 0.04, Acceleration leaves out the mass
// and gives 0.08, Impulse leaves out the time and gives 2, and VelocityChange leaves out both and
// gives 4.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.04F},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 0.08F},
                      ForceCase{"Impulse", ForceMode::Impulse, 2.0F},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 4.0F}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return info.param.name; });

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
    Rigidbody& body = FreeBox(Vector3::Zero);
    body.SetUseGravity(false);
    // Movement along y and z stays free, so the test can tell a frozen axis from a body that does
    // not move at all.
    body.SetConstraints(RigidbodyConstraints::FreezePositionX |
                        RigidbodyConstraints::FreezeRotation);
    body.AddForce({3.0F, 0.0F, 3.0F}, ForceMode::Impulse);
    body.AddTorque({0.0F, 5.0F, 2.0F}, ForceMode::Impulse);
    // Applied off the centre, so it would also turn the body if rotation were free. Along z it
    // adds to the first impulse: 6 m/s over 0.4 s is about 2.4 m, while one impulse alone would
    // give 1.2 and miss the limit of 2.
    body.AddForceAtPosition({0.0F, 0.0F, 3.0F}, {0.5F, 0.5F, 0.0F}, ForceMode::Impulse);
    Steps(20);
    const Vector3 position = body.transform().position();
    EXPECT_NEAR(position.x, 0.0F, 1e-5F);
    EXPECT_GT(position.z, 2.0F);
    EXPECT_LT(body.angularVelocity().Length(), 1e-5F);
    EXPECT_LT(Quaternion::Angle(body.transform().rotation(), Quaternion::Identity), 1e-3F);
}

TEST_F(RigidbodyTest, KinematicBodyMovesByMovePositionWithVelocityAndTeleportsByTransform) {
    Rigidbody& body = FreeBox(Vector3::Zero);
    body.SetIsKinematic(true);
    Steps(1);
    // 0.2 m within one step of 0.02 s is the 10 m/s expected below.
    body.MovePosition({0.2F, 0.0F, 0.0F});
    Steps(1);
    EXPECT_NEAR(body.transform().position().x, 0.2F, 1e-5F);
    EXPECT_NEAR(body.velocity().x, 10.0F, 1e-2F);

    // Writing the Transform is a jump and not a motion: the 4.8 m must not show up as a velocity.
    body.transform().SetPosition({5.0F, 0.0F, 0.0F});
    Steps(1);
    EXPECT_NEAR(body.position().x, 5.0F, 1e-5F);
    EXPECT_NEAR(body.velocity().Length(), 0.0F, 1e-4F);
    Steps(10);
    EXPECT_NEAR(body.transform().position().x, 5.0F, 1e-5F) << "no gravity on a kinematic body";
}

TEST_F(RigidbodyTest, KinematicMotionPushesADynamicBody) {
    Ground();
    GameObject& pusher = Object("Pusher", {-2.0F, 0.5F, 0.0F});
    Box(pusher, Vector3::One);
    Rigidbody& kinematic = Body(pusher);
    kinematic.SetIsKinematic(true);
    Rigidbody& box = FreeBox({0.0F, 0.5F, 0.0F});
    for (int step = 1; step <= 50; ++step) {
        // 0.04 m per step is 2 m/s. The pusher touches the box when its centre reaches x = -1, at
        // step 25, and ends at x = 0.
        kinematic.MovePosition({-2.0F + 0.04F * step, 0.5F, 0.0F});
        Steps(1);
    }
    // The pusher's front face ends at 0.5, so the pushed box must be centred near 1 or beyond; 0.9
    // leaves some slack.
    EXPECT_GT(box.transform().position().x, 0.9F);
}

// Two equal boxes at x = -1 and x = 3 below one body: the centre of mass is at x = 1, and the
// Transform, not the centre of mass, stays where it was put.
TEST_F(RigidbodyTest, OffCentreCentreOfMassKeepsTheObjectWhereItIs) {
    GameObject& root = Object("Root", {10.0F, 0.0F, 0.0F});
    // Object places children in world space, so x = 9 and 13 are -1 and 3 relative to the root at
    // 10.
    Box(Object("Left", {9.0F, 0.0F, 0.0F}, 0, &root.transform()), Vector3::One);
    Box(Object("Right", {13.0F, 0.0F, 0.0F}, 0, &root.transform()), Vector3::One);
    Rigidbody& body = Body(root);
    body.SetUseGravity(false);
    // Equal boxes weigh the same, so the centre is (-1 + 3) / 2 = 1 from the root, or 11 in the
    // world.
    EXPECT_NEAR(body.centerOfMass().x, 1.0F, 1e-5F);
    EXPECT_NEAR(body.worldCenterOfMass().x, 11.0F, 1e-5F);
    Steps(10);
    EXPECT_NEAR(root.transform().position().x, 10.0F, 1e-5F);

    // Replaces the computed centre; in the world it is now 10 - 1 = 9.
    body.SetCenterOfMass({-1.0F, 0.0F, 0.0F});
    // Drag would slow the spin and spoil the half turn below.
    body.SetAngularDrag(0.0F);
    EXPECT_NEAR(body.worldCenterOfMass().x, 9.0F, 1e-5F);
    // Spinning about the centre of mass carries the object's origin round it.
    body.SetAngularVelocity({0.0F, Mathf::PI, 0.0F});
    // One second at pi radians per second is half a turn: the origin, 1 m to the right of the
    // centre at 9, ends 1 m to its left at 8.
    Steps(50);
    EXPECT_NEAR(root.transform().position().x, 8.0F, 0.02F);
    EXPECT_NEAR(body.worldCenterOfMass().x, 9.0F, 1e-3F);
}

// A static collider follows its Transform: bodies asleep on it wake and fall when it moves, and
// a new scale reshapes it.
TEST_F(RigidbodyTest, StaticColliderMovedOrScaledByItsTransform) {
    GameObject& platform = StaticBox("Platform", {0.0F, -0.5F, 0.0F}, {4.0F, 1.0F, 4.0F});
    Rigidbody& body = FreeBox({0.0F, 0.5F, 0.0F});
    Steps(200);
    // The box must really be asleep, or the move below would not test that it is woken.
    ASSERT_TRUE(body.IsSleeping());

    // The top face drops from 0 to -2, so the box comes to rest at -1.5.
    platform.transform().SetPosition({0.0F, -2.5F, 0.0F});
    Steps(100);
    EXPECT_NEAR(body.transform().position().y, -1.5F, 0.02F);

    platform.transform().SetLocalScale({1.0F, 0.5F, 1.0F});
    // No step follows the new scale, so it must be passed on before the ray is cast.
    Physics::SyncTransforms();
    RaycastHit hit;
    // x = 1.8 passes beside the resting box, which reaches only 0.5, and still meets the platform,
    // which reaches 2. Its half height is now 0.25, so the top is at -2.5 + 0.25 = -2.25.
    ASSERT_TRUE(
        Physics::Raycast({1.8F, 5.0F, 0.0F}, Vector3::Down, 20.0F, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider, platform.GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, -2.25F, 1e-3F);
}

TEST_F(RigidbodyTest, ARigidbodyAddedLaterTakesOverStaticCollidersAndGivesThemBack) {
    GameObject& object = Object("Crate", {0.0F, 2.0F, 0.0F});
    Box(object, Vector3::One);
    Steps(5);
    EXPECT_NEAR(object.transform().position().y, 2.0F, 1e-6F) << "static without a body";

    Rigidbody& body = Body(object);
    // The collider changes hands as soon as the body is added, before a step runs.
    EXPECT_EQ(object.GetComponent<Collider>()->attachedRigidbody(), &body);
    // Ten steps last 0.2 s, enough to fall about 0.2 m.
    Steps(10);
    EXPECT_LT(object.transform().position().y, 1.8F);

    // Disabling the body makes the collider static again where it is: it stops falling at once but
    // is still found by queries, now without a rigidbody.
    body.SetEnabled(false);
    EXPECT_EQ(object.GetComponent<Collider>()->attachedRigidbody(), nullptr);
    const float y = object.transform().position().y;
    Steps(5);
    EXPECT_FLOAT_EQ(object.transform().position().y, y);
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast({0.0F, 10.0F, 0.0F}, Vector3::Down, 20.0F, Physics::AllLayers, hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.y, y + 0.5F, 1e-3F);
}

}  // namespace
}  // namespace velmora
