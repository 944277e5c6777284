// The fake rooms service answers as the server does, so that tests of the game built on it mean
// something: rooms fill, a paused queue holds and keeps order, a leaving master hands over and
// takes its objects along, calls reach everyone once.
#include "platform/net/FakeMultiplayerService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

class FakeRoomsTest : public ::testing::Test {
protected:
    FakeMultiplayerService& AddClient(const std::string& nickname) {
        clients_.push_back(std::make_unique<FakeMultiplayerService>(network_));
        FakeMultiplayerService& client = *clients_.back();
        client.SetGameVersion("2");
        client.SetNickname(nickname);
        client.ConnectUsingSettings();
        client.Service();
        return client;
    }
    struct Two {
        FakeMultiplayerService& host;
        FakeMultiplayerService& guest;
        int hostCar;
    };
    // A room with two players; the host's car is in it.
    Two RoomOfTwo() {
        FakeMultiplayerService& host = AddClient("host");
        host.CreateRoom("Main", {});
        FakeMultiplayerService& guest = AddClient("guest");
        guest.JoinRoom("Main");
        ServiceAll();
        const int view = *host.Instantiate("Vehicles/Coupe", {}, Quaternion::Identity, 0);
        ServiceAll();
        return {host, guest, view};
    }
    void ServiceAll() {
        for (auto& client : clients_) {
            client->Service();
        }
    }

    FakeRoomsNetwork network_;
    std::vector<std::unique_ptr<FakeMultiplayerService>> clients_;
};

TEST_F(FakeRoomsTest, a_full_room_refuses_the_next_player_and_the_lobby_lists_it_full) {
    FakeMultiplayerService& host = AddClient("host");
    ASSERT_TRUE(host.CreateRoom("Main", RoomOptions{.maxPlayers = 2}));
    FakeMultiplayerService& second = AddClient("second");
    ASSERT_TRUE(second.JoinRoom("Main"));
    FakeMultiplayerService& third = AddClient("third");
    std::vector<std::int16_t> refusals;
    auto listener = third.OnJoinRoomFailed.Subscribe(
        [&](std::int16_t code, const std::string&) { refusals.push_back(code); });
    ASSERT_TRUE(third.JoinRoom("Main"));
    ServiceAll();

    EXPECT_TRUE(host.InRoom());
    EXPECT_TRUE(second.InRoom());
    EXPECT_FALSE(third.InRoom());
    EXPECT_EQ(refusals, std::vector<std::int16_t>{MultiplayerReturnCode::RoomFull});
    ASSERT_EQ(network_.Rooms("eu").size(), 1u);
    EXPECT_EQ(network_.Rooms("eu")[0].playerCount, 2);
    EXPECT_EQ(host.currentRoom()->players.size(), 2u);
}

TEST_F(FakeRoomsTest, a_paused_queue_holds_room_messages_in_order_but_not_its_own_answers) {
    FakeMultiplayerService& host = AddClient("host");
    host.CreateRoom("Main", {});
    host.Service();
    const int view = *host.Instantiate("Vehicles/Coupe", {}, Quaternion::Identity, 0);

    FakeMultiplayerService& late = AddClient("late");
    std::vector<std::string> seen;
    auto joined = late.OnJoinedRoom.Subscribe([&] {
        seen.push_back("joined");
        late.SetMessageQueueRunning(false);
    });
    auto made = late.OnInstantiated.Subscribe([&](const NetworkObject& object) {
        seen.push_back("object " + std::to_string(object.viewId));
    });
    auto called = late.OnRemoteCall.Subscribe(
        [&](const RemoteCall& call) { seen.push_back("call " + call.method); });
    late.JoinRoom("Main");
    host.RemoteCallToAll(view, "First", {});
    host.RemoteCallToAll(view, "Second", {});
    for (int frame = 0; frame < 3; ++frame) {
        late.Service();
    }
    EXPECT_EQ(seen, std::vector<std::string>{"joined"});

    late.SetMessageQueueRunning(true);
    late.Service();
    EXPECT_EQ(seen, (std::vector<std::string>{"joined", "object " + std::to_string(view),
                                              "call First", "call Second"}));
}

TEST_F(FakeRoomsTest, a_leaving_master_hands_over_and_its_objects_vanish_for_the_others) {
    auto [host, guest, view] = RoomOfTwo();
    ASSERT_EQ(guest.objects().size(), 1u);

    std::vector<int> destroyed;
    int master = 0;
    auto gone = guest.OnDestroyed.Subscribe([&](int id) { destroyed.push_back(id); });
    auto switched = guest.OnMasterClientSwitched.Subscribe([&](int actor) { master = actor; });
    host.LeaveRoom();
    ServiceAll();

    EXPECT_EQ(destroyed, std::vector<int>{view});
    EXPECT_EQ(master, guest.localActorNumber());
    EXPECT_TRUE(guest.objects().empty());
    EXPECT_EQ(guest.currentRoom()->masterClientActor, guest.localActorNumber());
    EXPECT_EQ(host.state(), MultiplayerClientState::ConnectedToMaster);
}

TEST_F(FakeRoomsTest, calls_reach_everyone_once_and_foreign_views_are_refused) {
    auto [host, guest, view] = RoomOfTwo();

    std::vector<std::string> atHost;
    std::vector<std::string> atGuest;
    auto h = host.OnRemoteCall.Subscribe([&](const RemoteCall& call) {
        atHost.push_back(call.info.senderNickname + (call.info.viewIsMine ? " mine" : " theirs"));
    });
    auto g = guest.OnRemoteCall.Subscribe([&](const RemoteCall& call) {
        atGuest.push_back(call.info.senderNickname + (call.info.viewIsMine ? " mine" : " theirs"));
    });
    EXPECT_TRUE(host.RemoteCallToAll(view, "ChatMessage", {std::string("hi")}));
    EXPECT_EQ(atHost, std::vector<std::string>{"host mine"});
    EXPECT_FALSE(guest.RemoteCallToAll(view, "ChatMessage", {std::string("spoof")}));
    ServiceAll();
    ServiceAll();
    EXPECT_EQ(atHost, std::vector<std::string>{"host mine"});
    EXPECT_EQ(atGuest, std::vector<std::string>{"host theirs"});
}

}  // namespace
}  // namespace velmora
