// ChatScreenManager: the open world's chat. Every line of ChatManager.OnChatMessageReceived
// becomes a row (the texts of the room's players, and the lines saying who joined and who left),
// with a short preview bar and a badge counting the texts that came while the chat was closed;
// what the player types is filtered and sent through the relay of the player's own car.
//
// Bounds a player may rely on: a text of at most MAX_MESSAGE_CHARACTERS characters, a few texts at
// once and then one a second (a text sent faster stays in the field with a hint), and the last
// MAX_ROWS rows kept. Names and texts of other players are shown as typed, never read as markup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/ChatManager.h"
#include "multiplayer/ChatMessageRow.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/ScriptState.h"

class ChatFilter;
class ChatMessagesList;

namespace velmora {
class GameObject;
class Transform;
namespace ui {
class Button;
class InputField;
class Text;
}  // namespace ui
}  // namespace velmora

class ChatScreenManager final : public velmora::Component {
public:
    static constexpr int MAX_MESSAGE_CHARACTERS = 200;
    static constexpr std::size_t MAX_ROWS = 300;
    static constexpr double SEND_BURST = 5.0;
    static constexpr double SECONDS_PER_SENT_MESSAGE = 1.0;
    static constexpr std::string_view JOINED_TERM = "Joined The Room";
    static constexpr std::string_view LEFT_TERM = "Left the room";
    static constexpr std::string_view SLOW_DOWN_TERM = "Wait a moment before sending more";

    // The chat's view from its description under `parent`: the chat button with its badge, the
    // preview bar and the chat screen (closed), with this manager on its root.
    static ChatScreenManager& Create(velmora::Transform& parent);

    velmora::Ref<ChatFilter> chatFilter;
    velmora::Ref<ChatMessagesList> chatMessagesList;
    velmora::Ref<velmora::ui::InputField> inputField;
    velmora::Ref<velmora::GameObject> unreadMessagesCountView;
    velmora::Ref<velmora::ui::Text> unreadMessagesCountText;
    velmora::Ref<velmora::GameObject> messagePreviewParent;
    velmora::Ref<velmora::ui::Text> messagePreviewText;
    // The chat screen itself, opened by the chat button (hidden meanwhile) and closed by its
    // close button.
    velmora::Ref<velmora::GameObject> chatScreen;
    velmora::Ref<velmora::GameObject> chatButton;
    // Says that a text waits because the player sends too fast.
    velmora::Ref<velmora::ui::Text> sendHint;

    std::vector<MessageData> messagesDatas;
    bool isChatScreenOpened = false;
    std::int32_t unreadMessages = 0;
    float messagePreviewActiveTime = 5.0F;
    float messagePreviewTimeLeft = 3.0F;
    bool isMessagePreviewActive = false;
    std::string message;

    void ChatScreenOpened();
    void ChatScreenClosed();
    void SendMessage();
    void ChatMessageReceived(const std::string& text, ChatManager::MessageType messageType,
                             const velmora::NetworkMessageInfo& messageInfo);

    static std::string GetCurrentSystemTime();
    static std::string GetPlayerUpdateMessage(const MessageData& data, bool addTime);
    static std::string GetMessage(const MessageData& data);
    void UpdateUnreadMessages();

    // Opens or closes the chat screen and tells the manager.
    void OpenChat();
    void CloseChat();

    // `text` safe inside markup: it shows as typed (a "<b>" in a name stays two characters and a
    // letter, not bold).
    static std::string EscapeMarkup(std::string_view text);

private:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;

    bool TakeSendToken();

    velmora::Event<const std::string&, ChatManager::MessageType,
                   const velmora::NetworkMessageInfo&>::Subscription received_;
    std::vector<velmora::Event<>::Subscription> clicks_;
    velmora::Event<const std::string&>::Subscription submitted_;
    // For scripts: the rows kept, the newest row's text, and its kind with the name it carries.
    velmora::ScriptState::Token rowsState_;
    velmora::ScriptState::Token lastState_;
    velmora::ScriptState::Token lastFromState_;
    double sendTokens_ = SEND_BURST;
    double sendTokensAt_ = 0.0;
};
