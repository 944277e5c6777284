// AssetLoader: requests that complete over frames with their progress, routines that wait on
// them, release by handle and by instance, and every failure completing as failed instead of
// throwing or leaving a waiter stuck.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/AssetLoader.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Transform.h"

namespace velmora {
namespace {

// Drives the loader by hand, one tick at a time, and looks at the handles between ticks. The
// fixture registers a builder for LEVEL; a request for it is half done after one tick and builds
// its instance in the second, and the frame counts in the tests rest on that. Copies of a handle
// share one request, so a test, a waiting component and a callback see the same outcome. The
// builds counter shows whether the builder really ran, which matters where a request is cancelled
// or refused.
constexpr const char* LEVEL = "Assets/Prefabs/GAME_LEVELS/Type 1/Level (1).prefab";

// A small payload for the asset requests. Its type matters as much as its value, since asking for
// the same address as a std::string has to fail.
struct Catalogue {
    int cars = 0;
};

// Waits on a level request the way the parking scene does and records what it saw.
class LevelWaiter : public Component {
public:
    explicit LevelWaiter(AsyncOperationHandle handle) : handle_(std::move(handle)) {}
    void Start() override { StartRoutine(Wait()); }

    bool resumed = false;
    GameObject* seen = nullptr;

private:
    Routine Wait() {
        // Waits for the end of the request, not for success. A failed or released request must
        // count as done too, or this routine would never resume.
        co_await WaitUntil([this] { return handle_.isDone(); });
        resumed = true;
        // Null when the request failed or was released, so a waiter has to check the result before
        // using it.
        seen = handle_.Result();
    }
    AsyncOperationHandle handle_;
};

class AssetLoaderTest : public ::testing::Test {
protected:
    AssetLoaderTest() {
        // Runs in the constructor body, after the runtime member is built, because the
        // registration goes to the runtime that is current at this moment.
        AssetLoader::RegisterInstance(LEVEL, [this](Transform* parent) -> GameObject& {
            ++builds;
            GameObject& root = GameObject::Create("Level (1)", parent);
            GameObject::Create("Target 1", &root.transform());
            GameObject::Create("Vehicle Start Position", &root.transform());
            return root;
        });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(1.0 / 60.0);
        }
    }

    // Declared before runtime so that it is built first and destroyed last, and still exists while
    // the runtime shuts down.
    LogCapture log;
    Runtime runtime;
    int builds = 0;
};

TEST_F(AssetLoaderTest, InstantiationCompletesOverFramesWithProgressAndOneCallback) {
    GameObject& parent = GameObject::Create("Level Root");
    const AsyncOperationHandle handle = AssetLoader::InstantiateAsync(LEVEL, &parent.transform());
    std::vector<AsyncOperationHandle::Status> completions;
    handle.OnCompleted(
        [&](const AsyncOperationHandle& done) { completions.push_back(done.status()); });
    EXPECT_TRUE(handle.IsValid());
    EXPECT_FALSE(handle.isDone());
    EXPECT_FLOAT_EQ(handle.PercentComplete(), 0.0F);
    EXPECT_EQ(handle.Result(), nullptr);

    // One of two frames has passed, hence 0.5. The builder has not run yet: the work is done in
    // the completing frame, not spread over the wait.
    Frames(1);
    EXPECT_FALSE(handle.isDone());
    EXPECT_FLOAT_EQ(handle.PercentComplete(), 0.5F);
    EXPECT_EQ(builds, 0);

    Frames(1);
    ASSERT_TRUE(handle.isDone());
    EXPECT_FLOAT_EQ(handle.PercentComplete(), 1.0F);
    EXPECT_EQ(handle.status(), AsyncOperationHandle::Status::Succeeded);
    GameObject* level = handle.Result();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->transform().parent(), &parent.transform());
    EXPECT_NE(level->transform().Find("Vehicle Start Position"), nullptr);
    EXPECT_EQ(completions,
              std::vector<AsyncOperationHandle::Status>{AsyncOperationHandle::Status::Succeeded});

    // A callback added after completion runs at once; nothing runs twice.
    int late = 0;
    handle.OnCompleted([&](const AsyncOperationHandle&) { ++late; });
    // Further ticks would reveal a callback or a builder that runs again after completion.
    Frames(3);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(completions.size(), 1U);
    EXPECT_EQ(builds, 1);
}

