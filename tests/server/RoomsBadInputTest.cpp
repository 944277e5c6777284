// What a client may not do: each attempt is refused, counted by its reason and logged, and the
// server goes on serving another room meanwhile; a client that keeps at it, or never says hello,
// is disconnected with a reason.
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

bool HasCall(const RoomsTestClient& client, const std::string& text) {
    for (const RemoteCallReceived& call : client.calls()) {
        if (call.arguments_size() > 0 && call.arguments(0).string_value() == text) {
            return true;
        }
    }
    return false;
}

class RoomsBadInputTest : public ::testing::Test {
protected:
    RoomsTestWorld world;
    RoomsTestClient& attacker = world.InRoom("Target", "Mallory");
    RoomsTestClient& victim = world.InRoom("Target", "Victor");
    RoomsTestClient& speaker = world.InRoom("Other", "Sam");
    RoomsTestClient& listener = world.InRoom("Other", "Lena");

    void SetUp() override {
        victim.Instantiate(TEST_CAR);
        speaker.Instantiate(TEST_CAR);
        ASSERT_TRUE(world.WaitUntil(
            [&] { return attacker.objects().size() == 1 && listener.objects().size() == 1; }));
    }

    std::uint32_t VictimView() const { return attacker.objects().begin()->first; }

    // The other room still works: a call there reaches its listener.
    void ExpectTheOtherRoomServed() {
        const std::size_t before = listener.calls().size();
        speaker.Call(listener.objects().begin()->first, "Honk", "still here");
        EXPECT_TRUE(world.WaitUntil([&] { return listener.calls().size() == before + 1; }));
    }
};

TEST_F(RoomsBadInputTest, EachForbiddenMessageIsRefusedCountedAndLogged) {
    std::string oversize(2049, 'a');
    struct Case {
        const char* reason;
        std::function<void()> attack;
        // The attack left no trace (checked once the drop is counted).
        std::function<bool()> noEffect;
    };
    const std::vector<Case> cases = {
        {"foreign_properties",
         [&] { attacker.SetProperty(victim.localActor(), "cr_mat", IntValue(7)); },
         [&] {
             return !victim.Property(victim.localActor(), "cr_mat") &&
                    !attacker.Property(victim.localActor(), "cr_mat");
         }},
        {"invalid_value",
         [&] { attacker.SetProperty(attacker.localActor(), "cr_clr_r", FloatValue(2.0f)); },
         [&] { return !victim.Property(attacker.localActor(), "cr_clr_r"); }},
        {"not_owner", [&] { attacker.Destroy(VictimView()); },
         [&] { return victim.objects().size() == 1 && attacker.objects().size() == 1; }},
        {"not_owner", [&] { attacker.Call(VictimView(), "ChatMessage", "spoofed"); },
         [&] { return !HasCall(victim, "spoofed") && !HasCall(attacker, "spoofed"); }},
        {"template_not_allowed", [&] { attacker.Instantiate("Vehicles/../../secret"); },
         [&] { return victim.objects().size() == 1; }},
        {"oversize", [&] { attacker.SendBytes(oversize); }, [] { return true; }},
        {"malformed", [&] { attacker.SendBytes(std::string("\x0a\xff\xff\xff\xff", 5)); },
         [] { return true; }},
        {"wrong_channel",
         [&] {
             ClientMessage message;
             message.mutable_join_lobby();
             attacker.Send(message, Channel::CarState);
         },
         [&] { return attacker.room().has_value(); }},
    };
    std::map<std::string, std::uint64_t> expected;
    for (const Case& c : cases) {
        c.attack();
        ASSERT_TRUE(world.WaitForDrops(c.reason, ++expected[c.reason])) << c.reason;
        // Whatever the server sent about it has arrived once a call it takes later has.
        const std::size_t calls = attacker.calls().size();
        victim.Call(VictimView(), "Honk", "marker");
        ASSERT_TRUE(world.WaitUntil([&] { return attacker.calls().size() > calls; }));
        EXPECT_TRUE(c.noEffect()) << c.reason;
        EXPECT_TRUE(world.Logged(std::string("RoomsService | Drop | ") + "peer")) << c.reason;
        EXPECT_TRUE(world.Logged(std::string(": ") + c.reason + " (")) << c.reason;
        ExpectTheOtherRoomServed();
    }
    EXPECT_TRUE(attacker.HasFailed(OPERATION_SET_PROPERTIES,
                                   static_cast<std::uint32_t>(ReturnCode::NotOwner)));
    EXPECT_TRUE(
        attacker.HasFailed(OPERATION_DESTROY, static_cast<std::uint32_t>(ReturnCode::NotOwner)));
    EXPECT_TRUE(attacker.HasFailed(OPERATION_INSTANTIATE,
                                   static_cast<std::uint32_t>(ReturnCode::TemplateNotAllowed)));
    EXPECT_FALSE(attacker.disconnected());
}

