// The rooms service on loopback: rooms fill and refuse, the lobby hears changes as deltas,
// versions and regions stay apart, properties reach late joiners, the master moves, objects go
// with their owner, calls reach every player once, car state is relayed, and a stop tells every
// client.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rooms/ReturnCode.h"
#include "server/RoomsTestWorld.h"

namespace {

using namespace velmora::rooms;
using velmora::testing::FloatValue;
using velmora::testing::IntValue;
using velmora::testing::RoomsTestClient;
using velmora::testing::RoomsTestWorld;
using velmora::testing::TEST_CAR;

std::uint32_t Code(ReturnCode code) {
    return static_cast<std::uint32_t>(code);
}

TEST(RoomsServiceTest, EightPlayersFillARoomAndTheNinthIsRefusedAsFull) {
    RoomsTestWorld world;
    std::vector<RoomsTestClient*> players;
    for (int i = 0; i < 8; ++i) {
        players.push_back(&world.InRoom("Harbour", "P" + std::to_string(i)));
    }
    ASSERT_TRUE(world.WaitUntil([&] {
        for (RoomsTestClient* player : players) {
            if (player->actors().size() != 8) {
                return false;
            }
        }
        return true;
    }));
    RoomsTestClient& ninth = world.Ready("P8");
    ninth.JoinRoom("Harbour");
    ninth.JoinRandomRoom();
    ASSERT_TRUE(world.WaitUntil([&] { return ninth.failures().size() == 2; }));
    EXPECT_TRUE(ninth.HasFailed(OPERATION_JOIN_ROOM, Code(ReturnCode::RoomFull)));
    EXPECT_TRUE(ninth.HasFailed(OPERATION_JOIN_RANDOM_ROOM, Code(ReturnCode::NoOpenRoom)));
    EXPECT_FALSE(ninth.room());
}

TEST(RoomsServiceTest, JoinRandomPicksAnOpenVisibleRoomWithRoomLeft) {
    RoomsTestWorld world;
    RoomsTestClient& closedOwner = world.Ready();
    closedOwner.CreateRoom("Closed", 8, false);
    RoomsTestClient& hiddenOwner = world.Ready();
    hiddenOwner.CreateRoom("Hidden", 8, true, false);
    RoomsTestClient& fullOwner = world.Ready();
    fullOwner.CreateRoom("Full", 1);
    RoomsTestClient& openOwner = world.Ready();
    openOwner.CreateRoom("Open");
    ASSERT_TRUE(world.WaitUntil([&] {
        return closedOwner.room() && hiddenOwner.room() && fullOwner.room() && openOwner.room();
    }));
    RoomsTestClient& joiner = world.Ready();
    joiner.JoinRandomRoom();
    ASSERT_TRUE(world.WaitUntil([&] { return joiner.room() || !joiner.failures().empty(); }));
    EXPECT_EQ(joiner.room().value_or("none"), "Open");
}

TEST(RoomsServiceTest, EachRefusalCarriesItsCode) {
    RoomsTestWorld world;
    RoomsTestClient& owner = world.Ready();
    owner.CreateRoom("Taken");
    RoomsTestClient& closedOwner = world.Ready();
    closedOwner.CreateRoom("Shut", 8, false);
    ASSERT_TRUE(world.WaitUntil([&] { return owner.room() && closedOwner.room(); }));

    struct Case {
        const char* what;
        std::function<void(RoomsTestClient&)> act;
        Operation operation;
        ReturnCode code;
    };
    const std::vector<Case> cases = {
        {"a name taken", [](RoomsTestClient& c) { c.CreateRoom("Taken"); }, OPERATION_CREATE_ROOM,
         ReturnCode::RoomNameTaken},
        {"a missing room", [](RoomsTestClient& c) { c.JoinRoom("Nowhere"); }, OPERATION_JOIN_ROOM,
         ReturnCode::RoomMissing},
        {"a closed room", [](RoomsTestClient& c) { c.JoinRoom("Shut"); }, OPERATION_JOIN_ROOM,
         ReturnCode::RoomClosed},
        {"more than 8 players", [](RoomsTestClient& c) { c.CreateRoom("Big", 9); },
         OPERATION_CREATE_ROOM, ReturnCode::InvalidOptions},
        {"a name of 61 characters", [](RoomsTestClient& c) { c.CreateRoom(std::string(61, 'x')); },
         OPERATION_CREATE_ROOM, ReturnCode::InvalidName},
        {"a name with a control character", [](RoomsTestClient& c) { c.CreateRoom("a\nb"); },
         OPERATION_CREATE_ROOM, ReturnCode::InvalidName},
    };
    for (const Case& c : cases) {
        RoomsTestClient& client = world.Ready();
        c.act(client);
        ASSERT_TRUE(world.WaitUntil([&] { return !client.failures().empty(); })) << c.what;
        EXPECT_EQ(client.failures().front().operation(), c.operation) << c.what;
        EXPECT_EQ(client.failures().front().code(), Code(c.code)) << c.what;
        EXPECT_FALSE(client.failures().front().message().empty()) << c.what;
        EXPECT_FALSE(client.room()) << c.what;
    }
    // A name of 60 characters, some of them two bytes long, is a name.
    RoomsTestClient& longName = world.Ready();
    longName.CreateRoom(std::string(50, 'x') + "éééééééééé");
    ASSERT_TRUE(world.WaitUntil([&] { return longName.room() || !longName.failures().empty(); }));
    EXPECT_TRUE(longName.room());
}

TEST(RoomsServiceTest, TheLobbyHearsEachChangeAsADelta) {
    RoomsTestWorld world;
    RoomsTestClient& quiet = world.InRoom("Quiet");
    RoomsTestClient& watcher = world.Ready();
    watcher.JoinLobby();
    ASSERT_TRUE(world.WaitUntil([&] { return watcher.roomList().count("Quiet") == 1; }));
    EXPECT_EQ(watcher.roomList().at("Quiet").player_count(), 1U);
    EXPECT_EQ(watcher.roomList().at("Quiet").max_players(), 8U);

    RoomsTestClient& first = world.InRoom("Busy");
    ASSERT_TRUE(world.WaitUntil([&] { return watcher.roomList().count("Busy") == 1; }));
    RoomsTestClient& second = world.InRoom("Busy");
    ASSERT_TRUE(world.WaitUntil([&] { return watcher.roomList().at("Busy").player_count() == 2; }));
    // The last update named only the room that changed.
    ServerMessage last;
    ASSERT_TRUE(last.ParseFromString(watcher.packets().back()));
    ASSERT_TRUE(last.has_room_list_update());
    ASSERT_EQ(last.room_list_update().rooms_size(), 1);
    EXPECT_EQ(last.room_list_update().rooms(0).name(), "Busy");

    first.LeaveRoom();
    second.LeaveRoom();
    ASSERT_TRUE(world.WaitUntil([&] { return watcher.roomList().count("Busy") == 0; }));
    EXPECT_EQ(watcher.roomList().count("Quiet"), 1U);
    EXPECT_TRUE(quiet.room());
}

TEST(RoomsServiceTest, OtherVersionsAndRegionsNeverSeeEachOther) {
    RoomsTestWorld world;
    world.InRoom("Shared");
    struct Case {
        const char* region;
        const char* version;
        bool sees;
    };
    const std::vector<Case> cases = {
        {"eu", "2", true}, {"eu", "3", false}, {"us", "2", false}, {"usw", "2", false}};
    for (const Case& c : cases) {
        RoomsTestClient& client = world.Ready("", c.region, c.version);
        client.JoinLobby();
        client.JoinRoom("Shared");
        ASSERT_TRUE(world.WaitUntil([&] { return client.room() || !client.failures().empty(); }))
            << c.region << " " << c.version;
        EXPECT_EQ(client.room().has_value(), c.sees) << c.region << " " << c.version;
        EXPECT_EQ(client.HasFailed(OPERATION_JOIN_ROOM, Code(ReturnCode::RoomMissing)), !c.sees)
            << c.region << " " << c.version;
    }
    RoomsTestClient& lost = world.Connect();
    lost.Hello("mars");
    ASSERT_TRUE(world.WaitUntil([&] { return !lost.failures().empty(); }));
    EXPECT_TRUE(lost.HasFailed(OPERATION_HELLO, Code(ReturnCode::UnknownRegion)));
    EXPECT_FALSE(lost.welcomed());
}

TEST(RoomsServiceTest, AListenerServesOnlyItsRegions) {
    RoomsDefinition definition = velmora::testing::TestRoomsDefinition();
    definition.listeners = {RoomsListener{"127.0.0.1", 0, {"eu", "ru"}},
                            RoomsListener{"127.0.0.1", 0, {"jp"}}};
    RoomsTestWorld world(definition);
    RoomsTestClient& japan = world.Connect(1);
    japan.Hello("jp");
    RoomsTestClient& europeOnJapan = world.Connect(1);
    europeOnJapan.Hello("eu");
    RoomsTestClient& russia = world.Connect(0);
    russia.Hello("ru");
    ASSERT_TRUE(world.WaitUntil([&] {
        return japan.welcomed() && russia.welcomed() && !europeOnJapan.failures().empty();
    }));
    EXPECT_TRUE(europeOnJapan.HasFailed(OPERATION_HELLO, Code(ReturnCode::UnknownRegion)));
}

TEST(RoomsServiceTest, ALateJoinerReadsEveryPropertySetBeforeItCame) {
    RoomsTestWorld world;
    RoomsTestClient& early = world.InRoom("Garage", "Early");
    early.SetProperty(early.localActor(), "cr_clr_r", FloatValue(0.25f));
    early.SetProperty(early.localActor(), "cr_mat", IntValue(3));
    early.SetProperty(early.localActor(), "cr_mat", IntValue(5));
    ASSERT_TRUE(world.WaitUntil([&] {
        const auto mat = early.Property(early.localActor(), "cr_mat");
        return mat && mat->int_value() == 5;
    }));
    RoomsTestClient& late = world.InRoom("Garage", "Late");
    const std::uint32_t earlyActor = early.localActor();
    ASSERT_EQ(late.actors().size(), 2U);
    EXPECT_EQ(late.actors().at(earlyActor).nickname(), "Early");
    ASSERT_TRUE(late.Property(earlyActor, "cr_clr_r"));
    EXPECT_FLOAT_EQ(late.Property(earlyActor, "cr_clr_r")->float_value(), 0.25f);
    ASSERT_TRUE(late.Property(earlyActor, "cr_mat"));
    EXPECT_EQ(late.Property(earlyActor, "cr_mat")->int_value(), 5);

    // Set after the late one came: broadcast to it.
    early.SetProperty(earlyActor, "cr_clr_g", FloatValue(1.0f));
    ASSERT_TRUE(world.WaitUntil([&] { return late.Property(earlyActor, "cr_clr_g").has_value(); }));
}

TEST(RoomsServiceTest, TheMasterMovesToTheEarliestWhenItLeaves) {
    RoomsTestWorld world;
    RoomsTestClient& first = world.InRoom("Court");
    RoomsTestClient& second = world.InRoom("Court");
    RoomsTestClient& third = world.InRoom("Court");
    EXPECT_EQ(third.master(), first.localActor());
    first.LeaveRoom();
    ASSERT_TRUE(world.WaitUntil([&] {
        return second.actors().size() == 2 && third.actors().size() == 2 && !first.room();
    }));
    EXPECT_EQ(second.master(), second.localActor());
    EXPECT_EQ(third.master(), second.localActor());
}

TEST(RoomsServiceTest, AnActorsObjectsVanishForTheOthersWhenItLeaves) {
    RoomsTestWorld world;
    RoomsTestClient& leaver = world.InRoom("Yard");
    RoomsTestClient& stayer = world.InRoom("Yard");
    leaver.Instantiate(TEST_CAR);
    leaver.Instantiate(TEST_CAR);
    stayer.Instantiate(TEST_CAR);
    ASSERT_TRUE(world.WaitUntil([&] { return stayer.objects().size() == 3; }));
    RoomsTestClient& late = world.InRoom("Yard");
    ASSERT_EQ(late.objects().size(), 3U);
    for (const auto& [viewId, object] : late.objects()) {
        EXPECT_EQ(object.template_path(), TEST_CAR);
        EXPECT_NE(object.owner(), 0U);
    }

    const std::uint32_t leaverActor = leaver.localActor();
    leaver.LeaveRoom();
    const auto onlyStayers = [&](const RoomsTestClient& client) {
        return client.objects().size() == 1 &&
               client.objects().begin()->second.owner() == stayer.localActor();
    };
    ASSERT_TRUE(world.WaitUntil([&] { return onlyStayers(stayer) && onlyStayers(late); }));
    EXPECT_EQ(stayer.actors().count(leaverActor), 0U);
}

TEST(RoomsServiceTest, ARemoteCallReachesEveryPlayerOnce) {
    RoomsTestWorld world;
    RoomsTestClient& caller = world.InRoom("Chat");
    RoomsTestClient& second = world.InRoom("Chat");
    RoomsTestClient& third = world.InRoom("Chat");
    RoomsTestClient& elsewhere = world.InRoom("Elsewhere");
    caller.Instantiate(TEST_CAR);
    ASSERT_TRUE(world.WaitUntil([&] { return third.objects().size() == 1; }));
    const std::uint32_t view = third.objects().begin()->first;
    caller.Call(view, "ChatMessage", "hello");
    // A second call from the same sender on the same ordered channel: once it is there, any
    // repeat of the first would have come before it.
    caller.Call(view, "ChatMessage", "end");
    const std::vector<RoomsTestClient*> room = {&caller, &second, &third};
    ASSERT_TRUE(world.WaitUntil([&] {
        for (RoomsTestClient* player : room) {
            if (player->calls().size() < 2) {
                return false;
            }
        }
        return true;
    }));
    for (RoomsTestClient* player : room) {
        ASSERT_EQ(player->calls().size(), 2U);
        EXPECT_EQ(player->calls()[0].arguments(0).string_value(), "hello");
        EXPECT_EQ(player->calls()[0].method(), "ChatMessage");
        EXPECT_EQ(player->calls()[0].sender(), caller.localActor());
        EXPECT_EQ(player->calls()[1].arguments(0).string_value(), "end");
    }
    EXPECT_TRUE(elsewhere.calls().empty());
}

TEST(RoomsServiceTest, CarStateIsRelayedToTheOthersOnly) {
    RoomsTestWorld world;
    RoomsTestClient& driver = world.InRoom("Road");
    RoomsTestClient& watcher = world.InRoom("Road");
    driver.Instantiate(TEST_CAR);
    ASSERT_TRUE(world.WaitUntil([&] { return driver.objects().size() == 1; }));
    const std::uint32_t view = driver.objects().begin()->first;
    std::uint32_t sequence = 0;
    ASSERT_TRUE(world.WaitUntil([&] {
        ++sequence;
        driver.SendCarState(view, sequence, 0.01f * static_cast<float>(sequence));
        driver.Pump(5);
        return !watcher.carStates().empty();
    }));
    const CarStateReceived& relayed = watcher.carStates().back();
    EXPECT_EQ(relayed.owner(), driver.localActor());
    EXPECT_EQ(relayed.state().view_id(), view);
    EXPECT_TRUE(driver.carStates().empty());
}

TEST(RoomsServiceTest, StoppingTellsEveryClient) {
    RoomsTestWorld world;
    RoomsTestClient& inRoom = world.InRoom("Last");
    RoomsTestClient& inLobby = world.Ready();
    inLobby.JoinLobby();
    ASSERT_TRUE(world.WaitUntil([&] { return inLobby.inLobby(); }));
    std::thread stopper([&] { world.server().Stop(); });
    const bool told =
        world.WaitUntil([&] { return inRoom.disconnected() && inLobby.disconnected(); });
    stopper.join();
    ASSERT_TRUE(told);
    for (RoomsTestClient* client : {&inRoom, &inLobby}) {
        EXPECT_EQ(client->goodbye().value_or(""), "the server is stopping");
        EXPECT_EQ(client->disconnectReason(),
                  static_cast<std::uint32_t>(DisconnectReason::ServerShutdown));
    }
}

TEST(RoomsServiceTest, MetricsCountRoomsActorsAndTraffic) {
    RoomsTestWorld world;
    RoomsTestClient& a = world.InRoom("Counted");
    world.InRoom("Counted");
    world.InRoom("Other");
    ASSERT_TRUE(world.WaitUntil([&] {
        const RoomsCounters counters = world.server().Counters();
        return counters.rooms == 2 && counters.actors == 3;
    }));
    a.SendBytes("\xff\xff\xff");
    ASSERT_TRUE(world.WaitForDrops("malformed", 1));
    const std::string text = world.server().MetricsText();
    EXPECT_NE(text.find("velmora_rooms_rooms 2"), std::string::npos) << text;
    EXPECT_NE(text.find("velmora_rooms_actors 3"), std::string::npos) << text;
    EXPECT_NE(text.find("velmora_rooms_dropped_messages_total{reason=\"malformed\"} 1"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("velmora_rooms_messages_total{direction=\"in\"}"), std::string::npos);
    EXPECT_NE(text.find("velmora_rooms_bytes_total{direction=\"out\"}"), std::string::npos);
    EXPECT_NE(text.find("velmora_rooms_tick_seconds_count"), std::string::npos);
}

}  // namespace
