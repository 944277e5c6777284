// The cloud synchronisation end to end in one process: GameServicesManager with the HTTP client
// against a game-services server on loopback, each "device" its own preference store. A fresh
// device uploads its progress; a second device that joins the account with the first's recovery
// code merges both, and the first then finds the merge too; a write that another device overtook
// comes back as a conflict that is merged, so neither side loses anything. In lockstep every
// answer lands in the frame after it was asked for, so the runs are the same every time.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>  // std::exchange
#include <vector>

#include <gtest/gtest.h>

#include "gameservices/RequestParsing.h"  // server::DecodeBase64
#include "garage/AllVehicles.h"
#include "persistence/GameServicesManager.h"
#include "persistence/SavedGameData.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/HttpGameServicesClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "server/ServerTestSupport.h"
#include "services/AnalyticsManager.h"
#include "unit/persistence/GameServicesTestSupport.h"

namespace {

using velmora::HttpGameServicesClient;
using velmora::testing::Reply;

constexpr double FRAME = 1.0 / 60.0;
constexpr const char* SLOT = "/v1/slots/Velmora_Main";

struct Device {
    velmora::MemoryPreferenceStore store;
    // Joins the account of this code at its next sign-in.
    std::optional<std::string> recoveryCode;

    std::string token() {
        return store.GetString(HttpGameServicesClient::TOKEN_KEY, std::string()).value_or("");
    }
};

class CloudSyncHttpTest : public velmora::testing::ServerFixture {
protected:
    template <typename Done>
    void RunUntil(Done done, double limitSeconds = 10.0) {
        for (int frames = 0; !done() && frames * FRAME < limitSeconds; ++frames) {
            runtime.Tick(FRAME);
        }
    }

    // One visit of the main scene on `device`: its store and a client of its own installed, a
    // manager signed in and synchronised (and the account's recovery code kept), then `meanwhile`
    // with the client, before the device goes away.
    void Visit(Device& device,
               const std::function<void(HttpGameServicesClient&)>& meanwhile = nullptr) {
        velmora::ScopedPreferenceStore current{device.store};
        velmora::HttpGameServicesSettings settings;
        settings.serverUrl = server().url();
        settings.lockstep = true;
        settings.recoveryCode = std::exchange(device.recoveryCode, std::nullopt);
        HttpGameServicesClient client(settings);
        velmora::ScopedService<velmora::GameServicesClient> installed{client};
        velmora::GameObject& object = velmora::GameObject::Create("Game Services Manager");
        object.AddComponent<GameServicesManager>().Initialize();
        const std::size_t before = completions.size();
        RunUntil([&] {
            return completions.size() > before && !GameServicesManager::RecoveryCode().empty();
        });
        ASSERT_EQ(completions.size(), before + 1);
        EXPECT_TRUE(completions.back()) << "the synchronisation";
        if (meanwhile) {
            meanwhile(client);
        }
        velmora::Object::Destroy(object);
        runtime.Tick(FRAME);
    }

    // The slot's content as the server holds it now.
    SavedGameData Cloud(Device& device) {
        const Reply read = client().Send("GET", SLOT, device.token());
        EXPECT_EQ(read.status, 200) << read.text;
        const auto data = velmora::server::DecodeBase64(read.body.value("data", ""));
        return SavedGameData::FromJson(data.value_or("")).data.value_or(SavedGameData{});
    }

