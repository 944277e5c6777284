// The game's rooms client against a real rooms server on loopback: rooms fill and refuse with
// their codes, join random finds an open room, a region change reconnects once, late joiners read
// every property, the master moves, objects go with their owner, calls reach every player once,
// a paused queue loses nothing, and a stopped server is a ServerDisconnect with its reason.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/MultiplayerTestClients.h"

namespace {

using namespace velmora;
using velmora::testing::MultiplayerTestClients;
using velmora::testing::TEST_CAR;
using velmora::testing::TestClient;

bool Lists(const TestClient& client, const std::string& room) {
    for (const auto& list : client.heard->roomLists) {
        for (const RoomInfo& info : list) {
            if (info.name == room && !info.removedFromList) {
                return true;
            }
        }
    }
    return false;
}

int Master(TestClient& client) {
    const auto room = client->currentRoom();
    return room ? room->masterClientActor : 0;
}

TEST(EnetMultiplayerServiceTest, EightClientsFillARoomAndTheNinthIsRefusedAsFull) {
    MultiplayerTestClients clients;
    std::vector<TestClient*> players;
    for (int i = 0; i < 8; ++i) {
        players.push_back(&clients.InRoom("Harbour", "P" + std::to_string(i)));
    }
    ASSERT_TRUE(clients.Pump([&] {
        return std::all_of(players.begin(), players.end(), [](TestClient* player) {
            return (*player)->currentRoom()->players.size() == 8;
        });
    }));
    TestClient& ninth = clients.Connected("P8");
    EXPECT_TRUE(ninth->JoinRoom("Harbour"));
    ASSERT_TRUE(clients.Pump([&] { return !ninth.heard->joinFailures.empty(); }));
    EXPECT_EQ(ninth.heard->joinFailures.front().first, MultiplayerReturnCode::RoomFull);
    EXPECT_EQ(ninth.heard->joinFailures.front().second, "room full");
    EXPECT_EQ(ninth->state(), MultiplayerClientState::ConnectedToMaster);
    EXPECT_FALSE(ninth->currentRoom());
    // Every player sees every other once, with its nickname, and one of them is the local one.
    const auto room = (*players[3])->currentRoom();
    EXPECT_EQ(std::count_if(room->players.begin(), room->players.end(),
                            [](const NetworkPlayer& p) { return p.isLocal; }),
              1);
    EXPECT_EQ(room->players[3].nickname, "P3");
    EXPECT_TRUE(room->players[0].isMasterClient);
}

TEST(EnetMultiplayerServiceTest, JoinRandomPicksAnOpenRoomAndFailsWithItsCodeWhenNoneIs) {
    MultiplayerTestClients clients;
    TestClient& closedOwner = clients.Connected("Closed");
    RoomOptions closed;
    closed.isOpen = false;
    closedOwner->CreateRoom("Closed", closed);
    TestClient& seeker = clients.Connected("Seeker");
    ASSERT_TRUE(clients.Pump([&] { return closedOwner->InRoom(); }));
    seeker->JoinRandomRoom();
    ASSERT_TRUE(clients.Pump([&] { return !seeker.heard->randomFailures.empty(); }));
    EXPECT_EQ(seeker.heard->randomFailures.front().first, MultiplayerReturnCode::NoOpenRoom);

    clients.InRoom("Open", "Opener");
    seeker->JoinRandomRoom();
    ASSERT_TRUE(clients.Pump([&] { return seeker->InRoom(); }));
    EXPECT_EQ(seeker->currentRoom()->name, "Open");
    EXPECT_EQ(seeker->currentRoom()->players.size(), 2u);
}

TEST(EnetMultiplayerServiceTest, ADuplicateRoomNameFailsWithItsCode) {
    MultiplayerTestClients clients;
    clients.InRoom("Same", "First");
    TestClient& second = clients.Connected("Second");
    second->CreateRoom("Same", RoomOptions{});
    ASSERT_TRUE(clients.Pump([&] { return !second.heard->createFailures.empty(); }));
    EXPECT_EQ(second.heard->createFailures.front().first, MultiplayerReturnCode::RoomNameTaken);
    EXPECT_EQ(second->state(), MultiplayerClientState::ConnectedToMaster);
    EXPECT_TRUE(second->JoinRoom("Same"));
    ASSERT_TRUE(clients.Pump([&] { return second->InRoom(); }));
}

TEST(EnetMultiplayerServiceTest, ARegionChangeDisconnectsOnceAndListsTheNewRegionsRooms) {
    MultiplayerTestClients clients;
    clients.InRoom("Europe", "Eu");
    clients.Connected("Us", "us")->CreateRoom("America", RoomOptions{});
    TestClient& traveller = clients.Connected("Traveller");
    traveller->JoinLobby();
    ASSERT_TRUE(clients.Pump([&] { return Lists(traveller, "Europe"); }));
    EXPECT_EQ(traveller->CloudRegion(), "eu");

    traveller->Disconnect();
    EXPECT_FALSE(traveller->ConnectUsingSettings());
    ASSERT_TRUE(clients.Pump([&] { return !traveller.heard->disconnects.empty(); }));
    traveller->settings().fixedRegion = "us";
    traveller.heard->roomLists.clear();
    ASSERT_TRUE(traveller->ConnectUsingSettings());
    ASSERT_TRUE(clients.Pump([&] { return traveller->IsConnectedAndReady(); }));
    traveller->JoinLobby();
    ASSERT_TRUE(clients.Pump([&] { return Lists(traveller, "America"); }));
    clients.PumpRounds(20);
    EXPECT_FALSE(Lists(traveller, "Europe"));
    EXPECT_EQ(traveller->CloudRegion(), "us");
    EXPECT_EQ(traveller.heard->disconnects, std::vector{DisconnectCause::ClientRequest});
}

TEST(EnetMultiplayerServiceTest, ALateJoinerReadsEveryPropertySetBeforeItCame) {
    MultiplayerTestClients clients;
    TestClient& first = clients.InRoom("Props", "First");
    TestClient& second = clients.InRoom("Props", "Second");
    first->SetLocalPlayerProperties({{"cr_mat", std::int32_t{7}}, {"cr_clr_r", 0.25f}});
    second->SetLocalPlayerProperties({{"title", std::string("Rally")}, {"ready", true}});
    first->SetLocalPlayerProperties({{"cr_mat", std::int32_t{9}}});
    ASSERT_TRUE(clients.Pump([&] { return first.heard->Count("property 2 ready") == 1; }));
    TestClient& late = clients.InRoom("Props", "Late");
    const auto room = late->currentRoom();
    ASSERT_EQ(room->players.size(), 3u);
    const NetworkProperties expectedFirst{{"cr_mat", std::int32_t{9}}, {"cr_clr_r", 0.25f}};
    const NetworkProperties expectedSecond{{"ready", true}, {"title", std::string("Rally")}};
    EXPECT_EQ(room->players[0].customProperties, expectedFirst);
    EXPECT_EQ(room->players[1].customProperties, expectedSecond);
    EXPECT_EQ(room->players[1].nickname, "Second");
}

TEST(EnetMultiplayerServiceTest, TheMasterLeavesAndTheEarliestOtherBecomesMaster) {
    MultiplayerTestClients clients;
    TestClient& master = clients.InRoom("Masters", "A");
    TestClient& second = clients.InRoom("Masters", "B");
    TestClient& third = clients.InRoom("Masters", "C");
    ASSERT_TRUE(clients.Pump([&] { return master->currentRoom()->players.size() == 3; }));
    EXPECT_EQ(Master(second), 1);
    master->LeaveRoom();
    ASSERT_TRUE(clients.Pump([&] {
        return !second.heard->masters.empty() && !third.heard->masters.empty() && !master->InRoom();
    }));
    clients.PumpRounds(20);
    EXPECT_EQ(second.heard->masters, std::vector{2});
    EXPECT_EQ(third.heard->masters, std::vector{2});
    EXPECT_EQ(Master(third), 2);
    EXPECT_TRUE(second->currentRoom()->players[0].isMasterClient);
    EXPECT_EQ(master.heard->Count("left room"), 1u);
    EXPECT_EQ(master->state(), MultiplayerClientState::ConnectedToMaster);
}

TEST(EnetMultiplayerServiceTest, AnActorsObjectsVanishForTheOthersWhenItLeaves) {
    MultiplayerTestClients clients;
    TestClient& leaver = clients.InRoom("Objects", "Leaver");
    TestClient& stayer = clients.InRoom("Objects", "Stayer");
    const auto a = leaver->Instantiate(TEST_CAR, {1, 0, 2}, {}, 0);
    const auto b = leaver->Instantiate(TEST_CAR, {3, 0, 4}, {}, 1);
    const auto c = stayer->Instantiate(TEST_CAR, {5, 0, 6}, {}, 0);
    ASSERT_TRUE(a && b && c);
    // The view ids come from each actor's own range, named without a round trip.
    EXPECT_EQ(*a, 1001);
    EXPECT_EQ(*b, 1002);
    EXPECT_EQ(*c, 2001);
    TestClient& watcher = clients.InRoom("Objects", "Watcher");
    ASSERT_TRUE(clients.Pump([&] { return watcher->objects().size() == 3; }));
    EXPECT_EQ(watcher->objects()[1].position, (Vector3{3, 0, 4}));
    EXPECT_FALSE(watcher->objects()[1].isMine);
    leaver->Disconnect();
    ASSERT_TRUE(clients.Pump(
        [&] { return watcher->objects().size() == 1 && stayer->objects().size() == 1; }));
    EXPECT_EQ(watcher->objects().front().viewId, *c);
    EXPECT_EQ(stayer.heard->destroyed, (std::vector{*a, *b}));
    EXPECT_EQ(watcher.heard->Count("left 1"), 1u);
    // The leaver's own objects were raised once each, when made; the server's echo was not.
    EXPECT_EQ(leaver.heard->Count("instantiated 1001"), 1u);
    EXPECT_EQ(leaver.heard->Count("instantiated 1002"), 1u);
    EXPECT_EQ(leaver.heard->Count("instantiated 2001"), 1u);
}

TEST(EnetMultiplayerServiceTest, ARemoteCallReachesEveryPlayerOnceTheSenderAtOnce) {
    MultiplayerTestClients clients;
    TestClient& caller = clients.InRoom("Calls", "Caller");
    TestClient& second = clients.InRoom("Calls", "Second");
    TestClient& third = clients.InRoom("Calls", "Third");
    const auto view = caller->Instantiate(TEST_CAR, {}, {}, 0);
    ASSERT_TRUE(clients.Pump([&] { return third->objects().size() == 1; }));
    ASSERT_TRUE(caller->RemoteCallToAll(*view, "Horn", {std::int32_t{3}, std::string("beep")}));
    EXPECT_EQ(caller.heard->Count("call Horn"), 1u);
    ASSERT_TRUE(clients.Pump([&] {
        return second.heard->Count("call Horn") == 1 && third.heard->Count("call Horn") == 1;
    }));
    clients.PumpRounds(20);
    for (TestClient* player : {&caller, &second, &third}) {
        EXPECT_EQ(player->heard->Count("call Horn"), 1u);
        const RemoteCall& call = player->heard->calls.back();
        EXPECT_EQ(call.arguments,
                  (std::vector<NetworkValue>{std::int32_t{3}, std::string("beep")}));
        EXPECT_EQ(call.info.senderActor, 1);
        EXPECT_EQ(call.info.senderNickname, "Caller");
        EXPECT_EQ(call.info.viewIsMine, player == &caller);
    }
    // Only an owner calls through a view.
    EXPECT_FALSE(second->RemoteCallToAll(*view, "Horn", {}));
}

TEST(EnetMultiplayerServiceTest, CarStatesReachTheOthersNewestLastAndNeverTheSender) {
    MultiplayerTestClients clients;
    TestClient& driver = clients.InRoom("Cars", "Driver");
    TestClient& watcher = clients.InRoom("Cars", "Watcher");
    const auto view = driver->Instantiate(TEST_CAR, {}, {}, 0);
    ASSERT_TRUE(clients.Pump([&] { return watcher->objects().size() == 1; }));
    std::vector<std::uint32_t> seen;
    std::vector<std::uint32_t> echoed;
    auto watching =
        watcher->OnCarState.Subscribe([&](const CarState& state, const NetworkMessageInfo& info) {
            seen.push_back(state.sequence);
            EXPECT_EQ(info.senderActor, 1);
            EXPECT_EQ(info.viewId, *view);
            EXPECT_FLOAT_EQ(state.position.x, 0.5f * static_cast<float>(state.sequence));
        });
    auto echoing =
        driver->OnCarState.Subscribe([&](const CarState& state, const NetworkMessageInfo&) {
            echoed.push_back(state.sequence);
        });
    for (std::uint32_t sequence = 1; sequence <= 3; ++sequence) {
        CarState state;
        state.viewId = *view;
        state.sequence = sequence;
        state.position = {0.5f * static_cast<float>(sequence), 0, 0};
        ASSERT_TRUE(driver->SendCarState(state));
        clients.PumpRounds(1);
    }
    ASSERT_TRUE(clients.Pump([&] { return !seen.empty() && seen.back() == 3; }));
    clients.PumpRounds(20);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_TRUE(echoed.empty());
    // Only an owner sends its car's state.
    CarState foreign;
    foreign.viewId = *view;
    EXPECT_FALSE(watcher->SendCarState(foreign));
}

TEST(EnetMultiplayerServiceTest, APausedQueueLosesNothingAndKeepsTheOrder) {
    MultiplayerTestClients clients;
    TestClient& sender = clients.InRoom("Queue", "Sender");
    TestClient& loader = clients.InRoom("Queue", "Loader");
    ASSERT_TRUE(clients.Pump([&] { return sender->currentRoom()->players.size() == 2; }));
    loader->SetMessageQueueRunning(false);
    loader.heard->lines.clear();
    const auto view = sender->Instantiate(TEST_CAR, {}, {}, 0);
    sender->SetLocalPlayerProperties({{"cr_mat", std::int32_t{1}}});
    sender->RemoteCallToAll(*view, "First", {});
    clients.InRoom("Queue", "Third");
    sender->RemoteCallToAll(*view, "Second", {});
    sender->Destroy(*view);
    // Everything has come and waits: nothing of it is raised, however long the queue is paused.
    ASSERT_TRUE(clients.Pump([&] { return loader->heldMessages() == 6; }));
    clients.PumpRounds(20);
    EXPECT_EQ(loader->heldMessages(), 6u);
    EXPECT_TRUE(loader.heard->lines.empty());
    EXPECT_EQ(loader->currentRoom()->players.size(), 2u);
    loader->SetMessageQueueRunning(true);
    loader->Service();
    EXPECT_EQ(loader.heard->lines,
              (std::vector<std::string>{"instantiated 1001", "property 1 cr_mat", "call First",
                                        "entered 3", "call Second", "destroyed 1001"}));
    EXPECT_EQ(loader->currentRoom()->players.size(), 3u);
}

TEST(EnetMultiplayerServiceTest, AStoppedServerIsAServerDisconnectWithItsReason) {
    MultiplayerTestClients clients;
    TestClient& inRoom = clients.InRoom("Stop", "Player");
    TestClient& inLobby = clients.Connected("Browser");
    inLobby->JoinLobby();
    ASSERT_TRUE(clients.Pump([&] { return inLobby->InLobby(); }));
    clients.world().server().Stop();
    ASSERT_TRUE(clients.Pump(
        [&] { return !inRoom.heard->disconnects.empty() && !inLobby.heard->disconnects.empty(); }));
    for (TestClient* client : {&inRoom, &inLobby}) {
        EXPECT_EQ(client->heard->disconnects, std::vector{DisconnectCause::ServerDisconnect});
        EXPECT_EQ((*client)->lastDisconnectReason(), "the server is stopping");
        EXPECT_EQ((*client)->state(), MultiplayerClientState::Disconnected);
        EXPECT_FALSE((*client)->currentRoom());
        EXPECT_EQ((*client)->CloudRegion(), "");
    }
}

TEST(EnetMultiplayerServiceTest, AnObjectTheServerRefusesIsTakenBack) {
    MultiplayerTestClients clients;
    TestClient& owner = clients.InRoom("Refused", "Owner");
    TestClient& other = clients.InRoom("Refused", "Other");
    const auto refused = owner->Instantiate("Vehicles/NotOnTheList", {}, {}, 0);
    const auto kept = owner->Instantiate(TEST_CAR, {}, {}, 0);
    ASSERT_TRUE(refused && kept);
    EXPECT_EQ(owner.heard->instantiated, (std::vector{*refused, *kept}));
    ASSERT_TRUE(clients.Pump(
        [&] { return owner.heard->destroyed.size() == 1 && other->objects().size() == 1; }));
    EXPECT_EQ(owner.heard->destroyed, std::vector{*refused});
    EXPECT_EQ(owner->objects().size(), 1u);
    EXPECT_EQ(other->objects().front().viewId, *kept);
}

}  // namespace
