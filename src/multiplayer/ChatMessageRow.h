// One row of the chat list and what it shows: a text of this device's player (right-hand bubble),
// of another player (left-hand bubble, with the sender's name), or a line saying a player joined
// or left. `Message` is the row the list recycles; it holds the four variants and shows one.
#pragma once

#include <string>
#include <string_view>

#include "multiplayer/ChatManager.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/RecyclingScroller.h"

namespace velmora {
class GameObject;
class Transform;
namespace ui {
class Text;
}  // namespace ui
}  // namespace velmora

struct MessageData {
    static constexpr float MY_MESSAGE_HEIGHT = 110.0F;
    static constexpr float OTHERS_MESSAGE_HEIGHT = 140.0F;
    static constexpr float PLAYER_UPDATE_HEIGHT = 58.0F;

    float listItemHeight = 160.0F;
    bool isMessageMine = false;
    ChatManager::MessageType messageType = ChatManager::MessageType::Message;
    std::string messageSenderName;
    std::string messageText;
    // The server's time of sending, in seconds (chat texts only; kept, not shown).
    double messageTime = 0.0;
    // Local arrival time, "HH:MM".
    std::string messageTimeStr;
};

struct MessageView {
    velmora::Ref<velmora::GameObject> mainParent;
    velmora::Ref<velmora::ui::Text> messageSenderText;
    velmora::Ref<velmora::ui::Text> messageText;
    velmora::Ref<velmora::ui::Text> messageTimeText;
};

class ChatCellView : public velmora::ui::RecyclingCellView {
public:
    MessageData messageData;

    virtual void SetData(const MessageData& data) { messageData = data; }
};

class Message final : public ChatCellView {
public:
    static constexpr std::string_view CELL_IDENTIFIER = "ChatMessage";

    // The row template: the four variants of the row's description, bound.
    static Message& Create(velmora::Transform& parent);

    MessageView myMessage;
    MessageView othersMessage;
    MessageView playerJoinedMessage;
    MessageView playerLeftMessage;
    MessageData data;

    void SetData(const MessageData& rowData) override;
    void UpdateData();
    void SetupForMyMessage();
    void SetupForOthersMessage();
    void SetupForPlayerJoined();
    void SetupForPlayerLeft();

    void RefreshCellView() override { UpdateData(); }
};
