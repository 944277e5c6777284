// The manager's connection rules against the fake rooms service: the stored region and its
// readable name, connecting only when not ready, the reconnect of a region change that hides its
// own disconnect, the single-listener slots, and the one manager a scene keeps.
#include "multiplayer/MultiplayerManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/FakeMultiplayerService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace velmora {
namespace {

class MultiplayerManagerTest : public ::testing::Test {
protected:
    MultiplayerManager& MakeManager() {
        return GameObject::Create("Multiplayer Manager").AddComponent<MultiplayerManager>();
    }
    // One frame: what the service heard is raised, then the frame runs.
    void Frame() {
        service.Service();
        runtime.Tick(1.0 / 60.0);
    }
    // The requests made since `from`.
    std::vector<std::string> RequestsSince(std::size_t from) const {
        return {service.requests().begin() + static_cast<std::ptrdiff_t>(from),
                service.requests().end()};
    }

    MemoryPreferenceStore store;
    ScopedPreferenceStore storeScope{store};
    FakeRoomsNetwork network;
    FakeMultiplayerService service{network};
    ScopedService<MultiplayerService> installed{service};
    LogCapture log;
    Runtime runtime;
};

TEST(MultiplayerRegionTest, EveryCodeHasItsReadableNameAndAnythingElseIsAnError) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"eu", "Europe"},        {"ru", "Russia"},       {"asia", "Asia"},
        {"us", "USA, East"},     {"kr", "Korea"},        {"in", "India"},
        {"jp", "Japan"},         {"au", "Australia"},    {"cae", "Canada, East"},
        {"rue", "Russia, East"}, {"za", "South Africa"}, {"sa", "South America"},
        {"usw", "USA, West"},    {"EU", "(Error!)"},     {"", "(Error!)"},
        {"eu ", "(Error!)"},     {"europe", "(Error!)"}};
    for (const auto& [code, readable] : cases) {
        EXPECT_EQ(MultiplayerManager::ConvertFromRegionCodeToReadable(code), readable) << code;
    }
    ASSERT_EQ(MultiplayerManager::regionCodes.size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(
            MultiplayerManager::ConvertFromRegionCodeToReadable(MultiplayerManager::regionCodes[i]),
            cases[i].second)
            << "display order at " << i;
    }
}

TEST_F(MultiplayerManagerTest, FirstRunConnectsToEuropeWithVersionTwoAndTheStoredRegionAfter) {
    EXPECT_EQ(MultiplayerManager::GetRegion(), "eu");
    MultiplayerManager& manager = MakeManager();
    manager.ConnectToMasterServer();
    EXPECT_EQ(service.settings().fixedRegion, "eu");
    EXPECT_EQ(service.settings().appId.size(), 36u);
    Frame();
    EXPECT_EQ(service.CloudRegion(), "eu");

    // A code read from the store goes to the service as it is, even one it does not know.
    service.Disconnect();
    Frame();
    MultiplayerManager::SetRegion("xx");
    EXPECT_EQ(store.GetString("USER_SELECTED_REGION", std::nullopt), "xx");
    manager.ConnectToMasterServer();
    EXPECT_EQ(service.requests().back(), "ConnectUsingSettings xx");
}

TEST_F(MultiplayerManagerTest, ConnectingWhileConnectedAndReadyDoesNothing) {
    MultiplayerManager& manager = MakeManager();
    manager.ConnectToMasterServer();
    Frame();
    ASSERT_TRUE(service.IsConnectedAndReady());
    MultiplayerManager::SetRegion("jp");
    const std::size_t before = service.requests().size();
    manager.ConnectToMasterServer();
    Frame();
    EXPECT_TRUE(RequestsSince(before).empty());
    EXPECT_EQ(service.CloudRegion(), "eu");
}