TEST_F(AssetLoaderTest, ARoutineWaitingOnTheHandleResumesWithTheInstance) {
    const AsyncOperationHandle handle = AssetLoader::InstantiateAsync(LEVEL);
    LevelWaiter& waiter = GameObject::Create("Parking Manager").AddComponent<LevelWaiter>(handle);
    // The first tick starts the component, whose routine finds the request unfinished. The second
    // completes the request and resumes the routine within the same tick, so requests have to
    // advance before waiting routines are checked.
    Frames(1);
    EXPECT_FALSE(waiter.resumed);
    Frames(1);
    EXPECT_TRUE(waiter.resumed);
    EXPECT_EQ(waiter.seen, handle.Result());
    EXPECT_NE(waiter.seen, nullptr);
}

TEST_F(AssetLoaderTest, ReleasingDestroysTheInstanceAndInvalidatesEveryCopy) {
    const AsyncOperationHandle handle = AssetLoader::InstantiateAsync(LEVEL);
    const AsyncOperationHandle copy = handle;
    Frames(2);
    // A Ref turns false once its object is destroyed, so it can be tested after the release, where
    // a raw pointer would dangle.
    const Ref<GameObject> level = handle.Result();
    ASSERT_TRUE(level);

    AssetLoader::Release(handle);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.Result(), nullptr);
    // The handles lose the instance at once, but the object itself is destroyed in the next tick.
    Frames(1);
    EXPECT_FALSE(level);

    // Releasing through a copy after the original, or releasing an empty handle, is refused with a
    // warning and does not throw; the count goes from 1 to 2.
    AssetLoader::Release(copy);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AssetLoader | Release | the handle is not valid"), 1U);
    AssetLoader::Release(AsyncOperationHandle{});
    EXPECT_EQ(log.Count(LogLevel::Warning, "AssetLoader | Release | the handle is not valid"), 2U);
}

TEST_F(AssetLoaderTest, ReleaseInstanceFindsTheTrackedHandleOnly) {
    const AsyncOperationHandle tracked = AssetLoader::InstantiateAsync(LEVEL);
    // The last argument turns tracking off: the loader cannot find this request from its instance,
    // and it must be released through its handle.
    const AsyncOperationHandle untracked = AssetLoader::InstantiateAsync(LEVEL, nullptr, false);
    Frames(2);
    GameObject& stranger = GameObject::Create("Not loaded");

    EXPECT_TRUE(AssetLoader::ReleaseInstance(tracked.Result()));
    EXPECT_FALSE(tracked.IsValid());
    EXPECT_FALSE(AssetLoader::ReleaseInstance(untracked.Result()));
    EXPECT_FALSE(AssetLoader::ReleaseInstance(&stranger));
    EXPECT_FALSE(AssetLoader::ReleaseInstance(nullptr));
    // One warning for each refusal: the untracked instance, the stranger and null.
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "AssetLoader | ReleaseInstance | the object was not instantiated"),
              3U);
    EXPECT_TRUE(untracked.IsValid());
    EXPECT_NE(untracked.Result(), nullptr);
}

TEST_F(AssetLoaderTest, ReleasingAnUnfinishedRequestCancelsItAndFreesItsWaiter) {
    const AsyncOperationHandle handle = AssetLoader::InstantiateAsync(LEVEL);
    LevelWaiter& waiter = GameObject::Create("Parking Manager").AddComponent<LevelWaiter>(handle);
    int callbacks = 0;
    handle.OnCompleted([&](const AsyncOperationHandle&) { ++callbacks; });
    // One tick leaves the request half done, with the builder not yet called.
    Frames(1);
    AssetLoader::Release(handle);
    // More ticks than the request still needed, so a cancellation that did not hold would show up
    // in builds.
    Frames(3);
    EXPECT_EQ(builds, 0);
    // Callbacks are dropped on cancellation, not called with a failure. Code that must react to a
    // release has to wait on the handle, as the waiter does.
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(waiter.resumed);
    EXPECT_EQ(waiter.seen, nullptr);
    EXPECT_EQ(handle.status(), AsyncOperationHandle::Status::Failed);
}

