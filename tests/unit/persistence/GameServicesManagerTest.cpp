// The cloud synchronisation through the fake game services in a headless runtime: a fresh device
// uploads, a richer cloud copy is merged and applied, each failing step ends as a failure that
// writes nothing over the cloud copy and lowers nothing here, the overlay closes over a paused
// level, a slot that moved on is merged
// before writing again, uploads go one at a time, and a failed upload is retried after its wait.
#include "persistence/GameServicesManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "garage/AllVehicles.h"
#include "persistence/CloudSync.h"
#include "persistence/SavedGameData.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/services/FakeGameServicesClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "services/AnalyticsManager.h"
#include "unit/persistence/GameServicesTestSupport.h"

namespace {

using velmora::FakeGameServicesClient;
using Step = FakeGameServicesClient::Step;

constexpr double FRAME = 1.0 / 60.0;
constexpr const char* SLOT = "Velmora_Main";

// Holds the answers of writes until the test lets them go, as a slow network would; every other
// step goes straight to the fake.
class SlowWrites final : public velmora::testing::ForwardingGameServicesClient {
public:
    using ForwardingGameServicesClient::ForwardingGameServicesClient;
    void WriteSavedGameData(const velmora::SavedGame& game, const std::string& data,
                            const velmora::SavedGameMetadataUpdate& metadata,
                            WriteCallback onWritten) override {
        inner_.WriteSavedGameData(
            game, data, metadata,
            [this, onWritten](velmora::SavedGame written, std::string error,
                              std::optional<velmora::SavedGameVersion> conflict) {
                held.push_back([=] { onWritten(written, error, conflict); });
            });
    }
    // Lets the oldest held answer arrive.
    void AnswerOne() {
        ASSERT_FALSE(held.empty());
        auto answer = std::move(held.front());
        held.erase(held.begin());
        answer();
    }

    std::vector<std::function<void()>> held;
};

class GameServicesManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.SetInt("MAIN_CASH_COUNT", 7000);
        store.SetInt("PURCHASED_3", 1);
    }

    void Seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5); ++i) {
            runtime.Tick(FRAME);
        }
    }

    GameServicesManager& MakeManager() {
        return velmora::GameObject::Create("Game Services Manager")
            .AddComponent<GameServicesManager>();
    }

    // The sign-in button, and the routine's wait.
    void SignIn(GameServicesManager& manager) {
        manager.Initialize();
        Seconds(GameServicesManager::SIGN_IN_WAIT_SECONDS + 0.1);
    }

    // The cloud slot as another device left it.
    void PutInCloud(const SavedGameData& data, std::int64_t revision = 3) {
        velmora::SavedGameVersion& slot = services.slots[SLOT];
        slot.game = velmora::SavedGame::Named(SLOT);
        slot.game.revision = revision;
        slot.data = data.ToJson();
    }

    static SavedGameData Richer() {
        SavedGameData data;
        data.playerNickName = "Mira";
        data.mainCoinsCount = 20000;
        data.premiumCoinsCount = 45;
        data.carsIDs = {7};
        data.levelsA[0] = true;
        data.levelsA[1] = true;
        return data;
    }

    SavedGameData Cloud() {
        const auto slot = services.slots.find(SLOT);
        if (slot == services.slots.end()) {
            return {};
        }
        return SavedGameData::FromJson(slot->second.data).data.value_or(SavedGameData{});
    }

    velmora::Runtime runtime;
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    FakeGameServicesClient services;
    std::optional<velmora::ScopedService<velmora::GameServicesClient>> installed{std::in_place,
                                                                                 services};
    velmora::LogCapture log;
    velmora::testing::SyncWorld world{VELMORA_BUILT_CONTENT, VELMORA_TEST_LOCALISATION_DIR};
    std::vector<bool>& completions = world.completions;
};

