// The game manager and the game mode: the stored frame rate, quality and fog applied to the
// platform (fog only in the scenes that ask for it), the singleton rule across a scene change,
// the late mobile-services initialisation, and a picked mode stored before it is announced.
#include "core/GameManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/GameModeSelection.h"
#include "core/StaticVariables.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/FakeGameServicesClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace {

using velmora::Application;
using velmora::GameObject;
using velmora::RenderSettings;
using velmora::SceneDefinition;
using velmora::SceneManager;

// Checks how stored settings reach the platform and what becomes of the manager when scenes change
// or a second one appears. The tests write to an in-memory store, let a manager apply it, and read
// the outcome from Application and RenderSettings. Those two are static state shared by all tests,
// so SetUp gives them known values first. The last test stands apart from the fixture and follows
// a picked game mode from the store to its subscribers.
constexpr double FRAME_SECONDS = 1.0 / 60.0;

GameManager& CreateManager() {
    return GameObject::Create("GameManager").AddComponent<GameManager>();
}

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSettings::Reset();
        // Values no setting produces, so that every applied value shows.
        Application::SetTargetFrameRate(-1);
        Application::SetVSyncCount(0);
        Application::SetQualityLevel(1);
        for (int index : {0, 1, 2, 3}) {
            // The scenes are empty because only their build index matters here: the fog rule goes
            // by that number.
            SceneManager::Register(SceneDefinition{index, "scene" + std::to_string(index), [] {}});
        }
    }
    void TearDown() override { RenderSettings::Reset(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(FRAME_SECONDS);
        }
    }
    void OpenScene(int index) {
        SceneManager::LoadScene(index);
        Frames(1);
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_EQ(SceneManager::GetActiveScene().buildIndex(), index);
    }

    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore storeScope{store};
    velmora::FakeGameServicesClient services;
    velmora::ScopedService<velmora::GameServicesClient> servicesScope{services};
    // Declared last and so destroyed first, while the store and the services its objects use still
    // exist.
    velmora::Runtime runtime;
};

TEST_F(GameManagerTest, FrameRateAndQualityFollowTheStore) {
    struct Case {
        std::optional<int> storedFrameRate;
        int targetFrameRate;
        int syncCount;
    };
    // The absent case has to come first, since a key stays in the store once a case has written
    // it. Only a stored 1 gives 60 with a sync count of 1; absent, 0 and 2 all end at 30 with a
    // sync count of 2.
    const Case cases[] = {{std::nullopt, 30, 2}, {1, 60, 1}, {2, 30, 2}, {0, 30, 2}};
    OpenScene(1);
    GameManager& manager = CreateManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedFrameRate ? std::to_string(*c.storedFrameRate) : "absent");
        if (c.storedFrameRate) {
            store.SetInt(StaticVariables::GAME_FRAMERATE, *c.storedFrameRate);
        }
        // Cleared for each case, as neighbouring cases can expect equal results and would
        // otherwise pass on what the last one left behind.
        Application::SetTargetFrameRate(-1);
        Application::SetVSyncCount(0);
        manager.ApplyGameSettings();
        EXPECT_EQ(Application::targetFrameRate(), c.targetFrameRate);
        EXPECT_EQ(Application::vSyncCount(), c.syncCount);
    }
    EXPECT_EQ(Application::qualityLevel(), 0) << "absent quality reads as level 0";
    store.SetInt(StaticVariables::GAME_QUALITY_LEVEL, 2);
    manager.ApplyGameSettings();
    EXPECT_EQ(Application::qualityLevel(), 2);
}

TEST_F(GameManagerTest, FogIsSwitchedOnlyInTheScenesThatAskForIt) {
    OpenScene(StaticVariables::SCENE_MAIN_SCENE);
    GameManager& manager = CreateManager();
    for (const bool sceneFog : {false, true}) {
        for (const int stored : {0, 1}) {
            RenderSettings::fog = sceneFog;
            store.SetInt(StaticVariables::GAME_FOG, stored);
            manager.ApplyGameSettings();
            EXPECT_EQ(RenderSettings::fog, sceneFog) << "the main scene keeps its own fog";
        }
    }
    EXPECT_EQ(manager.currentSceneBuildInex, 1);

    OpenScene(StaticVariables::SCENE_MIAMI_SCENE);
    ASSERT_EQ(GameManager::Instance(), &manager) << "the manager survives the scene change";
    {
        velmora::MemoryPreferenceStore fresh;
        velmora::ScopedPreferenceStore freshScope(fresh);
        RenderSettings::fog = false;
        manager.ApplyGameSettings();
        EXPECT_TRUE(RenderSettings::fog) << "fog is on on a fresh install";
    }
    for (const auto& [stored, fog] :
         {std::pair{0, false}, std::pair{2, false}, std::pair{1, true}}) {
        store.SetInt(StaticVariables::GAME_FOG, stored);
        RenderSettings::fog = !fog;
        manager.ApplyGameSettings();
        EXPECT_EQ(RenderSettings::fog, fog) << "stored " << stored;
    }
    EXPECT_TRUE(manager.EnableFogInThisScene());
    EXPECT_EQ(manager.currentSceneBuildInex, 3);

    manager.scenesToEnableFog = {1};
    EXPECT_FALSE(manager.EnableFogInThisScene());
    store.SetInt(StaticVariables::GAME_FOG, 0);
    RenderSettings::fog = true;
    manager.ApplyGameSettings();
    EXPECT_TRUE(RenderSettings::fog);
}

