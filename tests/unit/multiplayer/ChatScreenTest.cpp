// The open world's chat on a room of two fake clients: what the player sends shows at once as
// its own and reaches the other as theirs, masked; join and leave lines, the unread badge and the
// preview follow the rules a player sees; a text is bounded in length and rate and never read as
// markup, and the list keeps only its last rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "multiplayer/ChatFilter.h"
#include "multiplayer/ChatScreenManager.h"
#include "multiplayer/ChatText.h"
#include "multiplayer/NetworkChatRelay.h"
#include "platform/net/FakeMultiplayerService.h"
#include "platform/net/NetworkObjects.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/LocalClock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/ScriptState.h"
#include "platform/services/ServiceSlot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "unit/meta/MetaViewTest.h"
#include "unit/multiplayer/NaughtyStrings.h"

namespace {

using velmora::FakeMultiplayerService;
using velmora::GameObject;
using Type = ChatManager::MessageType;

constexpr const char* CAR = "Vehicles/ChatTestCar";

class ChatScreenTest : public MetaViewTest {
protected:
    void SetUp() override {
        MetaViewTest::SetUp();
        velmora::LocalClock::Pin({2027, 1, 2, 9, 5, 0});
        velmora::Templates::Register(CAR, [](velmora::Transform* parent) -> GameObject& {
            return GameObject::Create("Chat Test Car", parent);
        });
        for (FakeMultiplayerService* client : {&here, &there}) {
            client->SetGameVersion("2");
            client->ConnectUsingSettings();
            client->Service();
        }
        here.SetNickname("Hana");
        there.SetNickname("Rita");
        there.CreateRoom("Plaza", {});
        here.JoinRoom("Plaza");
        Pump();
        // Every car in a room carries the relay, as the car's look controller gives it.
        made_ = objects.OnObjectMade.Subscribe([](GameObject& car, const velmora::NetworkView&) {
            car.AddComponent<NetworkChatRelay>();
        });
        GameObject& canvas = velmora::ui::UiFactory::CreateCanvas("Canvas").gameObject();
        chat = &ChatScreenManager::Create(canvas.transform());
        chat->chatFilter->SetWords({"darn"});
        objects.Instantiate(CAR, {}, velmora::Quaternion::Identity);
        theirCar = *there.Instantiate(CAR, {}, velmora::Quaternion::Identity, 0);
        Pump();
    }
    void TearDown() override {
        velmora::LocalClock::Unpin();
        MetaViewTest::TearDown();
    }
    void Pump() {
        for (int i = 0; i < 2; ++i) {
            here.Service();
            there.Service();
            runtime.Tick(FRAME);
        }
    }
    void Write(const std::string& text) { chat->inputField->SetText(text); }

