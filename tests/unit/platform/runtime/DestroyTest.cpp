// Deferred destruction and the references that read empty afterwards.
#include <gtest/gtest.h>

#include "platform/runtime/Log.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "unit/platform/runtime/Journal.h"

namespace velmora {
namespace {

using testing::Entries;
using testing::Journal;
using testing::OneStep;
using testing::Recorder;

// Destroys objects and components, runs frames by hand and checks what is left. Destroy marks its
// target and returns; the removal happens at the end of a Tick, after LateUpdate, and from then on
// a Ref to the target reads empty. Recorder components write their callbacks into the shared
// journal, and tests that compare entries first call Take to drop those from set-up.
// Runtime::ObjectCount counts GameObjects and leaves out their components.
class DestroyTest : public ::testing::Test {
protected:
    // Declared first so that it outlives the runtime's teardown callbacks.
    Journal journal;
    // GameObject::Create and Runtime::ObjectCount are static and reach this runtime because it is
    // the newest one alive.
    Runtime runtime;
};

// A target stays usable for the whole frame in which it dies, so later callbacks in that frame can
// still follow their references. Refs to its components and its transform empty together with the
// object's own.
TEST_F(DestroyTest, RefsStayValidUntilTheEndOfTheFrame) {
    GameObject& object = GameObject::Create("Target");
    Recorder& recorder = object.AddComponent<Recorder>(journal, "T");
    const Ref<GameObject> objectRef = object;
    const Ref<Recorder> componentRef = recorder;
    const Ref<Transform> transformRef = object.transform();

    GameObject& watcher = GameObject::Create("Watcher");
    Recorder& watch = watcher.AddComponent<Recorder>(journal, "W");
    bool validInLateUpdate = false;
    // Destroys the object a second time while it is already marked. The repeat must neither bring
    // the removal forward nor count the object twice.
    watch.Once("Update", [&] { Object::Destroy(object); });
    watch.Once("LateUpdate",
               [&] { validInLateUpdate = objectRef && componentRef && transformRef; });

    Object::Destroy(object);
    EXPECT_TRUE(objectRef);
    runtime.Tick(OneStep);
    EXPECT_TRUE(validInLateUpdate);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(objectRef.get(), nullptr);
    EXPECT_TRUE(objectRef == nullptr);
    // The watcher alone is left.
    EXPECT_EQ(Runtime::ObjectCount(), 1u);
}

// Destroying the root takes the whole chain, two levels down, in one frame. No child may be left
// behind as a new root of the scene.
TEST_F(DestroyTest, ChildrenGoWithTheirParent) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent.transform());
    GameObject& grandchild = GameObject::Create("Grandchild", &child.transform());
    grandchild.AddComponent<Recorder>(journal, "G");
    const Ref<GameObject> childRef = child;
    const Ref<GameObject> grandchildRef = grandchild;
    journal.Take();

    Object::Destroy(parent);
    runtime.Tick(OneStep);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandchildRef);
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
    const Entries entries = journal.Take();
    // Guards the iterator arithmetic below, which needs two entries.
    ASSERT_GE(entries.size(), 2u);
    // Looks at the last two entries alone, because the frame may write others before the removal.
    EXPECT_EQ((Entries{entries.end() - 2, entries.end()}), (Entries{"G.OnDisable", "G.OnDestroy"}));
}

TEST_F(DestroyTest, DestroyingAChildLeavesItsParentAndSiblings) {
    GameObject& parent = GameObject::Create("Parent");
    GameObject& first = GameObject::Create("First", &parent.transform());
    GameObject& second = GameObject::Create("Second", &parent.transform());
    Object::Destroy(first);
    runtime.Tick(OneStep);
    ASSERT_EQ(parent.transform().childCount(), 1);
    // The later sibling moves down from index 1 to 0, so child indices do not survive a removal.
    EXPECT_EQ(parent.transform().GetChild(0), &second.transform());
    EXPECT_EQ(Runtime::ObjectCount(), 2u);
}

