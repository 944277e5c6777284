// Transform: world pose through parents, the cached world values, reparenting, paths and order.
#include <gtest/gtest.h>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"

namespace velmora {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4F) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Compares along the shortest turn, so 359.9999 and 0 degrees count as equal.
void ExpectAnglesNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(Mathf::DeltaAngle(actual.x, expected.x), 0.0F, 1e-3F);
    EXPECT_NEAR(Mathf::DeltaAngle(actual.y, expected.y), 0.0F, 1e-3F);
    EXPECT_NEAR(Mathf::DeltaAngle(actual.z, expected.z), 0.0F, 1e-3F);
}

class TransformTest : public ::testing::Test {
protected:
    // Gives back a reference to a transform that belongs to the created object, so tests must not
    // use it after that object is destroyed.
    Transform& Make(const std::string& name, Transform* parent = nullptr) {
        return GameObject::Create(name, parent).transform();
    }

    Runtime runtime;
};

TEST_F(TransformTest, WorldPoseGoesThroughARotatedScaledParent) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    Transform& child = Make("Child", &parent);
    child.SetLocalPosition({1, 0, 0});
    child.SetLocalRotation(Quaternion::Euler(0, 90, 0));

    // Yaw +90 turns +X to -Z; the parent's scale doubles the offset.
    ExpectNear(child.position(), {10, 0, -2});
    // The two yaws of 90 add up to 180, which turns both forward and right around.
    ExpectNear(child.forward(), {0, 0, -1});
    ExpectNear(child.right(), {-1, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    ExpectAnglesNear(child.eulerAngles(), {0, 180, 0});
    // The three conversions differ in what they apply. A point gets scale, rotation and position:
    // {0, 0, 1} becomes {0, 0, 2}, then {2, 0, 0}, then {12, 0, 0}. A direction gets the rotation
    // only, a vector the rotation and the scale.
    ExpectNear(parent.TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectNear(parent.InverseTransformPoint(child.position()), {1, 0, 0});
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.TransformVector({0, 0, 1}), {2, 0, 0});
}

TEST_F(TransformTest, CachedWorldValuesFollowAncestorChanges) {
    Transform& root = Make("Root");
    Transform& middle = Make("Middle", &root);
    Transform& leaf = Make("Leaf", &middle);
    middle.SetLocalPosition({0, 1, 0});
    // This read also fills the leaf's cached world values, so the checks that follow would fail if
    // a change two levels up did not invalidate them.
    ExpectNear(leaf.position(), {0, 1, 0});

    root.SetLocalPosition({5, 0, 0});
    ExpectNear(leaf.position(), {5, 1, 0});
    root.SetLocalRotation(Quaternion::Euler(0, 0, 90));
    // The quarter turn about Z takes the middle's offset {0, 1, 0} to {-1, 0, 0}, and the root's
    // position adds 5 on X.
    ExpectNear(leaf.position(), {4, 0, 0});

    leaf.SetPosition({0, 0, 0});
    ExpectNear(leaf.position(), {0, 0, 0});
    leaf.SetRotation(Quaternion::Identity);
    ExpectNear(leaf.up(), {0, 1, 0});
    // The root is still turned by +90 about Z, so an identity world rotation needs a local one of
    // -90, which takes up to +X.
    ExpectNear(leaf.localRotation() * Vector3::Up, {1, 0, 0});
}

// The inverse is cached with the world matrix: it is read between moves of the transform and of
// its ancestors, and must follow every one of them.
TEST_F(TransformTest, CachedInverseFollowsOwnAndAncestorChanges) {
    Transform& root = Make("Root");
    Transform& leaf = Make("Leaf", &root);
    leaf.SetLocalPosition({0, 1, 0});
    const Vector3 point{3, -2, 7};
    const auto expectInverseOf = [&](const Transform& transform) {
        ExpectNear(transform.worldToLocalMatrix().MultiplyPoint3x4(
                       transform.localToWorldMatrix().MultiplyPoint3x4(point)),
                   point);
        ExpectNear(transform.InverseTransformPoint(transform.TransformPoint(point)), point);
    };
    expectInverseOf(leaf);
    root.SetLocalPosition({5, 0, 0});
    expectInverseOf(leaf);
    ExpectNear(leaf.InverseTransformPoint({5, 1, 0}), {0, 0, 0});
    root.SetLocalRotation(Quaternion::Euler(0, 0, 90));
    root.SetLocalScale({2, 2, 2});
    expectInverseOf(leaf);
    ExpectNear(leaf.InverseTransformPoint({3, 0, 0}), {0, 0, 0});
    leaf.SetLocalPosition({0, 0, 1});
    expectInverseOf(leaf);
    ExpectNear(leaf.InverseTransformPoint({5, 0, 2}), {0, 0, 0});
    leaf.SetParent(nullptr);
    expectInverseOf(leaf);
    ExpectNear(leaf.InverseTransformPoint(leaf.position()), {0, 0, 0});
}

// One row for each mode of SetParent. The same two vectors appear swapped, because the parent's
// half turn and offset map each onto the other.
struct ReparentCase {
    bool worldPositionStays;
    Vector3 expectedWorld;
    Vector3 expectedLocal;
};

class ReparentTest : public TransformTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, KeepsEitherTheWorldOrTheLocalPose) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition({0, 0, 10});
    parent.SetLocalRotation(Quaternion::Euler(0, 180, 0));
    Transform& object = Make("Object");
    object.SetLocalPosition({1, 2, 3});

    // Keeping the world pose, {1, 2, 3} lies at {1, 2, -7} from the parent, and undoing the half
    // turn gives the local {-1, 2, 7}. Keeping the local pose, {1, 2, 3} turns into {-1, 2, -3},
    // and adding 10 on Z gives the world {-1, 2, 7}.
    object.SetParent(&parent, GetParam().worldPositionStays);
    EXPECT_EQ(object.parent(), &parent);
    ExpectNear(object.position(), GetParam().expectedWorld);
    ExpectNear(object.localPosition(), GetParam().expectedLocal);
    // A child no longer counts as a root of the scene, so only the parent is left.
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1);

    // Without the second argument the world pose is kept, so the object stays where it was in both
    // modes.
    object.SetParent(nullptr);
    ExpectNear(object.position(), GetParam().expectedWorld);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReparentTest,
                         ::testing::Values(ReparentCase{true, {1, 2, 3}, {-1, 2, 7}},
                                           ReparentCase{false, {-1, 2, 7}, {1, 2, 3}}));

