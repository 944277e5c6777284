// Scene loading: held-back activation and its progress, what survives a load, when a load takes
// effect, and requests that cannot be served.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "unit/platform/runtime/Journal.h"

namespace velmora {
namespace {

using testing::Entries;
using testing::Journal;
using testing::OneStep;
using testing::Recorder;

// Members are built before the constructor body, so both scenes are registered while the runtime
// is already alive. Each registered builder captures the fixture and runs only when its scene is
// loaded, which makes the new scene's callbacks land in the same journal as those of the objects a
// test builds by hand.
class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() {
        SceneManager::Register({1, "main", [this] { Build("Main"); }});
        SceneManager::Register({2, "parking", [this] { Build("Parking"); }});
    }

    // The label is both the object's name and the prefix of its journal entries, so a Recorder
    // built as "Old" writes "Old.OnDisable".
    Recorder& Build(const std::string& label) {
        return GameObject::Create(label).AddComponent<Recorder>(journal, label);
    }

    // Declared first so that it outlives the runtime's teardown callbacks.
    Journal journal;
    Runtime runtime;
};

TEST_F(SceneManagerTest, HeldBackLoadWaitsAtNinetyPercentThenReplacesTheScene) {
    // A Ref turns false once its object is destroyed, so it can still be asked after the load. A
    // plain reference is enough for the kept object because that one survives.
    const Ref<GameObject> old = Build("Old").gameObject();
    GameObject& kept = Build("Kept").gameObject();
    Object::DontDestroyOnLoad(kept);
    std::vector<int> loaded;
    auto subscription = SceneManager::sceneLoaded.Subscribe(
        [&loaded](Scene scene) { loaded.push_back(scene.buildIndex()); });

    const std::shared_ptr<AsyncOperation> operation = SceneManager::LoadSceneAsync(1);
    ASSERT_NE(operation, nullptr);
    // This has to be cleared before the first Tick, otherwise the load could finish before the
    // test sees it waiting.
    operation->allowSceneActivation = false;
    EXPECT_EQ(operation->progress(), 0.0F);
    runtime.Tick(OneStep);
    // Drops the entries from building the objects and from the first frame.
    journal.Take();
    float last = 0.0F;
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(operation->progress(), 0.9F);
        EXPECT_GE(operation->progress(), last);
        EXPECT_FALSE(operation->isDone());
        last = operation->progress();
        runtime.Tick(OneStep);
    }
    EXPECT_TRUE(old);
    // -1 is the build index of the scene that is active before any registered scene has been
    // loaded.
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), -1);
    EXPECT_TRUE(loaded.empty());
    journal.Take();

    operation->allowSceneActivation = true;
    runtime.Tick(OneStep);
    EXPECT_TRUE(operation->isDone());
    EXPECT_EQ(operation->progress(), 1.0F);
    const Entries entries = journal.Take();
    // Old and Kept also write entries for their ordinary callbacks in this frame, so only the last
    // four are compared. They fix the order: the old scene is torn down completely before the new
    // one wakes.
    const Entries tail(entries.end() - 4, entries.end());
    EXPECT_EQ(tail, (Entries{"Old.OnDisable", "Old.OnDestroy", "Main.Awake", "Main.OnEnable"}));
    // The tail alone could miss an earlier destruction, so this looks through the whole frame.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Kept.OnDestroy"), 0);
    EXPECT_FALSE(old);
    EXPECT_EQ(kept.scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(loaded, (std::vector<int>{1}));

    const Scene active = SceneManager::GetActiveScene();
    EXPECT_EQ(active.buildIndex(), 1);
    EXPECT_EQ(active.name(), "main");
    // The kept object has moved to a scene of its own, so it is not a root here, yet it still
    // counts among the two live objects below.
    ASSERT_EQ(active.rootCount(), 1);
    EXPECT_EQ(active.GetRootGameObjects()[0]->name, "Main");
    EXPECT_EQ(Runtime::ObjectCount(), 2u);

    // The load frame ended with Main.OnEnable. Start comes one frame later, and once.
    runtime.Tick(OneStep);
    const Entries next = journal.Take();
    EXPECT_EQ(std::count(next.begin(), next.end(), "Main.Start"), 1);
}