TEST_F(DestroyTest, DestroyingAComponentKeepsItsObject) {
    GameObject& object = GameObject::Create("Object");
    Recorder& doomed = object.AddComponent<Recorder>(journal, "Doomed");
    object.AddComponent<Recorder>(journal, "Kept");
    const Ref<Component> doomedRef = doomed;
    journal.Take();

    Object::Destroy(doomed);
    // Still two, as the removal waits for the end of the frame. The transform is not part of this
    // count.
    EXPECT_EQ(object.componentCount(), 2u);
    runtime.Tick(OneStep);
    EXPECT_FALSE(doomedRef);
    EXPECT_EQ(object.componentCount(), 1u);
    const Entries entries = journal.Take();
    // Counts entries instead of comparing the whole list, since the ordinary callbacks of that
    // frame are in it as well.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Doomed.OnDestroy"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Kept.OnDestroy"), 0);
    runtime.Tick(OneStep);
    // Start is missing because it ran in the frame before. One fixed step per frame gives exactly
    // one FixedUpdate.
    EXPECT_EQ(journal.Take(), (Entries{"Kept.FixedUpdate", "Kept.Update", "Kept.LateUpdate"}));
}

TEST_F(DestroyTest, DelayedDestroyWaitsForGameTime) {
    GameObject& object = GameObject::Create("Object");
    const Ref<GameObject> ref = object;
    // With frames of 0.02, four of them bring game time to 0.08 and the object lives; the fifth
    // reaches 0.10 and takes it.
    Object::Destroy(object, 0.1F);
    for (int frame = 0; frame < 4; ++frame) {
        runtime.Tick(OneStep);
        EXPECT_TRUE(ref) << "frame " << frame;
    }
    runtime.Tick(OneStep);
    EXPECT_FALSE(ref);
}

TEST_F(DestroyTest, ObjectsCreatedUnderADyingParentGoWithIt) {
    GameObject& parent = GameObject::Create("Parent");
    Recorder& recorder = parent.AddComponent<Recorder>(journal, "P");
    Ref<GameObject> late;
    // Runs while the parent is being removed, when its transform can still be used. The new child
    // must go in the same frame, or it would be left with a dead parent.
    recorder.Once("OnDestroy", [&] { late = GameObject::Create("Late", &parent.transform()); });
    Object::Destroy(parent);
    runtime.Tick(OneStep);
    EXPECT_FALSE(late);
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
}

TEST(RefTest, ComparesByTargetAndConvertsToBaseTypes) {
    // Declared first so that it outlives the runtime's teardown callbacks.
    Journal journal;
    Runtime runtime;
    GameObject& object = GameObject::Create("Object");
    Recorder& recorder = object.AddComponent<Recorder>(journal, "R");
    const Ref<Recorder> typed = recorder;
    // Converts from the derived type to the base; both refs still name the same component, so they
    // compare equal across types.
    const Ref<Component> base = typed;
    const Ref<Recorder> copy = typed;
    const Ref<GameObject> other = GameObject::Create("Other");

    EXPECT_TRUE(base == typed);
    EXPECT_TRUE(copy == typed);
    EXPECT_FALSE(other == Ref<GameObject>(object));
    EXPECT_TRUE(typed == &recorder);
    EXPECT_EQ(&typed->gameObject(), &object);
    EXPECT_FALSE(Ref<GameObject>());
    // A null pointer gives an empty Ref, the same as the default constructor.
    EXPECT_TRUE(Ref<GameObject>(static_cast<GameObject*>(nullptr)) == nullptr);

    Object::Destroy(object);
    // Destroy takes a reference, so the pointer has to be fetched while the target is still alive.
    Object::Destroy(*other.get());
    runtime.Tick(OneStep);
    // Destroyed targets count as none, and so equal each other.
    EXPECT_TRUE(base == nullptr);
    EXPECT_TRUE(Ref<GameObject>() == other);
}

TEST(RefTest, DereferencingAnEmptyReferenceIsReportedWhereItHappens) {
    Journal journal;
    Runtime runtime;
    GameObject& object = GameObject::Create("Object");
    const Ref<Recorder> destroyed = object.AddComponent<Recorder>(journal, "R");
    Object::Destroy(object);
    runtime.Tick(OneStep);
    const Ref<Recorder> neverSet;

    struct Case {
        const Ref<Recorder>& ref;
        const char* line;
    };
    for (const Case& c : {Case{destroyed, "Ref | Dereference | the target has been destroyed"},
                          Case{neverSet, "Ref | Dereference | the reference was never set"}}) {
        SCOPED_TRACE(c.line);
        // Release builds log and read null; debug builds stop at the assertion.
#ifdef NDEBUG
        LogCapture log;
        EXPECT_EQ(c.ref.operator->(), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error, c.line), 1U);
#else
        EXPECT_DEATH(c.ref.operator->(), "an empty Ref was dereferenced");
#endif
    }
}

}  // namespace
}  // namespace velmora