TEST_F(GameManagerTest, ACopyInALaterSceneAppliesTheSettingsOnceAndRemovesItself) {
    OpenScene(0);
    GameManager& first = CreateManager();
    Frames(1);
    ASSERT_EQ(GameManager::Instance(), &first);

    SceneManager::Register(SceneDefinition{5, "later", [] { CreateManager(); }});
    store.SetInt(StaticVariables::GAME_FRAMERATE, 1);
    OpenScene(5);
    EXPECT_EQ(Application::targetFrameRate(), 60)
        << "the copy applied the settings as it was created";
    Frames(2);
    EXPECT_EQ(GameManager::Instance(), &first);
    EXPECT_EQ(velmora::Object::FindObjectsOfType<GameManager>().size(), 1U);
}

TEST_F(GameManagerTest, MobileServicesAreInitialisedOneSecondAfterStartUnlessDoneMeanwhile) {
    struct Case {
        const char* name;
        bool initialisedAtStart;
        bool initialisedMeanwhile;
        int initializeCalls;
    };
    const Case cases[] = {
        {"not initialised", false, false, 1},
        {"initialised by the boot within the second", false, true, 0},
        {"initialised before the start", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velmora::FakeGameServicesClient client;
        client.initialized = c.initialisedAtStart;
        client.signInSucceeds = false;  // so that only the manager's own check stops a second call
        velmora::ScopedService<velmora::GameServicesClient> scope(client);
        // Each case has a runtime of its own, so its manager and its clock start afresh. Being
        // declared after the client, it is also gone before the client is.
        velmora::Runtime caseRuntime;
        const auto tick = [&caseRuntime](int frames) {
            for (int i = 0; i < frames; ++i) {
                caseRuntime.Tick(FRAME_SECONDS);
            }
        };
        CreateManager();
        // 30 frames are 0.5 s, still short of the one second. The next 60 reach 1.5 s, past the
        // moment of the call, and the last 120 reach 3.5 s, where a repeating routine would have
        // called again.
        tick(30);
        // Combined with "or" so that the third case keeps the true it started with.
        client.initialized = client.initialized || c.initialisedMeanwhile;
        EXPECT_EQ(client.initializeCalls, 0) << "nothing before the second is over";
        tick(60);
        EXPECT_EQ(client.initializeCalls, c.initializeCalls);
        tick(120);
        EXPECT_EQ(client.initializeCalls, c.initializeCalls) << "the routine runs once";
    }
}

TEST(GameModeSelectionTest, APickedModeIsStoredBeforeItIsAnnouncedAndClosesTheChooser) {
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore storeScope(store);
    velmora::Runtime runtime;
    GameObject& menu = GameObject::Create("SelectionMenu");
    auto& selection = GameObject::Create("GameModeSelection").AddComponent<GameModeSelection>();
    selection.selectionMenu = menu;

    int announced = 0;
    bool multiplayerWhenAnnounced = false;
    const auto token = GameModeSelection::OnGameModeSelected.Subscribe([&] {
        ++announced;
        // Asks for the mode from inside the announcement, as a subscriber would. If the mode were
        // stored only afterwards, this would still read false.
        multiplayerWhenAnnounced = GameModeSelection::IsMultiplayer();
    });
    selection.SelectGameMode(GameModeSelection::Multiplayer);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(multiplayerWhenAnnounced);
    // The fallback of -1 differs from the expected 1, so a mode that was not stored cannot pass.
    EXPECT_EQ(store.GetInt(GameModeSelection::PrefKey, -1), 1);
    EXPECT_FALSE(menu.activeSelf()) << "the open chooser closes when a mode is picked";

    // The first pick left the chooser closed; it is opened again so that the second pick has
    // something to close.
    selection.ToggleSelectionMenu();
    EXPECT_TRUE(menu.activeSelf());
    selection.SelectGameMode(GameModeSelection::Career);
    EXPECT_EQ(announced, 2);
    EXPECT_FALSE(GameModeSelection::IsMultiplayer());
    EXPECT_FALSE(menu.activeSelf());
}

}  // namespace