    velmora::Runtime runtime;
    velmora::testing::SyncWorld world{VELMORA_BUILT_CONTENT, VELMORA_TEST_LOCALISATION_DIR};
    std::vector<bool>& completions = world.completions;
};

TEST_F(CloudSyncHttpTest, AFreshDeviceUploadsAndASecondDeviceMergesWithIt) {
    Device first;
    first.store.SetInt("MAIN_CASH_COUNT", 7500);
    first.store.SetInt("PURCHASED_3", 1);
    first.store.SetInt("LEVEL_TYPE_0_LEVEL_1", 1);
    Visit(first);
    SavedGameData cloud = Cloud(first);
    EXPECT_EQ(cloud.mainCoinsCount, 7500);
    EXPECT_EQ(cloud.carsIDs, std::vector<std::int32_t>{3});
    EXPECT_TRUE(cloud.levelsA[1]);
    EXPECT_EQ(cloud.saveCounter, 1);
    // The history knows how far this upload came.
    const Reply history = client().Send("GET", std::string(SLOT) + "/history", first.token());
    ASSERT_EQ(history.status, 200) << history.text;
    ASSERT_EQ(history.body["revisions"].size(), 1U);
    EXPECT_EQ(history.body["revisions"][0]["progress"], cloud.Progress());
    EXPECT_GT(cloud.Progress(), 0);

    Device second;
    second.store.SetInt("VALUE_PREMIUM_CASH", 500);
    second.store.SetInt("PURCHASED_7", 1);
    const std::string code =
        first.store.GetString(GameServicesManager::RECOVERY_CODE_KEY, std::string()).value_or("");
    ASSERT_FALSE(code.empty());
    second.recoveryCode = code;
    Visit(second);
    for (Device* device : {&first, &second}) {
        EXPECT_EQ(client().Send("GET", "/v1/player", device->token()).body["playerId"], "1");
    }
    EXPECT_EQ(second.store.GetInt("MAIN_CASH_COUNT", 0), 7500);
    EXPECT_EQ(second.store.GetInt("VALUE_PREMIUM_CASH", 0), 500);
    EXPECT_EQ(second.store.GetInt("PURCHASED_3", 0), 1);
    EXPECT_EQ(second.store.GetInt("PURCHASED_7", 0), 1);
    EXPECT_EQ(second.store.GetInt("LEVEL_TYPE_0_LEVEL_1", 0), 1);

    // The first device finds the merge, and learns that its code was used.
    std::optional<bool> usable;
    Visit(first, [&](HttpGameServicesClient& services) {
        services.IsRecoveryCodeUsable(code, [&](bool answer, std::string error) {
            EXPECT_EQ(error, "");
            usable = answer;
        });
        RunUntil([&] { return usable.has_value(); });
    });
    EXPECT_EQ(usable, false);
    EXPECT_EQ(first.store.GetInt("VALUE_PREMIUM_CASH", 0), 500);
    EXPECT_EQ(first.store.GetInt("PURCHASED_7", 0), 1);
    cloud = Cloud(first);
    EXPECT_EQ(cloud.carsIDs, (std::vector<std::int32_t>{3, 7}));
    EXPECT_EQ(cloud.premiumCoinsCount, 500);
    EXPECT_EQ(completions, (std::vector<bool>{true, true, true}));
}

TEST_F(CloudSyncHttpTest, AnUploadThatAnotherDeviceOvertookIsMergedAndLosesNothing) {
    Device first;
    first.store.SetInt("MAIN_CASH_COUNT", 7500);
    first.store.SetInt("PURCHASED_3", 1);
    Visit(first, [&](HttpGameServicesClient&) {
        // Another device of the account writes meanwhile, on the revision this one knows.
        SavedGameData other = Cloud(first);
        other.mainCoinsCount = 30000;
        other.carsIDs.push_back(19);
        other.saveCounter += 1;
        const Reply overtaking = client().Write(first.token(), "Velmora_Main", 1, other.ToJson());
        ASSERT_EQ(overtaking.status, 200) << overtaking.text;

        // A level won here: its upload is based on revision 1, and the slot is at 2.
        first.store.SetInt("LEVEL_TYPE_1_LEVEL_4", 1);
        const std::size_t before = completions.size();
        GameServicesManager::UpdateSavedGame();
        RunUntil([&] { return completions.size() > before; });
        ASSERT_EQ(completions.size(), before + 1);
        EXPECT_TRUE(completions.back()) << "the upload";
    });

    const SavedGameData cloud = Cloud(first);
    EXPECT_EQ(cloud.mainCoinsCount, 30000) << "the other device's cash";
    EXPECT_EQ(cloud.carsIDs, (std::vector<std::int32_t>{3, 19}));
    EXPECT_TRUE(cloud.levelsB[4]) << "this device's level";
    EXPECT_EQ(client().Send("GET", SLOT, first.token()).body["slot"]["revision"], 3);
    EXPECT_EQ(first.store.GetInt("MAIN_CASH_COUNT", 0), 30000);
    EXPECT_EQ(first.store.GetInt("PURCHASED_19", 0), 1);
    EXPECT_EQ(first.store.GetInt("LEVEL_TYPE_1_LEVEL_4", 0), 1);
}

}  // namespace
