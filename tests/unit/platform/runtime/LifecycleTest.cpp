// The order of component callbacks, including objects created, destroyed, enabled and disabled
// from inside callbacks, and activation of inactive hierarchies.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "unit/platform/runtime/Journal.h"

namespace velmora {
namespace {

using testing::Entries;
using testing::Journal;
using testing::OneStep;
using testing::Recorder;

// Each test gets a fresh journal and a fresh runtime. A Recorder writes "label.Callback" into the
// journal, and Take hands over the entries and empties it, so every expectation covers only what
// happened since the Take before it.
class LifecycleTest : public ::testing::Test {
protected:
    // When the object is active in its hierarchy, Awake and OnEnable run inside AddComponent, so
    // both entries are already in the journal when this returns.
    Recorder& Add(const std::string& label, Transform* parent = nullptr) {
        return GameObject::Create(label, parent).AddComponent<Recorder>(journal, label);
    }

    // Declared first so that it outlives the runtime's teardown callbacks.
    Journal journal;
    Runtime runtime;
};

TEST_F(LifecycleTest, OneComponentFromCreationToDestruction) {
    Recorder& a = Add("A");
    EXPECT_EQ(journal.Take(), (Entries{"A.Awake", "A.OnEnable"}));

    // Start is held back until the first tick, where it comes before FixedUpdate. A tick of
    // OneStep yields exactly one FixedUpdate, which keeps the expected lists fixed.
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));

    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));

    // Destroy only marks the object. It still gets all three passes of the next tick, and
    // OnDisable and OnDestroy follow after LateUpdate.
    Object::Destroy(a.gameObject());
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(),
              (Entries{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));

    runtime.Tick(OneStep);
    EXPECT_TRUE(journal.Take().empty());
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    Recorder& a = Add("A");
    // The recorder writes its own entry before it runs the hook, so B.Awake and B.OnEnable land
    // between A.Update and A.LateUpdate. B gets no LateUpdate in this frame because it hasn't
    // started. Once drops the hook after one call, so the second tick doesn't create another B.
    a.Once("Update", [this] { Add("B"); });
    journal.Take();

    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"A.Start", "A.FixedUpdate", "A.Update", "B.Awake",
                                       "B.OnEnable", "A.LateUpdate"}));
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update",
                                       "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedAndDestroyedInOneFrameNeverStarts) {
    Recorder& a = Add("A");
    runtime.Tick(OneStep);
    // The tick before this gets A.Start out of the way. B is awakened and enabled inside the hook,
    // so it is owed OnDisable and OnDestroy at the end of the frame, but no Start or pass ever
    // reaches it.
    a.Once("Update", [this] {
        Recorder& b = Add("B");
        Object::Destroy(b.gameObject());
    });
    journal.Take();
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"A.FixedUpdate", "A.Update", "B.Awake", "B.OnEnable",
                                       "A.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
}