TEST_F(MultiplayerManagerTest, ARegionChangeWhileConnectedReconnectsWithoutRaisingDisconnected) {
    MultiplayerManager& manager = MakeManager();
    int disconnects = 0;
    int connects = 0;
    manager.onDisconnected = [&] { ++disconnects; };
    manager.onConnectedToMasterEvent = [&] { ++connects; };
    manager.ConnectToMasterServer();
    Frame();
    ASSERT_EQ(connects, 1);

    MultiplayerManager::SetRegion("us");
    const std::size_t before = service.requests().size();
    manager.ReconnectToMasterServer();
    EXPECT_TRUE(manager.pendingReconnect);
    Frame();
    Frame();
    EXPECT_EQ(RequestsSince(before), (std::vector<std::string>{"Disconnect", "SetGameVersion 2",
                                                               "ConnectUsingSettings us"}));
    EXPECT_FALSE(manager.pendingReconnect);
    EXPECT_EQ(disconnects, 0);
    EXPECT_EQ(connects, 2);
    EXPECT_EQ(service.CloudRegion(), "us");

    // A disconnect nobody asked for is raised.
    service.DropConnection(DisconnectCause::Timeout);
    Frame();
    EXPECT_EQ(disconnects, 1);
}

TEST_F(MultiplayerManagerTest, ARegionChangeWhileNotConnectedConnectsDirectly) {
    MultiplayerManager& manager = MakeManager();
    MultiplayerManager::SetRegion("sa");
    manager.ReconnectToMasterServer();
    EXPECT_FALSE(manager.pendingReconnect);
    Frame();
    EXPECT_EQ(service.requests(),
              (std::vector<std::string>{"SetGameVersion 2", "ConnectUsingSettings sa"}));
    EXPECT_EQ(service.CloudRegion(), "sa");
}

TEST_F(MultiplayerManagerTest, ASlotHoldsOneListenerAndForwardsTheFailureItWasGiven) {
    MultiplayerManager& manager = MakeManager();
    manager.ConnectToMasterServer();
    Frame();
    std::vector<std::string> heard;
    manager.onJoinRoomFailedEvent = [&](std::int16_t, const std::string&) {
        heard.push_back("replaced");
    };
    manager.onJoinRoomFailedEvent = [&](std::int16_t code, const std::string& message) {
        heard.push_back(std::to_string(code) + " " + message);
    };
    service.FailNext(FakeMultiplayerService::Request::JoinRoom, MultiplayerReturnCode::RoomFull,
                     "the room is full");
    service.JoinRoom("Main");
    Frame();
    EXPECT_EQ(heard, std::vector<std::string>{"1 the room is full"});

    // An empty slot drops what it would have raised.
    manager.onJoinRandomFailedEvent = {};
    service.JoinRandomRoom();
    Frame();
    EXPECT_FALSE(service.InRoom());
}

TEST_F(MultiplayerManagerTest, ASecondManagerRemovesItselfAndTheFirstKeepsItsSlots) {
    MultiplayerManager& first = MakeManager();
    int joined = 0;
    first.onJoinedLobbyEvent = [&] { ++joined; };
    GameObject& secondObject = GameObject::Create("Second Manager");
    secondObject.AddComponent<MultiplayerManager>();
    const Ref<GameObject> second(secondObject);
    Frame();
    EXPECT_FALSE(second) << "the second manager's object is destroyed";
    EXPECT_EQ(MultiplayerManager::Instance(), &first);
    ASSERT_TRUE(first.onJoinedLobbyEvent);

    first.ConnectToMasterServer();
    Frame();
    first.JoinLobby();
    Frame();
    EXPECT_EQ(joined, 1);
}

TEST_F(MultiplayerManagerTest, StartingWhileInARoomLeavesItAndTheLobbyIsJoinedOnceItIsLeft) {
    service.SetGameVersion("2");
    service.ConnectUsingSettings();
    service.Service();
    service.CreateRoom("Main", {});
    service.Service();
    ASSERT_TRUE(service.InRoom());

    MultiplayerManager& manager = MakeManager();
    EXPECT_EQ(service.requests().back(), "LeaveRoom");
    manager.JoinLobby();
    Frame();
    Frame();
    EXPECT_TRUE(service.InLobby());
}

TEST(MultiplayerManagerWithoutServiceTest, ConnectingWithoutAServiceIsLoggedAndHarmless) {
    LogCapture log;
    Runtime runtime;
    auto& manager = GameObject::Create("Multiplayer Manager").AddComponent<MultiplayerManager>();
    manager.ConnectToMasterServer();
    manager.ReconnectToMasterServer();
    manager.JoinLobby();
    manager.LeaveRoom();
    EXPECT_GE(
        log.Count(LogLevel::Warning,
                  "MultiplayerManager | ConnectToMasterServer | no rooms service in this run"),
        1u);
}

}  // namespace
}  // namespace velmora
