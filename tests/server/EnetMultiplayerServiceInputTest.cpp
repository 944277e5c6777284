// The rooms client on its own, over a scripted transport a test speaks for the server (and once
// over ENet to a port nobody answers): what ends a connection and with which cause, late car
// states dropped, and packets no real server sends leaving the client working.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/EnetMultiplayerService.h"
#include "rooms/EnetTransport.h"
#include "server/MultiplayerTestClients.h"
#include "server/ScriptedRoomsTransport.h"

namespace {

using namespace velmora;
using velmora::testing::HeardNotifications;

using velmora::testing::ScriptedLink;
using velmora::testing::ScriptedRoomsTransport;

class ScriptedClient {
public:
    explicit ScriptedClient(bool lockstep = false) {
        EnetMultiplayerDefinition definition;
        definition.lockstep = lockstep;
        definition.clock = [this] { return clock; };
        definition.connect = [this](const std::string&, std::uint16_t) {
            link = std::make_shared<ScriptedLink>();
            return std::optional<RoomsClientTransport>(RoomsClientTransport{
                std::make_unique<ScriptedRoomsTransport>(link), ScriptedLink::SERVER});
        };
        service = std::make_unique<EnetMultiplayerService>(std::move(definition));
        heard = std::make_unique<HeardNotifications>(*service);
        service->settings().connectTimeoutSeconds = 1.0;
        service->settings().timeoutSeconds = 2.0;
    }

    void Arrive(const std::string& bytes) { link->Arrive(bytes); }
    void Arrive(const rooms::ServerMessage& message) { link->Arrive(message); }
    void ArriveUp() { link->ArriveUp(); }
    void ArriveDown(std::uint32_t reason) { link->ArriveDown(reason); }
    // A frame of a tenth of a second.
    void Frame() {
        clock += 0.1;
        service->Service();
    }

    void Connect() {
        service->ConnectUsingSettings();
        ArriveUp();
        rooms::ServerMessage welcome;
        welcome.mutable_welcome()->set_region("eu");
        Arrive(welcome);
        Frame();
        ASSERT_EQ(service->state(), MultiplayerClientState::ConnectedToMaster);
    }

    // In a room as actor 1 beside actor 2, who owns view 2001.
    void EnterRoom() {
        Connect();
        service->CreateRoom("Scripted", RoomOptions{});
        Arrive(velmora::testing::ScriptedJoinedRoom());
        Frame();
        ASSERT_TRUE(service->InRoom());
    }

    static rooms::ServerMessage Car(std::uint32_t view, std::uint32_t sequence, float x) {
        rooms::ServerMessage message;
        message.mutable_car_state()->set_owner(2);
        message.mutable_car_state()->mutable_state()->set_view_id(view);
        message.mutable_car_state()->mutable_state()->set_sequence(sequence);
        message.mutable_car_state()->mutable_state()->mutable_position()->set_x(x);
        return message;
    }

