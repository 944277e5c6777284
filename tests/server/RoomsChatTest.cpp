// The server does not trust a client's own chat filter: chat texts and room names reach the
// others masked, a chat text is one bounded text, and a client chats at a bounded rate.
#include <string>

#include <gtest/gtest.h>

#include "rooms/ReturnCode.h"
#include "server/RoomsTestWorld.h"

namespace {

using namespace velmora::rooms;
using velmora::testing::RoomsTestClient;
using velmora::testing::RoomsTestWorld;
using velmora::testing::TEST_CAR;

// Masks "darn" wherever it stands, as the word lists would.
RoomsDefinition MaskingDefinition() {
    RoomsDefinition definition = velmora::testing::TestRoomsDefinition();
    definition.maskText = [](std::string_view text) {
        std::string masked(text);
        for (std::size_t at = masked.find("darn"); at != std::string::npos;
             at = masked.find("darn", at)) {
            masked.replace(at, 4, "****");
        }
        return masked;
    };
    definition.limits.maxChatCharacters = 20;
    definition.limits.chatBurst = 3.0;
    definition.limits.chatSecondsPerMessage = 1000.0;
    return definition;
}

class RoomsChatTest : public ::testing::Test {
protected:
    RoomsTestWorld world{MaskingDefinition()};
    RoomsTestClient& sender = world.InRoom("Plaza", "Sam");
    RoomsTestClient& reader = world.InRoom("Plaza", "Rita");

    std::uint32_t SendersView() {
        sender.Instantiate(TEST_CAR);
        EXPECT_TRUE(world.WaitUntil([&] { return reader.objects().size() == 1; }));
        return reader.objects().begin()->first;
    }
};

TEST_F(RoomsChatTest, ChatTextsAndRoomNamesAreMaskedWhateverTheClientSent) {
    const std::uint32_t view = SendersView();
    sender.Call(view, "ChatMessage", "darn it");
    sender.Call(view, "Honk", "darn");
    ASSERT_TRUE(world.WaitUntil([&] { return reader.calls().size() == 2; }));
    EXPECT_EQ(reader.calls()[0].arguments(0).string_value(), "**** it");
    // Only the chat's call is the chat: other calls carry what the game put in them.
    EXPECT_EQ(reader.calls()[1].arguments(0).string_value(), "darn");

    RoomsTestClient& host = world.Ready("Hal");
    host.CreateRoom("darn room");
    ASSERT_TRUE(world.WaitUntil([&] { return host.room().has_value(); }));
    EXPECT_EQ(*host.room(), "**** room");
}

TEST_F(RoomsChatTest, AChatTextOutOfBoundsOrTooFastIsRefusedAndCounted) {
    const std::uint32_t view = SendersView();
    sender.Call(view, "ChatMessage", std::string(21, 'a'));
    ClientMessage bare;
    bare.mutable_remote_call()->set_view_id(view);
    bare.mutable_remote_call()->set_method("ChatMessage");
    sender.Send(bare);
    ASSERT_TRUE(world.WaitForDrops("invalid_value", 2));
    EXPECT_TRUE(sender.HasFailed(OPERATION_REMOTE_CALL,
                                 static_cast<std::uint32_t>(ReturnCode::InvalidValue)));

    for (int i = 0; i < 5; ++i) {
        sender.Call(view, "ChatMessage", "line " + std::to_string(i));
    }
    ASSERT_TRUE(world.WaitForDrops("chat_rate_limited", 2));
    sender.Call(view, "ChatMessage", "after");
    EXPECT_TRUE(world.WaitForDrops("chat_rate_limited", 3));
    ASSERT_TRUE(world.WaitUntil([&] { return reader.calls().size() >= 3; }));
    ASSERT_EQ(reader.calls().size(), 3U);
    EXPECT_EQ(reader.calls()[2].arguments(0).string_value(), "line 2");
    EXPECT_TRUE(sender.HasFailed(OPERATION_REMOTE_CALL,
                                 static_cast<std::uint32_t>(ReturnCode::LimitReached)));
}

}  // namespace