TEST_F(GameServicesManagerTest, AFreshDeviceUploadsItsProgressAndTakesTheServicesName) {
    GameServicesManager& manager = MakeManager();
    SignIn(manager);
    EXPECT_TRUE(GameServicesManager::IsInitialized());
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_TRUE(GameServicesManager::hasCompletedTasks);
    const SavedGameData cloud = Cloud();
    EXPECT_EQ(cloud.mainCoinsCount, 7000);
    EXPECT_EQ(cloud.carsIDs, std::vector<std::int32_t>{3});
    EXPECT_EQ(cloud.playerNickName, "Driver 1");
    EXPECT_EQ(cloud.saveCounter, 1);
    EXPECT_EQ(services.slots[SLOT].game.description, CloudSync::SLOT_DESCRIPTION);
    EXPECT_EQ(store.GetString("USER_NICKNAME", std::string()), "Driver 1");
    for (const char* line :
         {"[GameServicesScreen] SigningIn", "[GameServicesScreen] FetchingGameData",
          "[GameServicesScreen] UploadingGameData", "[GameServicesScreen] Success",
          "GAMESERVICES: Saved game uploaded successfully."}) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
    // The overlay hides itself after its last message has been shown for a while.
    ASSERT_NE(manager.gameServicesScreen.get(), nullptr);
    EXPECT_TRUE(manager.gameServicesScreen->canvas->activeSelf());
    Seconds(GameServicesScreen::CLOSING_DELAY_SECONDS + 0.1);
    EXPECT_FALSE(manager.gameServicesScreen->canvas->activeSelf());
}