    double clock = 0.0;
    std::shared_ptr<ScriptedLink> link;
    std::unique_ptr<EnetMultiplayerService> service;
    std::unique_ptr<HeardNotifications> heard;
};

TEST(EnetMultiplayerServiceInputTest, EachWayAConnectionEndsRaisesItsCause) {
    struct Case {
        const char* what;
        std::function<void(ScriptedClient&)> end;
        DisconnectCause cause;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"dropped while connecting", [](ScriptedClient& c) { c.ArriveDown(0); },
         DisconnectCause::ConnectFailed, "the server could not be reached"},
        {"hello refused",
         [](ScriptedClient& c) {
             c.ArriveUp();
             rooms::ServerMessage failed;
             failed.mutable_operation_failed()->set_operation(rooms::OPERATION_HELLO);
             failed.mutable_operation_failed()->set_code(9);
             failed.mutable_operation_failed()->set_message("region not served here: xx");
             c.Arrive(failed);
         },
         DisconnectCause::ServerDisconnect, "region not served here: xx"},
        {"goodbye then disconnect",
         [](ScriptedClient& c) {
             c.Connect();
             rooms::ServerMessage goodbye;
             goodbye.mutable_goodbye()->set_reason("too many bad messages (21)");
             c.Arrive(goodbye);
             c.ArriveDown(2);
         },
         DisconnectCause::ServerDisconnect, "too many bad messages (21)"},
        {"disconnect with a reason only",
         [](ScriptedClient& c) {
             c.Connect();
             c.ArriveDown(1);
         },
         DisconnectCause::ServerDisconnect, "disconnected by the server (1)"},
        {"the network dropped it",
         [](ScriptedClient& c) {
             c.Connect();
             c.ArriveDown(0);
         },
         DisconnectCause::Timeout, "no answer from the server"},
        {"asked for",
         [](ScriptedClient& c) {
             c.Connect();
             c.service->Disconnect();
             c.ArriveDown(0);
         },
         DisconnectCause::ClientRequest, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedClient client;
        client.service->ConnectUsingSettings();
        c.end(client);
        client.Frame();
        EXPECT_EQ(client.heard->disconnects, std::vector{c.cause});
        EXPECT_EQ(client.service->lastDisconnectReason(), c.reason);
        EXPECT_EQ(client.service->state(), MultiplayerClientState::Disconnected);
        client.Frame();
        EXPECT_EQ(client.heard->disconnects.size(), 1u);
    }
}

TEST(EnetMultiplayerServiceInputTest, ARequestLeftUnansweredForTheTimeoutLosesTheConnection) {
    ScriptedClient client;
    client.Connect();
    client.service->JoinLobby();
    const double asked = client.clock;
    while (client.heard->disconnects.empty() && client.clock < 10.0) {
        client.Frame();
    }
    EXPECT_EQ(client.heard->disconnects, std::vector{DisconnectCause::Timeout});
    EXPECT_GE(client.clock - asked, 2.0 - 1e-9);
    EXPECT_LT(client.clock - asked, 2.0 + 0.1 + 1e-9);
    EXPECT_TRUE(client.link->closedByClient);
}

TEST(EnetMultiplayerServiceInputTest, AnAnsweredRequestKeepsTheConnectionHoweverLongItIsQuiet) {
    ScriptedClient client;
    client.Connect();
    client.service->JoinLobby();
    rooms::ServerMessage joined;
    joined.mutable_joined_lobby();
    client.Arrive(joined);
    for (int frame = 0; frame < 100; ++frame) {
        client.Frame();
    }
    EXPECT_TRUE(client.heard->disconnects.empty());
    EXPECT_TRUE(client.service->InLobby());
}

TEST(EnetMultiplayerServiceInputTest, AnUnreachableServerFailsToConnectWithinTheTimeout) {
    // A port that was free a moment ago: nothing answers there.
    std::uint16_t port = 0;
    {
        auto probe = rooms::EnetTransport::Listen({"127.0.0.1", 0, 1});
        ASSERT_TRUE(probe);
        port = probe->port();
    }
    for (const bool lockstep : {false, true}) {
        SCOPED_TRACE(lockstep ? "lockstep" : "frames");
        double clock = 0.0;
        EnetMultiplayerDefinition definition;
        definition.lockstep = lockstep;
        definition.clock = [&clock] { return clock; };
        EnetMultiplayerService service(std::move(definition));
        HeardNotifications heard(service);
        service.settings().server = "127.0.0.1:" + std::to_string(port);
        service.settings().connectTimeoutSeconds = 0.5;
        ASSERT_TRUE(service.ConnectUsingSettings());
        int frames = 0;
        while (heard.disconnects.empty() && frames < 100) {
            clock += 0.1;
            ++frames;
            service.Service();
        }
        EXPECT_EQ(heard.disconnects, std::vector{DisconnectCause::ConnectFailed});
        // In lockstep the frame after the request waits out the timeout; otherwise the frames'
        // clock counts it.
        EXPECT_EQ(frames, lockstep ? 1 : 5);
        EXPECT_EQ(service.state(), MultiplayerClientState::Disconnected);
    }
}

TEST(EnetMultiplayerServiceInputTest, LateCarStatesAreDropped) {
    ScriptedClient client;
    client.EnterRoom();
    std::vector<std::uint32_t> taken;
    auto subscription = client.service->OnCarState.Subscribe(
        [&](const CarState& state, const NetworkMessageInfo& info) {
            taken.push_back(state.sequence);
            EXPECT_EQ(info.senderActor, 2);
            EXPECT_FALSE(info.viewIsMine);
        });
    for (const std::uint32_t sequence : {5u, 3u, 6u, 6u, 1u, 9u}) {
        client.Arrive(ScriptedClient::Car(2001, sequence, 1.0f));
    }
    client.Frame();
    EXPECT_EQ(taken, (std::vector<std::uint32_t>{5, 6, 9}));
}

TEST(EnetMultiplayerServiceInputTest, PacketsNoServerSendsLeaveTheClientWorking) {
    const auto message = [](auto fill) {
        rooms::ServerMessage m;
        fill(m);
        return m.SerializeAsString();
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<const char*, std::string>> packets{
        {"empty", ""},
        {"garbage", std::string("\xff\xff\xff\xff\x0f\x08\x01", 7)},
        {"truncated",
         message([](auto& m) { m.mutable_goodbye()->set_reason("bye"); }).substr(0, 3)},
        {"oversize", message([](auto& m) {
             m.mutable_room_list_update()->add_rooms()->set_name(std::string(300 * 1024, 'x'));
         })},
        {"a second welcome", message([](auto& m) { m.mutable_welcome()->set_region("us"); })},
        {"a second joined room", message([](auto& m) {
             m.mutable_joined_room()->set_local_actor(0xFFFFFFFFu);
             m.mutable_joined_room()->add_actors()->set_number(0xFFFFFFFFu);
         })},
        {"an unknown actor left", message([](auto& m) {
             m.mutable_actor_left()->set_number(99);
             m.mutable_actor_left()->set_master_actor(99);
         })},
        {"the local actor left", message([](auto& m) { m.mutable_actor_left()->set_number(1); })},
        {"the local actor joined",
         message([](auto& m) { m.mutable_actor_joined()->mutable_actor()->set_number(1); })},
        {"an unknown view destroyed",
         message([](auto& m) { m.mutable_destroyed()->set_view_id(0xFFFFFFFFu); })},
        {"a nan object", message([](auto& m) {
             rooms::NetworkObject* o = m.mutable_instantiated();
             o->set_view_id(2002);
             o->set_owner(2);
             o->mutable_position()->set_x(nan);
             o->mutable_rotation()->set_w(nan);
         })},
        {"a nan car of no view", message([](auto& m) {
             m.mutable_car_state()->mutable_state()->set_view_id(77);
             m.mutable_car_state()->mutable_state()->mutable_velocity()->set_y(nan);
         })},
        {"properties of nobody", message([](auto& m) {
             m.mutable_properties_changed()->set_actor(5);
             m.mutable_properties_changed()->add_properties()->set_key("k");
         })},
        {"a property of no kind", message([](auto& m) {
             m.mutable_properties_changed()->set_actor(2);
             m.mutable_properties_changed()->add_properties()->set_key("empty");
         })},
        {"a failure of no operation",
         message([](auto& m) { m.mutable_operation_failed()->set_code(0xFFFFFFFFu); })},
        {"a refused object never made", message([](auto& m) {
             m.mutable_operation_failed()->set_operation(rooms::OPERATION_INSTANTIATE);
             m.mutable_operation_failed()->set_view_id(1500);
         })},
        {"a lobby list in a room", message([](auto& m) {
             m.mutable_room_list_update()->add_rooms()->set_name("Elsewhere");
         })},
        {"left a lobby never joined", message([](auto& m) { m.mutable_joined_lobby(); })},
    };
    ScriptedClient client;
    client.EnterRoom();
    for (const auto& [what, bytes] : packets) {
        client.Arrive(bytes);
    }
    client.Frame();
    // Still in the room with both actors, and a call that follows is taken as usual.
    ASSERT_TRUE(client.service->InRoom());
    EXPECT_EQ(client.service->currentRoom()->players.size(), 2u);
    EXPECT_EQ(client.service->currentRoom()->masterClientActor, 1);
    rooms::ServerMessage call;
    call.mutable_remote_call()->set_sender(2);
    call.mutable_remote_call()->set_view_id(2001);
    call.mutable_remote_call()->set_method("Horn");
    client.Arrive(call);
    client.Frame();
    ASSERT_EQ(client.heard->calls.size(), 1u);
    EXPECT_EQ(client.heard->calls[0].method, "Horn");
    for (const NetworkObject& object : client.service->objects()) {
        EXPECT_TRUE(std::isfinite(object.position.x));
        EXPECT_TRUE(std::isfinite(object.rotation.w));
    }
    EXPECT_TRUE(client.heard->disconnects.empty());
}

TEST(EnetMultiplayerServiceInputTest, AJoinWhileThePausedQueueHoldsTheRoomsObjectsUntilItRuns) {
    ScriptedClient client;
    client.Connect();
    client.service->SetMessageQueueRunning(false);
    client.service->JoinRoom("Scripted");
    client.Arrive(velmora::testing::ScriptedJoinedRoom());
    client.Arrive(ScriptedClient::Car(2001, 1, 4.0f));
    client.Frame();
    EXPECT_EQ(client.heard->lines, (std::vector<std::string>{"connected", "joined room"}));
    EXPECT_TRUE(client.service->objects().empty());
    EXPECT_EQ(client.service->currentRoom()->players.size(), 2u);
    client.service->SetMessageQueueRunning(true);
    client.Frame();
    EXPECT_EQ(client.heard->lines,
              (std::vector<std::string>{"connected", "joined room", "instantiated 2001"}));
    ASSERT_EQ(client.service->objects().size(), 1u);
    EXPECT_FALSE(client.service->objects().front().isMine);
}

TEST(EnetMultiplayerServiceInputTest, LockstepTakesTheAnswerInTheFrameAfterTheRequest) {
    for (const bool lockstep : {false, true}) {
        SCOPED_TRACE(lockstep ? "lockstep" : "frames");
        ScriptedClient client(lockstep);
        client.Connect();
        client.service->JoinLobby();
        EXPECT_EQ(client.service->unansweredRequests(), 1);
        rooms::ServerMessage joined;
        joined.mutable_joined_lobby();
        client.Arrive(joined);
        client.link->emptyPolls = 5;
        int frames = 0;
        while (!client.service->InLobby() && frames < 20) {
            client.Frame();
            ++frames;
        }
        EXPECT_EQ(frames, lockstep ? 1 : 6);
        EXPECT_EQ(client.service->unansweredRequests(), 0);
        ASSERT_EQ(client.link->sent.size(), 2u);
        EXPECT_TRUE(client.link->sent[0].has_hello());
        EXPECT_TRUE(client.link->sent[1].has_join_lobby());
    }
}

}  // namespace