TEST_F(LifecycleTest, ObjectDestroyedDuringUpdateFinishesTheFrame) {
    Recorder& a = Add("A");
    Recorder& b = Add("B");
    runtime.Tick(OneStep);
    // B comes after A in each pass, so its Update and LateUpdate are still ahead when Destroy is
    // called, and both must run. Disabling, by contrast, takes effect at once.
    a.Once("Update", [&b] { Object::Destroy(b.gameObject()); });
    journal.Take();

    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(),
              (Entries{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate",
                       "B.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
}

TEST_F(LifecycleTest, ToggledDuringTheUpdatePassNeitherTwiceNorSkipped) {
    Recorder& before = Add("C");
    Recorder& toggler = Add("A");
    Recorder& after = Add("B");
    runtime.Tick(OneStep);
    // When the hook runs, C has had its Update and B has not. A toggle that re-added entries to
    // the running pass could call C twice, and one that removed them could skip B. The frame must
    // show one Update for each, with C, A, B still the order in LateUpdate.
    toggler.Once("Update", [&] {
        before.SetEnabled(false);
        before.SetEnabled(true);
        after.SetEnabled(false);
        after.SetEnabled(true);
    });
    journal.Take();

    runtime.Tick(OneStep);
    const Entries frame = journal.Take();
    EXPECT_EQ(frame, (Entries{"C.FixedUpdate", "A.FixedUpdate", "B.FixedUpdate", "C.Update",
                              "A.Update", "C.OnDisable", "C.OnEnable", "B.OnDisable", "B.OnEnable",
                              "B.Update", "C.LateUpdate", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledDuringUpdateMissesTheRestOfTheFrameButNotStartAgain) {
    Recorder& a = Add("A");
    Recorder& b = Add("B");
    runtime.Tick(OneStep);
    // B.OnDisable runs inside this call, and B loses both the Update and the LateUpdate still
    // ahead of it in the frame.
    a.Once("Update", [&b] { b.SetEnabled(false); });
    journal.Take();

    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.OnDisable",
                                       "A.LateUpdate"}));
    // OnEnable runs inside SetEnabled, before the tick begins. B.Start is absent from the list
    // below because a component starts once in its life, however often it is enabled again.
    b.SetEnabled(true);
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"B.OnEnable", "A.FixedUpdate", "B.FixedUpdate", "A.Update",
                                       "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheParentIsActive) {
    GameObject& parent = GameObject::Create("Parent");
    parent.SetActive(false);
    Recorder& child = Add("Child", &parent.transform());
    // Switching the component's own flag under an inactive parent must neither awaken it nor leave
    // callbacks queued for later.
    child.SetEnabled(false);
    child.SetEnabled(true);
    runtime.Tick(OneStep);
    EXPECT_TRUE(journal.Take().empty());
    EXPECT_FALSE(child.isActiveAndEnabled());

    // Activation runs the postponed Awake and OnEnable before SetActive returns, while Start still
    // waits for the next tick.
    parent.SetActive(true);
    EXPECT_EQ(journal.Take(), (Entries{"Child.Awake", "Child.OnEnable"}));
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(),
              (Entries{"Child.Start", "Child.FixedUpdate", "Child.Update", "Child.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwakenedButNotEnabledOrStarted) {
    GameObject& object = GameObject::Create("Object");
    // The object is made inactive first so that the component can be disabled before its Awake. On
    // an active object, AddComponent would already have called both Awake and OnEnable.
    object.SetActive(false);
    Recorder& recorder = object.AddComponent<Recorder>(journal, "R");
    recorder.SetEnabled(false);
    // Awake depends only on the object being active; OnEnable and Start also need the component to
    // be enabled. That is why R.Awake stands alone after a whole tick.
    object.SetActive(true);
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"R.Awake"}));

    recorder.SetEnabled(true);
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(),
              (Entries{"R.OnEnable", "R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationReachesActiveDescendantsOnly) {
    Recorder& root = Add("Root");
    Recorder& child = Add("Child", &root.transform());
    Recorder& disabled = Add("Disabled", &child.transform());
    Recorder& hidden = Add("Hidden", &child.transform());
    // The tree is Root, Child below it, and Disabled and Hidden below Child. One leaf is off
    // through its component and the other through its object, so neither has an OnDisable left to
    // receive when Root goes inactive.
    disabled.SetEnabled(false);
    hidden.gameObject().SetActive(false);
    runtime.Tick(OneStep);
    journal.Take();

    root.gameObject().SetActive(false);
    EXPECT_EQ(journal.Take(), (Entries{"Root.OnDisable", "Child.OnDisable"}));
    // activeInHierarchy takes the ancestors into account, while activeSelf keeps the object's own
    // setting. That setting is what lets Child come back with Root and keeps Hidden off.
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_TRUE(child.gameObject().activeSelf());
    runtime.Tick(OneStep);
    EXPECT_TRUE(journal.Take().empty());

    root.gameObject().SetActive(true);
    EXPECT_EQ(journal.Take(), (Entries{"Root.OnEnable", "Child.OnEnable"}));
}

TEST_F(LifecycleTest, ReactivatedFromInsideOnDisableEndsEnabled) {
    Recorder& a = Add("A");
    GameObject& object = a.gameObject();
    // The hook activates the object again while the outer SetActive(false) is still running. The
    // outer call must not undo this when it resumes, and OnEnable must come exactly once.
    a.Once("OnDisable", [&object] { object.SetActive(true); });
    object.SetActive(false);
    EXPECT_EQ(journal.Take(), (Entries{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable"}));
    EXPECT_TRUE(a.isActiveAndEnabled());
}

TEST_F(LifecycleTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    Recorder& thrower = Add("Thrower");
    Add("Other");
    // On keeps the hook for every call, unlike Once, so the two ticks throw twice and log two
    // errors. The thrower isn't disabled by this: it still gets LateUpdate in both frames.
    thrower.On("Update", [] { throw std::runtime_error("boom"); });
    runtime.Tick(OneStep);
    runtime.Tick(OneStep);

    const Entries entries = journal.Take();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Other.Update"), 2);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Thrower.LateUpdate"), 2);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "Update | velmora::testing::Recorder on \"Thrower\" threw: boom"),
              2u);
}

TEST_F(LifecycleTest, NeverAwakenedComponentGetsNoDestroyCallbacks) {
    GameObject& object = GameObject::Create("Object");
    object.SetActive(false);
    object.AddComponent<Recorder>(journal, "R");
    // OnDisable and OnDestroy are owed only to a component that was awakened. The object itself is
    // still freed, which the count of 0 checks.
    Object::Destroy(object);
    runtime.Tick(OneStep);
    EXPECT_TRUE(journal.Take().empty());
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
}

// This test doesn't use the fixture because the runtime has to end in the middle of the test while
// the journal lives on to be read.
TEST(RuntimeTeardownTest, DestroyingTheRuntimeDisablesAndDestroysEverything) {
    Journal journal;
    {
        Runtime runtime;
        GameObject& kept = GameObject::Create("Kept");
        kept.AddComponent<Recorder>(journal, "Kept");
        Object::DontDestroyOnLoad(kept);
        GameObject& parent = GameObject::Create("Parent");
        parent.AddComponent<Recorder>(journal, "Parent");
        GameObject::Create("Child", &parent.transform()).AddComponent<Recorder>(journal, "Child");
        runtime.Tick(OneStep);
        journal.Take();
    }
    // Ordinary objects go first, as one group: every OnDisable, then every OnDestroy. The object
    // marked with DontDestroyOnLoad follows as a group of its own, although it was created first.
    EXPECT_EQ(journal.Take(), (Entries{"Parent.OnDisable", "Child.OnDisable", "Parent.OnDestroy",
                                       "Child.OnDestroy", "Kept.OnDisable", "Kept.OnDestroy"}));
    EXPECT_EQ(Runtime::Current(), nullptr);
}

TEST_F(LifecycleTest, FindsComponentsByTypeInHierarchyOrder) {
    Recorder& first = Add("First");
    Recorder& hidden = Add("Hidden", &first.transform());
    hidden.gameObject().SetActive(false);
    Recorder& second = Add("Second");

    EXPECT_EQ(Object::FindObjectOfType<Recorder>(), &first);
    // Without an argument the search passes over components on inactive objects; passing true
    // includes them, at their place in the hierarchy.
    EXPECT_EQ(Object::FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{&first, &second}));
    EXPECT_EQ(Object::FindObjectsOfType<Recorder>(true),
              (std::vector<Recorder*>{&first, &hidden, &second}));
    EXPECT_EQ(first.GetComponentInChildren<Recorder>(), &first);
    EXPECT_EQ(first.GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(first.GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The search begins at the object itself, but Hidden's own Recorder is on an inactive object
    // and is passed over, so the answer is its parent's.
    EXPECT_EQ(hidden.GetComponentInParent<Recorder>(), &first);
}

}  // namespace
}  // namespace velmora