TEST_F(GameServicesManagerTest, TheOverlayClosesOverAPausedLevelAndStaysUpForANewMessage) {
    GameServicesManager& manager = MakeManager();
    SignIn(manager);
    ASSERT_NE(manager.gameServicesScreen.get(), nullptr);
    GameServicesScreen& overlay = *manager.gameServicesScreen;
    ASSERT_TRUE(overlay.canvas->activeSelf());
    velmora::Time::SetTimeScale(0.0F);
    // A message that comes during the pause before hiding keeps the overlay up, and its own
    // close hides it a whole pause later.
    Seconds(GameServicesScreen::CLOSING_DELAY_SECONDS / 2);
    overlay.SetMessage(GameServicesScreen::Message::UploadingGameData);
    Seconds(GameServicesScreen::CLOSING_DELAY_SECONDS);
    EXPECT_TRUE(overlay.canvas->activeSelf());
    overlay.Close();
    Seconds(GameServicesScreen::CLOSING_DELAY_SECONDS - 0.1);
    EXPECT_TRUE(overlay.canvas->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(overlay.canvas->activeSelf());
    velmora::Time::SetTimeScale(1.0F);
}

TEST_F(GameServicesManagerTest, ARicherCloudCopyIsMergedUploadedAndApplied) {
    PutInCloud(Richer());
    SignIn(MakeManager());
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(store.GetInt("MAIN_CASH_COUNT", 0), 20000);
    EXPECT_EQ(store.GetInt("PURCHASED_7", 0), 1) << "the cloud's car";
    EXPECT_EQ(store.GetInt("PURCHASED_3", 0), 1) << "this device's car";
    const SavedGameData cloud = Cloud();
    EXPECT_EQ(cloud.mainCoinsCount, 20000);
    EXPECT_EQ(cloud.carsIDs, (std::vector<std::int32_t>{3, 7}));
    EXPECT_TRUE(cloud.levelsA[1]);
    EXPECT_EQ(services.slots[SLOT].game.revision, 4);
    EXPECT_TRUE(log.Contains("[GameServicesScreen] ApplyingData"));
}

TEST_F(GameServicesManagerTest, AFailingStepIsAFailureThatWritesNothingOverTheCloudCopy) {
    struct Case {
        Step step;
        // The merged progress stays here when only the upload failed.
        int cashAfter;
    };
    for (const Case c : {Case{Step::Fetch, 7000}, Case{Step::Open, 7000}, Case{Step::Read, 7000},
                         Case{Step::Write, 20000}}) {
        SCOPED_TRACE(FakeGameServicesClient::InjectedError(c.step));
        store.SetInt("MAIN_CASH_COUNT", 7000);
        store.SetInt("PURCHASED_7", 0);
        completions.clear();
        log.Clear();
        services.failing = {c.step};
        PutInCloud(Richer());
        GameServicesManager& manager = MakeManager();
        SignIn(manager);
        EXPECT_EQ(completions, std::vector<bool>{false});
        EXPECT_FALSE(GameServicesManager::hasCompletedTasks);
        EXPECT_TRUE(log.Contains("[GameServicesScreen] Fail"));
        EXPECT_EQ(store.GetInt("MAIN_CASH_COUNT", 0), c.cashAfter);
        EXPECT_EQ(store.GetInt("PURCHASED_3", 0), 1);
        EXPECT_EQ(Cloud(), Richer());
        EXPECT_EQ(services.slots[SLOT].game.revision, 3);
        velmora::Object::Destroy(manager.gameObject());
        Seconds(FRAME);
    }
}

TEST_F(GameServicesManagerTest, ACloudCopyThatCannotBeDecodedIsKeptAndNothingIsApplied) {
    services.slots[SLOT].game = velmora::SavedGame::Named(SLOT);
    services.slots[SLOT].game.revision = 2;
    services.slots[SLOT].data = "{\"mainCoinsCount\": \"lots\"";
    SignIn(MakeManager());
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_EQ(services.writeCalls, 0);
    EXPECT_EQ(services.slots[SLOT].data, "{\"mainCoinsCount\": \"lots\"");
    EXPECT_EQ(store.GetInt("MAIN_CASH_COUNT", 0), 7000);
}

TEST_F(GameServicesManagerTest, ASlotThatMovedOnIsMergedAndWrittenOnItsNewRevision) {
    SignIn(MakeManager());
    ASSERT_EQ(services.slots[SLOT].game.revision, 1);
    // Another device signed in to the same account wrote meanwhile.
    SavedGameData other = Cloud();
    other.premiumCoinsCount = 300;
    other.carsIDs.push_back(7);
    PutInCloud(other, 2);
    store.SetInt("MAIN_CASH_COUNT", 5000);
    store.SetInt("PURCHASED_19", 1);
    GameServicesManager::UpdateSavedGame();
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
    const SavedGameData cloud = Cloud();
    EXPECT_EQ(cloud.premiumCoinsCount, 300) << "the other device's gold";
    EXPECT_EQ(cloud.mainCoinsCount, 7000) << "the better cash of both";
    EXPECT_EQ(cloud.carsIDs, (std::vector<std::int32_t>{19, 3, 7}));
    EXPECT_EQ(services.slots[SLOT].game.revision, 3);
    EXPECT_EQ(store.GetInt("VALUE_PREMIUM_CASH", 0), 300) << "merged here too";
    EXPECT_TRUE(log.Contains("GAMESERVICES: Resolving conflict."));
}

TEST_F(GameServicesManagerTest, UploadsGoOneAtATimeAndAChangeMeanwhileMakesOneMore) {
    SlowWrites slow(services);
    installed.reset();
    installed.emplace(slow);
    SignIn(MakeManager());
    ASSERT_EQ(slow.held.size(), 1U) << "the first upload of the fresh slot";
    store.SetInt("MAIN_CASH_COUNT", 8000);
    GameServicesManager::UpdateSavedGame();
    store.SetInt("MAIN_CASH_COUNT", 9000);
    GameServicesManager::UpdateSavedGame();
    EXPECT_EQ(services.writeCalls, 1) << "nothing sent while an upload is in flight";
    slow.AnswerOne();
    EXPECT_EQ(services.writeCalls, 2) << "one more upload for both changes";
    ASSERT_EQ(slow.held.size(), 1U);
    slow.AnswerOne();
    EXPECT_EQ(services.writeCalls, 2);
    EXPECT_EQ(Cloud().mainCoinsCount, 9000);
    EXPECT_EQ(completions, (std::vector<bool>{true, true}));
}

TEST_F(GameServicesManagerTest, AFailedUploadIsRetriedAfterAWaitThatGrows) {
    SignIn(MakeManager());
    services.failing = {Step::Write};
    store.SetInt("MAIN_CASH_COUNT", 12000);
    GameServicesManager::UpdateSavedGame();
    EXPECT_EQ(completions, (std::vector<bool>{true, false}));
    const int afterFirst = services.writeCalls;
    Seconds(CloudSync::RetryDelaySeconds(1) - 0.2);
    EXPECT_EQ(services.writeCalls, afterFirst);
    Seconds(0.3);
    EXPECT_EQ(services.writeCalls, afterFirst + 1) << "the first retry";
    EXPECT_GT(CloudSync::RetryDelaySeconds(2), CloudSync::RetryDelaySeconds(1));
    services.failing.clear();
    Seconds(CloudSync::RetryDelaySeconds(2) + 0.1);
    EXPECT_EQ(services.writeCalls, afterFirst + 2);
    EXPECT_EQ(completions.back(), true);
    EXPECT_EQ(Cloud().mainCoinsCount, 12000);
    Seconds(CloudSync::RetryDelaySeconds(3) + 0.1);
    EXPECT_EQ(services.writeCalls, afterFirst + 2) << "nothing owed any more";
    EXPECT_EQ(store.GetInt("MAIN_CASH_COUNT", 0), 12000);
}

TEST_F(GameServicesManagerTest, AFailedSignInShowsSignInFailAndUploadsWaitForTheNextSync) {
    services.signInSucceeds = false;
    SignIn(MakeManager());
    EXPECT_FALSE(GameServicesManager::IsInitialized());
    EXPECT_TRUE(log.Contains("[GameServicesScreen] SignInFail"));
    EXPECT_TRUE(log.Contains("GAMESERVICES: User failed to login."));
    EXPECT_TRUE(completions.empty());
    GameServicesManager::UpdateSavedGame();
    EXPECT_TRUE(
        log.Contains("GAMESERVICES: Cannot update saved game, Game Services is not initialized."));
    EXPECT_EQ(services.writeCalls, 0);
}

TEST_F(GameServicesManagerTest, StoppedSynchronisationIsAFailureWithoutAnyRequest) {
    GameServicesManager& manager = MakeManager();
    manager.stopDataSynchronization = true;
    SignIn(manager);
    EXPECT_TRUE(log.Contains("[GameServicesScreen] Fail"));
    EXPECT_TRUE(services.slots.empty());
}

TEST_F(GameServicesManagerTest, WhatWasSpentHereIsNotMergedBackFromThisDevicesOwnUpload) {
    GameServicesManager& first = MakeManager();
    SignIn(first);
    ASSERT_EQ(Cloud().mainCoinsCount, 7000);
    // Spent with no upload after it (a repaint), then the game starts again.
    store.SetInt("MAIN_CASH_COUNT", 2000);
    velmora::Object::Destroy(first.gameObject());
    Seconds(FRAME);
    SignIn(MakeManager());
    EXPECT_EQ(store.GetInt("MAIN_CASH_COUNT", 0), 2000);
    EXPECT_EQ(Cloud().mainCoinsCount, 2000);
    EXPECT_EQ(Cloud().saveCounter, 2);

    // Once another device has written, its copy is merged again.
    SavedGameData other = Cloud();
    other.mainCoinsCount = 4000;
    PutInCloud(other, services.slots[SLOT].game.revision + 1);
    GameServicesManager::Instance()->Initialize();
    Seconds(GameServicesManager::SIGN_IN_WAIT_SECONDS + 0.1);
    EXPECT_EQ(store.GetInt("MAIN_CASH_COUNT", 0), 4000);
}

}  // namespace