    velmora::FakeRoomsNetwork network;
    FakeMultiplayerService here{network};
    FakeMultiplayerService there{network};
    velmora::ScopedService<velmora::MultiplayerService> installed{here};
    velmora::NetworkObjects& objects =
        GameObject::Create("Network").AddComponent<velmora::NetworkObjects>();
    ChatScreenManager* chat = nullptr;
    int theirCar = 0;

private:
    velmora::Event<GameObject&, const velmora::NetworkView&>::Subscription made_;
};

TEST_F(ChatScreenTest, a_text_shows_at_once_as_mine_and_reaches_the_other_masked) {
    std::vector<std::string> atThere;
    auto listener = there.OnRemoteCall.Subscribe([&](const velmora::RemoteCall& call) {
        atThere.push_back(std::get<std::string>(call.arguments.at(0)));
    });
    Write("well darn it");
    chat->SendMessage();
    ASSERT_EQ(chat->messagesDatas.size(), 1u);
    const MessageData& mine = chat->messagesDatas[0];
    EXPECT_TRUE(mine.isMessageMine);
    EXPECT_EQ(mine.listItemHeight, MessageData::MY_MESSAGE_HEIGHT);
    EXPECT_EQ(mine.messageText, "well **** it");
    EXPECT_EQ(mine.messageSenderName, "Hana");
    EXPECT_EQ(mine.messageTimeStr, "09:05");
    EXPECT_TRUE(chat->inputField->text().empty());
    Pump();
    EXPECT_EQ(atThere, std::vector<std::string>{"well **** it"});

    // A text the other sent unfiltered is masked here before it shows.
    there.RemoteCallToAll(theirCar, "ChatMessage", {std::string("darn <b>you</b>")});
    Pump();
    ASSERT_EQ(chat->messagesDatas.size(), 2u);
    const MessageData& theirs = chat->messagesDatas[1];
    EXPECT_FALSE(theirs.isMessageMine);
    EXPECT_EQ(theirs.listItemHeight, MessageData::OTHERS_MESSAGE_HEIGHT);
    EXPECT_EQ(theirs.messageSenderName, "Rita");
    EXPECT_EQ(theirs.messageText, "**** <b>you</b>");
    EXPECT_EQ(chat->unreadMessages, 2);
    EXPECT_EQ(velmora::ScriptState::Read("chatLast"),
              std::optional<velmora::ScriptState::Value>("**** <b>you</b>"));
    EXPECT_EQ(velmora::ScriptState::Read("chatRows"),
              std::optional<velmora::ScriptState::Value>(2.0));
    // The preview's markup is ours: the sender's tags are shown as typed.
    EXPECT_EQ(chat->messagePreviewText->text(),
              "<b>Rita:</b> **** <\xE2\x80\x8B"
              "b>you<\xE2\x80\x8B/b>");
}

TEST_F(ChatScreenTest, join_and_leave_lines_carry_the_name_and_time_and_are_not_unread) {
    ChatManager::OnChatMessageReceived.Raise("Bob", Type::PlayerJoined, {});
    ChatManager::OnChatMessageReceived.Raise("Bob", Type::PlayerLeft, {});
    ASSERT_EQ(chat->messagesDatas.size(), 2u);
    EXPECT_EQ(chat->messagesDatas[0].messageText, "<b>Bob</b> Joined The Room. (09:05)");
    EXPECT_EQ(chat->messagesDatas[0].listItemHeight, MessageData::PLAYER_UPDATE_HEIGHT);
    EXPECT_EQ(chat->messagesDatas[1].messageText, "<b>Bob</b> Left the room. (09:05)");
    EXPECT_EQ(velmora::ScriptState::Read("chatLastFrom"),
              std::optional<velmora::ScriptState::Value>("left Bob"));
    EXPECT_EQ(chat->messagePreviewText->text(), "<b>Bob</b> Left the room");
    EXPECT_EQ(chat->unreadMessages, 0);
    EXPECT_FALSE(chat->unreadMessagesCountView->activeSelf());
}

TEST_F(ChatScreenTest, the_badge_counts_to_99_plus_and_clears_when_the_chat_opens) {
    const velmora::NetworkMessageInfo fromRita{.senderNickname = "Rita", .viewId = theirCar};
    for (int i = 0; i < 100; ++i) {
        ChatManager::OnChatMessageReceived.Raise("hi", Type::Message, fromRita);
    }
    EXPECT_TRUE(chat->unreadMessagesCountView->activeSelf());
    EXPECT_EQ(chat->unreadMessagesCountText->text(), "99+");
    chat->OpenChat();
    EXPECT_EQ(chat->unreadMessages, 0);
    EXPECT_FALSE(chat->unreadMessagesCountView->activeSelf());
    ChatManager::OnChatMessageReceived.Raise("while open", Type::Message, fromRita);
    EXPECT_EQ(chat->unreadMessages, 0);
}

TEST_F(ChatScreenTest, the_preview_shows_five_seconds_from_the_latest_line) {
    ChatManager::OnChatMessageReceived.Raise("Bob", Type::PlayerJoined, {});
    Seconds(4.0);
    EXPECT_TRUE(chat->messagePreviewParent->activeSelf());
    ChatManager::OnChatMessageReceived.Raise("Bob", Type::PlayerLeft, {});
    Seconds(4.0);
    EXPECT_TRUE(chat->messagePreviewParent->activeSelf());
    Seconds(1.5);
    EXPECT_FALSE(chat->messagePreviewParent->activeSelf());

    // The open chat shows its lines itself.
    ChatManager::OnChatMessageReceived.Raise("Bob", Type::PlayerJoined, {});
    chat->OpenChat();
    EXPECT_FALSE(chat->messagePreviewParent->activeSelf());
    ChatManager::OnChatMessageReceived.Raise("Bob", Type::PlayerLeft, {});
    EXPECT_FALSE(chat->messagePreviewParent->activeSelf());
}

TEST_F(ChatScreenTest, texts_are_bounded_in_length_rate_and_rows_kept) {
    Write(std::string(250, 'a'));
    EXPECT_EQ(chat->inputField->text().size(),
              std::size_t{ChatScreenManager::MAX_MESSAGE_CHARACTERS});

    for (int i = 0; i < 6; ++i) {
        Write("line " + std::to_string(i));
        chat->SendMessage();
    }
    EXPECT_EQ(chat->messagesDatas.size(), 5u);
    EXPECT_EQ(chat->inputField->text(), "line 5");
    EXPECT_TRUE(chat->sendHint->gameObject().activeSelf());
    Seconds(1.1);
    chat->SendMessage();
    EXPECT_EQ(chat->messagesDatas.size(), 6u);
    EXPECT_FALSE(chat->sendHint->gameObject().activeSelf());

    for (std::size_t i = 0; i < ChatScreenManager::MAX_ROWS; ++i) {
        ChatManager::OnChatMessageReceived.Raise("Bob", Type::PlayerJoined, {});
    }
    EXPECT_EQ(chat->messagesDatas.size(), ChatScreenManager::MAX_ROWS);
}

TEST_F(ChatScreenTest, nothing_is_sent_from_an_empty_field_or_without_an_own_car) {
    chat->SendMessage();
    EXPECT_TRUE(chat->messagesDatas.empty());

    velmora::LogCapture log;
    velmora::Object::Destroy(*NetworkChatRelay::Instance());
    runtime.Tick(FRAME);
    Write("anyone?");
    chat->SendMessage();
    Pump();
    EXPECT_TRUE(chat->messagesDatas.empty());
    EXPECT_TRUE(chat->inputField->text().empty());
    EXPECT_TRUE(log.Contains("[ChatScreenManager] the local chat relay has no network view"));
}

TEST_F(ChatScreenTest, naughty_strings_typed_or_received_stay_bounded_and_well_formed) {
    const std::vector<std::string> strings = NaughtyStrings();
    ASSERT_GT(strings.size(), 100U);
    const velmora::NetworkMessageInfo fromRita{.senderNickname = "Rita", .viewId = theirCar};
    auto wellFormed = [](const std::string& text) {
        return ChatText::Decode(text, text.size()).replaced == 0;
    };
    for (const std::string& line : strings) {
        Write(line);
        EXPECT_LE(ChatText::Decode(chat->inputField->text(), line.size()).codePoints.size(),
                  std::size_t{ChatScreenManager::MAX_MESSAGE_CHARACTERS})
            << line;
        chat->SendMessage();
        Seconds(1.0);
        ChatManager::OnChatMessageReceived.Raise(line, Type::Message, fromRita);
        ASSERT_FALSE(chat->messagesDatas.empty());
        EXPECT_TRUE(wellFormed(chat->messagesDatas.back().messageText)) << line;
        EXPECT_TRUE(wellFormed(chat->messagePreviewText->text())) << line;
    }
    Pump();
    EXPECT_EQ(chat->messagesDatas.size(), ChatScreenManager::MAX_ROWS);
}

}  // namespace
