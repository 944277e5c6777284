// What caches rely on: a Transform's change count and listeners follow every pose change of it
// or an ancestor, a GameObject's hierarchy stamp every active flag and parent above it, and its
// cached component lists every component added or removed; none of them moves for anything else.
#include <gtest/gtest.h>

#include <cstdint>  // std::uint64_t
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"

namespace velmora {
namespace {

struct Recorder final : TransformChangeListener {
    void OnTransformChanged(const Transform& transform) override { told.push_back(&transform); }
    std::vector<const Transform*> told;
};

class Tagged : public Component {};
class Plain final : public Component {};
class TaggedA final : public Tagged {};
class TaggedB final : public Tagged {};

class ChangeTrackingTest : public ::testing::Test {
protected:
    Runtime runtime;
    GameObject& root = GameObject::Create("Root");
    GameObject& child = GameObject::Create("Child", &root.transform());
    GameObject& sibling = GameObject::Create("Sibling");
};

TEST_F(ChangeTrackingTest, TheChangeCountMovesForEveryPoseChangeAtOrAbove) {
    const Transform& watched = child.transform();
    const std::uint64_t start = watched.changeCount();
    EXPECT_EQ(watched.changeCount(), start);
    sibling.transform().SetLocalPosition({1, 0, 0});
    (void)root.transform().position();
    EXPECT_EQ(watched.changeCount(), start);

    std::uint64_t seen = start;
    const auto moved = [&] {
        const std::uint64_t now = watched.changeCount();
        const bool changed = now != seen;
        seen = now;
        return changed;
    };
    root.transform().SetLocalPosition({0, 2, 0});
    EXPECT_TRUE(moved());
    // Two changes before a read, the second above: still seen.
    child.transform().SetLocalScale({2, 2, 2});
    root.transform().SetLocalRotation(Quaternion::Euler({0, 30, 0}));
    EXPECT_TRUE(moved());
    root.transform().SetLocalRotation(Quaternion::Euler({0, 60, 0}));
    EXPECT_TRUE(moved());
    child.transform().SetParent(&sibling.transform());
    EXPECT_TRUE(moved());
    EXPECT_FALSE(moved());
}

TEST_F(ChangeTrackingTest, AListenerIsToldOnceUntilThePoseIsReadAgain) {
    Recorder recorder;
    Transform& watched = child.transform();
    watched.AddChangeListener(recorder);
    root.transform().SetLocalPosition({1, 0, 0});
    watched.SetLocalPosition({1, 0, 0});
    EXPECT_EQ(recorder.told.size(), 1U);
    (void)watched.position();
    root.transform().SetLocalPosition({2, 0, 0});
    EXPECT_EQ(recorder.told.size(), 2U);
    (void)watched.position();
    sibling.transform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(recorder.told.size(), 2U);
    watched.RemoveChangeListener(recorder);
    watched.SetLocalPosition({2, 0, 0});
    EXPECT_EQ(recorder.told, (std::vector<const Transform*>(2, &watched)));
}

TEST_F(ChangeTrackingTest, TheHierarchyStampMovesForActiveFlagsParentsAndTouchesAbove) {
    const std::vector<void (*)(GameObject&, GameObject&, GameObject&)> changes = {
        [](GameObject& r, GameObject&, GameObject&) { r.SetActive(false); },
        [](GameObject& r, GameObject&, GameObject&) { r.SetActive(true); },
        [](GameObject&, GameObject& c, GameObject& s) { c.transform().SetParent(&s.transform()); },
        [](GameObject&, GameObject& c, GameObject&) { c.TouchHierarchy(); },
    };
    for (const auto& change : changes) {
        const std::uint64_t childStamp = child.hierarchyStamp();
        const std::uint64_t siblingStamp = sibling.hierarchyStamp();
        change(root, child, sibling);
        EXPECT_NE(child.hierarchyStamp(), childStamp);
        EXPECT_EQ(sibling.hierarchyStamp(), siblingStamp);
        child.transform().SetParent(&root.transform());
    }
    const std::uint64_t stamp = child.hierarchyStamp();
    root.SetActive(true);
    child.transform().SetParent(&root.transform());
    root.transform().Translate({1, 0, 0});
    EXPECT_EQ(child.hierarchyStamp(), stamp);
}

TEST_F(ChangeTrackingTest, CachedComponentListsFollowEveryAddAndRemoval) {
    const auto names = [this] {
        std::vector<const Component*> found;
        for (const ComponentAs<Tagged>& entry : *child.GetComponentsCached<Tagged>()) {
            EXPECT_EQ(static_cast<Component*>(entry.as), entry.component);
            found.push_back(entry.component);
        }
        return found;
    };
    EXPECT_TRUE(names().empty());
    auto& a = child.AddComponent<TaggedA>();
    child.AddComponent<Plain>();
    auto& b = child.AddComponent<TaggedB>();
    EXPECT_EQ(names(), (std::vector<const Component*>{&a, &b}));
    const auto held = child.GetComponentsCached<Tagged>();
    Object::Destroy(&a);
    runtime.Tick(0.02);
    EXPECT_EQ(names(), (std::vector<const Component*>{&b}));
    EXPECT_EQ(held->size(), 2U);
    // One removed and one added before the next look: as many as before, and not the same.
    Object::Destroy(&b);
    auto& c = child.AddComponent<TaggedA>();
    runtime.Tick(0.02);
    EXPECT_EQ(names(), (std::vector<const Component*>{&c}));
}

}  // namespace
}  // namespace velmora