TEST_F(SceneManagerTest, LoadAskedDuringUpdateTakesEffectAtTheEndOfThatFrame) {
    Recorder& asker = Build("Asker");
    // Starts at 0 so that a LateUpdate that never ran cannot pass for the expected -1.
    int sceneInLateUpdate = 0;
    // The request is made in the middle of a frame. LateUpdate of that frame must still see the
    // old scene, and the switch is visible as soon as Tick returns.
    asker.Once("Update", [] { SceneManager::LoadScene(2); });
    asker.Once("LateUpdate",
               [&] { sceneInLateUpdate = SceneManager::GetActiveScene().buildIndex(); });
    runtime.Tick(OneStep);
    EXPECT_EQ(sceneInLateUpdate, -1);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "parking");
}

TEST_F(SceneManagerTest, LoadsAreServedOnePerFrameInOrder) {
    // Both requests are queued before any frame runs, one by name and one by index. The first Tick
    // loads scene 2 and the second loads scene 1, so a later request does not replace an earlier
    // one.
    SceneManager::LoadScene("parking");
    SceneManager::LoadScene(1);
    runtime.Tick(OneStep);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
    runtime.Tick(OneStep);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_EQ(SceneManager::FindIndex("main"), 1);
    EXPECT_EQ(SceneManager::FindIndex("missing"), std::nullopt);
}

TEST_F(SceneManagerTest, UnknownScenesAreRefusedWithAnError) {
    LogCapture log;
    EXPECT_EQ(SceneManager::LoadSceneAsync(7), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneAsync("nowhere"), nullptr);
    // This form hands back no operation, so a refusal shows only in the log and in the active
    // scene staying at -1 after a frame.
    SceneManager::LoadScene(9);
    runtime.Tick(OneStep);
    EXPECT_EQ(log.Count(LogLevel::Error, "no scene with build index 7"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "no scene named \"nowhere\""), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "no scene with build index 9"), 1u);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), -1);
}

TEST_F(SceneManagerTest, DuplicateDestroyedInAwakeIsGoneBeforeItStarts) {
    SceneManager::Register({3, "duplicate", [this] {
                                GameObject& copy = GameObject::Create("Copy");
                                // Adding a component to an active object would wake it at once,
                                // before the Awake hook is in place. The object is therefore
                                // switched off first, and SetActive(true) below triggers Awake
                                // with the hook ready.
                                copy.SetActive(false);
                                copy.AddComponent<Recorder>(journal, "Copy").Once("Awake", [&copy] {
                                    Object::Destroy(copy);
                                });
                                copy.SetActive(true);
                            }});
    SceneManager::LoadScene(3);
    runtime.Tick(OneStep);
    // Destroy does not cut the activation short: OnEnable still follows Awake, then the object is
    // disabled and destroyed within the same frame. The exact match also shows that neither Start
    // nor Update ran.
    EXPECT_EQ(journal.Take(),
              (Entries{"Copy.Awake", "Copy.OnEnable", "Copy.OnDisable", "Copy.OnDestroy"}));
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
}

// The journal is held by reference across the suspension, so the caller must keep it alive until
// the routine has finished.
Routine LoadAndReport(Journal& journal) {
    auto operation = SceneManager::LoadSceneAsync(1);
    co_await operation;
    journal.Add("loaded scene " + std::to_string(SceneManager::GetActiveScene().buildIndex()));
}

TEST_F(SceneManagerTest, RoutineOnAKeptObjectAwaitsTheLoad) {
    Recorder& loader = Build("Loader");
    // The routine runs on this object, which therefore has to outlive the scene that the load
    // replaces.
    Object::DontDestroyOnLoad(loader.gameObject());
    // A separate journal keeps the routine's line apart from the Recorder's callback entries.
    Journal routine;
    loader.StartRoutine(LoadAndReport(routine));
    runtime.Tick(OneStep);
    EXPECT_TRUE(routine.Take().empty());
    runtime.Tick(OneStep);
    EXPECT_EQ(routine.Take(), (Entries{"loaded scene 1"}));
}

TEST_F(SceneManagerTest, OnlyRootObjectsCanBeKept) {
    LogCapture log;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent.transform());
    const Ref<GameObject> childRef = child;
    // The call is refused with a warning, so the child stays in its parent's scene and goes away
    // with it on the next load.
    Object::DontDestroyOnLoad(child);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Child\" is not a root object"), 1u);
    SceneManager::LoadScene(1);
    runtime.Tick(OneStep);
    EXPECT_FALSE(childRef);
}

}  // namespace
}  // namespace velmora