TEST_F(TransformTest, FindsByPath) {
    Transform& car = Make("Car");
    Transform& body = Make("Body", &car);
    Transform& wheels = Make("Wheels", &body);
    Transform& front = Make("Front", &wheels);
    Transform& hidden = Make("Hidden", &wheels);
    // The inactive object separates the two searches: Transform::Find still returns it,
    // GameObject::Find does not.
    hidden.gameObject().SetActive(false);

    EXPECT_EQ(car.Find("Body/Wheels/Front"), &front);
    EXPECT_EQ(car.Find("Body"), &body);
    EXPECT_EQ(car.Find("Wheels"), nullptr);  // not a direct child
    EXPECT_EQ(car.Find("Body/Wheels/Hidden"), &hidden);
    EXPECT_EQ(car.Find("Body/Missing"), nullptr);
    EXPECT_EQ(car.Find(""), nullptr);

    EXPECT_EQ(GameObject::Find("Front"), &front.gameObject());
    // A path without a leading slash may begin at any depth, but each further part must be a
    // direct child of the one before, so "Car/Wheels" finds nothing. A leading slash ties the
    // first part to a root object, which Body is not.
    EXPECT_EQ(GameObject::Find("Wheels/Front"), &front.gameObject());
    EXPECT_EQ(GameObject::Find("/Car/Body"), &body.gameObject());
    EXPECT_EQ(GameObject::Find("/Body/Wheels"), nullptr);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Car/Wheels"), nullptr);
}

TEST_F(TransformTest, RefusesToBecomeItsOwnAncestor) {
    LogCapture log;
    Transform& root = Make("Root");
    Transform& child = Make("Child", &root);
    // Accepting either call would close a loop in the parent chain, and a walk up to the root
    // would never end. Each refusal leaves the hierarchy as it was and logs one error.
    root.SetParent(&child);
    root.SetParent(&root);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_EQ(child.parent(), &root);
    EXPECT_EQ(log.Count(LogLevel::Error, "Transform | SetParent"), 2u);
}

TEST_F(TransformTest, SiblingOrderAmongChildrenAndRoots) {
    Transform& parent = Make("Parent");
    Transform& a = Make("A", &parent);
    Transform& b = Make("B", &parent);
    Transform& c = Make("C", &parent);
    // The order becomes C, A, B.
    c.SetAsFirstSibling();
    EXPECT_EQ(parent.GetChild(0), &c);
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    // An index past the end is clamped to the last place, which gives C, B, A.
    a.SetSiblingIndex(99);
    EXPECT_EQ(parent.GetChild(2), &a);
    EXPECT_EQ(b.GetSiblingIndex(), 1);
    EXPECT_EQ(parent.GetChild(3), nullptr);

    Transform& second = Make("Second");
    // Objects without a parent are ordered among the roots of the scene, here Parent and then
    // Second.
    EXPECT_EQ(second.GetSiblingIndex(), 1);
    second.SetSiblingIndex(0);
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects()[0], &second.gameObject());
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesTheSubtree) {
    Transform& inactive = Make("Inactive");
    inactive.gameObject().SetActive(false);
    Transform& object = Make("Object");
    Transform& child = Make("Child", &object);
    // Only the grandparent is inactive, so the state has to reach down through the whole subtree.
    // The objects' own active flags are untouched, which is why detaching brings them back.
    object.SetParent(&inactive);
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    object.SetParent(nullptr);
    EXPECT_TRUE(child.gameObject().activeInHierarchy());
}

TEST_F(TransformTest, MovesAndTurns) {
    Transform& t = Make("T");
    t.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    // Without a Space argument the step follows the object's own axes, and after the yaw of 90 its
    // forward is +X.
    t.Translate({0, 0, 1});
    ExpectNear(t.position(), {1, 0, 0});
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.position(), {1, 0, 1});
    // The target is straight above, so the view direction runs along the usual up vector and the
    // roll is undefined. Only forward is checked.
    t.LookAt({1, 5, 1});
    ExpectNear(t.forward(), {0, 1, 0});
    t.SetPosition({0, 0, 0});
    t.SetRotation(Quaternion::Identity);
    // Turns the position about the pivot and the object itself by the same angle: the origin ends
    // up at X = 2, facing -Z.
    t.RotateAround({1, 0, 0}, Vector3::Up, 180);
    ExpectNear(t.position(), {2, 0, 0});
    ExpectNear(t.forward(), {0, 0, -1});
}

}  // namespace
}  // namespace velmora