TEST_F(RoomsBadInputTest, AnImplausibleCarStateIsNotRelayed) {
    attacker.Instantiate(TEST_CAR);
    ASSERT_TRUE(world.WaitUntil([&] { return victim.objects().size() == 2; }));
    std::uint32_t view = 0;
    for (const auto& [id, object] : attacker.objects()) {
        if (object.owner() == attacker.localActor()) {
            view = id;
        }
    }
    attacker.SendCarState(view, 1, 0.0f);
    ASSERT_TRUE(world.WaitUntil([&] { return !victim.carStates().empty(); }));
    // A kilometre within a moment.
    attacker.SendCarState(view, 2, 1000.0f);
    ASSERT_TRUE(world.WaitForDrops("implausible", 1));
    attacker.SendCarState(view, 3, 0.5f);
    ASSERT_TRUE(world.WaitUntil([&] { return victim.carStates().back().state().sequence() == 3; }));
    for (const CarStateReceived& state : victim.carStates()) {
        EXPECT_LT(state.state().position().x(), 1.0f);
    }
    EXPECT_TRUE(world.Logged("implausible (a jump of 1000 m)"));
    ExpectTheOtherRoomServed();
}

TEST_F(RoomsBadInputTest, AFloodIsCutOffWithAReason) {
    ClientMessage nickname;
    nickname.mutable_set_nickname()->set_nickname("Flood");
    for (int i = 0; i < 500; ++i) {
        attacker.Send(nickname);
    }
    ASSERT_TRUE(world.WaitUntil([&] { return attacker.disconnected(); }));
    EXPECT_EQ(attacker.disconnectReason(),
              static_cast<std::uint32_t>(DisconnectReason::TooManyBadMessages));
    EXPECT_EQ(attacker.goodbye().value_or("").rfind("too many bad messages", 0), 0U);
    ASSERT_TRUE(world.WaitUntil([&] { return victim.actors().size() == 1; }));
    ASSERT_TRUE(world.WaitForDrops("rate_limited", 21));
    ASSERT_TRUE(world.WaitUntil(
        [&] { return world.server().Counters().disconnects.count("bad_messages") == 1; }));
    EXPECT_EQ(world.server().Counters().disconnects.at("bad_messages"), 1U);
    EXPECT_TRUE(world.Logged("RoomsService | Disconnect | "));
    ExpectTheOtherRoomServed();
}

TEST_F(RoomsBadInputTest, AConnectionThatNeverSaysHelloIsClosed) {
    RoomsTestClient& silent = world.Connect();
    ASSERT_TRUE(world.WaitUntil([&] { return silent.disconnected(); }));
    EXPECT_EQ(silent.disconnectReason(),
              static_cast<std::uint32_t>(DisconnectReason::HelloTimeout));
    EXPECT_TRUE(world.Logged("no hello in time"));
    ExpectTheOtherRoomServed();
}

TEST_F(RoomsBadInputTest, AClientThatVanishesLeavesItsRoom) {
    const std::uint32_t gone = attacker.localActor();
    attacker.Instantiate(TEST_CAR);
    ASSERT_TRUE(world.WaitUntil([&] { return victim.objects().size() == 2; }));
    attacker.Vanish();
    // The transport's own timeout notices the silence.
    ASSERT_TRUE(world.WaitUntil([&] { return victim.actors().count(gone) == 0; }, 20.0));
    EXPECT_EQ(victim.objects().size(), 1U);
    ExpectTheOtherRoomServed();
}

}  // namespace