TEST_F(AssetLoaderTest, FailuresCompleteAsFailedWithTheReason) {
    // The exception must not escape from the tick; its text becomes part of the handle's error.
    AssetLoader::RegisterInstance(
        "Broken", [](Transform*) -> GameObject& { throw std::runtime_error("no targets"); });
    AssetLoader::RegisterAsset<Catalogue>(
        "Data/Catalogue", [] { return std::make_shared<const Catalogue>(Catalogue{22}); });
    GameObject& parent = GameObject::Create("Doomed parent");
    struct Case {
        AsyncOperationHandle handle;
        const char* reason;
    };
    // An unknown address, a builder that throws, both mix-ups of instance and asset, a wrong asset
    // type and a lost parent. The requests themselves do not throw; the reason appears on the
    // handle once it completes.
    std::vector<Case> cases = {
        {AssetLoader::InstantiateAsync("Assets/Prefabs/GAME_LEVELS/Type 5/Level (1).prefab"),
         "no content at this address"},
        {AssetLoader::InstantiateAsync("Broken"), "building failed: no targets"},
        {AssetLoader::InstantiateAsync("Data/Catalogue"), "holds an asset, not an instance"},
        {AssetLoader::LoadAssetAsync<Catalogue>(LEVEL), "holds an instance, not an asset"},
        {AssetLoader::LoadAssetAsync<std::string>("Data/Catalogue"), "an asset of another type"},
        {AssetLoader::InstantiateAsync(LEVEL, &parent.transform()), "its parent was destroyed"},
    };
    // Destroyed after the request was made, so the last case starts with a valid parent and has to
    // notice its loss before building.
    Object::Destroy(parent);
    Frames(2);
    for (const Case& c : cases) {
        EXPECT_TRUE(c.handle.isDone()) << c.reason;
        EXPECT_EQ(c.handle.status(), AsyncOperationHandle::Status::Failed) << c.reason;
        EXPECT_NE(c.handle.error().find(c.reason), std::string::npos) << c.handle.error();
        EXPECT_EQ(c.handle.Result(), nullptr) << c.reason;
        EXPECT_TRUE(log.Contains(c.reason)) << c.reason;
    }
    // Two of the cases name LEVEL, and both must be refused without running its builder.
    EXPECT_EQ(builds, 0);
}

TEST_F(AssetLoaderTest, AssetsLoadTypedAndTheRegistryBelongsToItsRuntime) {
    int loads = 0;
    // The trailing 1 is the number of frames the load takes, so one tick is enough here where
    // LEVEL needs two.
    AssetLoader::RegisterAsset<Catalogue>(
        "Data/Catalogue",
        [&loads] {
            ++loads;
            return std::make_shared<const Catalogue>(Catalogue{22});
        },
        1);
    const AsyncOperationHandle handle = AssetLoader::LoadAssetAsync<Catalogue>("Data/Catalogue");
    EXPECT_EQ(handle.Asset<Catalogue>(), nullptr);
    Frames(1);
    ASSERT_NE(handle.Asset<Catalogue>(), nullptr);
    EXPECT_EQ(handle.Asset<Catalogue>()->cars, 22);
    // Asking a finished handle for another type gives null, not a badly cast pointer.
    EXPECT_EQ(handle.Asset<std::string>(), nullptr);
    EXPECT_EQ(loads, 1);
    AssetLoader::Release(handle);
    EXPECT_EQ(handle.Asset<Catalogue>(), nullptr);

    EXPECT_TRUE(AssetLoader::Has(LEVEL));
    {
        // A new Runtime becomes the current one and starts with an empty registry, so LEVEL is
        // unknown while it lives.
        Runtime other;
        EXPECT_FALSE(AssetLoader::Has(LEVEL));
        const AsyncOperationHandle missing = AssetLoader::InstantiateAsync(LEVEL);
        // An unknown address fails within one tick, sooner than LEVEL would complete.
        other.Tick(1.0 / 60.0);
        EXPECT_EQ(missing.status(), AsyncOperationHandle::Status::Failed);
    }
    // With the inner runtime destroyed, the outer one is current again and its registrations are
    // intact.
    EXPECT_TRUE(AssetLoader::Has(LEVEL));
}

}  // namespace
}  // namespace velmora
