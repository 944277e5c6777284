// The delayed scene change: it waits game time (so a paused game stays), and LoadScene replaces
// the scene-set values.
#include "core/SceneLoader.h"

#include <gtest/gtest.h>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"

namespace {

using velmora::GameObject;
using velmora::SceneDefinition;
using velmora::SceneManager;

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int index : {1, 2}) {
            // The target scenes build nothing; their index is all the tests look at. Both must be
            // registered before a loader asks for them.
            SceneManager::Register(SceneDefinition{index, "target" + std::to_string(index), [] {}});
        }
    }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(1.0 / 60.0);
        }
    }
    static int ActiveIndex() { return SceneManager::GetActiveScene().buildIndex(); }

    velmora::Runtime runtime;
};

TEST_F(SceneLoaderTest, OpensTheSceneSetSceneAfterItsDelayOfGameTime) {
    auto& loader = GameObject::Create("Loader").AddComponent<SceneLoader>();
    loader.SceneToLoad = 2;
    loader.waitTimeBeforeSceneLoad = 0.5F;
    // 27 frames are 0.45 s, just short of the delay. The 8 that follow bring it to about 0.58 s,
    // leaving some frames for the loader to start.
    Frame(27);
    EXPECT_NE(ActiveIndex(), 2);
    Frame(8);
    EXPECT_EQ(ActiveIndex(), 2);
}

TEST_F(SceneLoaderTest, StaysWhileTheGameIsPaused) {
    auto& loader = GameObject::Create("Loader").AddComponent<SceneLoader>();
    loader.SceneToLoad = 1;
    loader.waitTimeBeforeSceneLoad = 0.2F;
    velmora::Time::SetTimeScale(0.0F);
    // A full second of frames, five times the delay, but with the time scale at 0 no game time
    // passes.
    Frame(60);
    EXPECT_NE(ActiveIndex(), 1);
    velmora::Time::SetTimeScale(1.0F);
    Frame(15);
    EXPECT_EQ(ActiveIndex(), 1);
}

TEST_F(SceneLoaderTest, LoadSceneReplacesTheSceneSetValues) {
    auto& loader = GameObject::Create("Loader").AddComponent<SceneLoader>();
    loader.SceneToLoad = 1;
    // A delay no test frame count here reaches (6000 frames), so a scene change can only come from
    // the LoadScene call.
    loader.waitTimeBeforeSceneLoad = 100.0F;
    // Lets the loader begin its own long wait first, so LoadScene has to override a wait already
    // under way.
    Frame();
    loader.LoadScene(2, 0.1F);
    EXPECT_EQ(loader.SceneToLoad, 2);
    // The new delay of 0.1 s is 6 frames; the other 4 are slack.
    Frame(10);
    EXPECT_EQ(ActiveIndex(), 2);
}

}  // namespace
