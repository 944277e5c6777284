#include "multiplayer/ChatScreenManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/AudioManager.h"
#include "multiplayer/ChatFilter.h"
#include "multiplayer/ChatMessagesList.h"
#include "multiplayer/ChatSprites.h"
#include "multiplayer/NetworkChatRelay.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/LocalClock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"

using velmora::ui::Button;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;

namespace {

constexpr std::string_view SCREEN = "ChatScreen";
// After a "<", so that what follows is never read as a tag; it has no width.
constexpr std::string_view ZERO_WIDTH_SPACE = "\xE2\x80\x8B";
constexpr float ROW_SPACING = 8.0F;

std::string Translate(std::string_view term) {
    return velmora::LocalizationService::Instance().GetTranslation(term);
}

void SetActive(const velmora::Ref<velmora::GameObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

}  // namespace

ChatScreenManager& ChatScreenManager::Create(velmora::Transform& parent) {
    ChatSprites::Offer();
    velmora::GameObject* root = ViewLibrary::Instantiate(SCREEN, &parent);
    if (root == nullptr) {
        root = &velmora::ui::UiFactory::CreateRect("Chat", parent).gameObject();
    }
    auto& chat = root->AddComponent<ChatScreenManager>();
    chat.chatFilter = &root->AddComponent<ChatFilter>();
    const auto description = ViewLibrary::Load(SCREEN);
    if (!description) {
        return chat;
    }
    ViewBinding view(*root, *description);
    velmora::Ref<Button> open;
    velmora::Ref<Button> close;
    velmora::Ref<Button> send;
    velmora::Ref<velmora::ui::ScrollRect> scroll;
    chat.unreadMessagesCountView = view.Find("Chat Button/Unread");
    chat.messagePreviewParent = view.Find("Preview");
    chat.chatScreen = view.Find("Chat Panel");
    chat.chatButton = view.Find("Chat Button");
    view.Bind("Chat Button", open)
        .Bind("Chat Button/Unread/Count", chat.unreadMessagesCountText)
        .Bind("Preview/Text", chat.messagePreviewText)
        .Bind("Messages", scroll)
        .Bind("Input", chat.inputField)
        .Bind("Send", send)
        .Bind("Close", close)
        .Bind("Hint", chat.sendHint);
    if (scroll) {
        scroll->horizontal = false;
        scroll->vertical = true;
        auto& scroller = scroll->gameObject().AddComponent<velmora::ui::RecyclingScroller>();
        scroller.spacing = ROW_SPACING;
        scroller.padding = velmora::ui::RectOffset{0.0F, 0.0F, ROW_SPACING, ROW_SPACING};
        auto& list = scroll->gameObject().AddComponent<ChatMessagesList>();
        list.scroller = scroller;
        chat.chatMessagesList = list;
    }
    if (chat.inputField) {
        chat.inputField->SetCharacterLimit(MAX_MESSAGE_CHARACTERS);
        if (velmora::ui::Text* typed = chat.inputField->textComponent()) {
            typed->SetSupportRichText(false);
        }
    }
    ChatScreenManager* self = &chat;
    if (open) {
        chat.clicks_.push_back(open->onClick.Subscribe([self] { self->OpenChat(); }));
    }
    if (close) {
        chat.clicks_.push_back(close->onClick.Subscribe([self] { self->CloseChat(); }));
    }
    if (send) {
        chat.clicks_.push_back(send->onClick.Subscribe([self] { self->SendMessage(); }));
    }
    SetActive(chat.chatScreen, false);
    return chat;
}

void ChatScreenManager::OnEnable() {
    received_ = ChatManager::OnChatMessageReceived.Subscribe(
        [this](const std::string& text, ChatManager::MessageType type,
               const velmora::NetworkMessageInfo& info) { ChatMessageReceived(text, type, info); });
    const velmora::Ref<ChatScreenManager> self(*this);
    rowsState_ = velmora::ScriptState::Publish("chatRows", [self] {
        return velmora::ScriptState::Value(self ? static_cast<double>(self->messagesDatas.size())
                                                : 0.0);
    });
    lastState_ = velmora::ScriptState::Publish("chatLast", [self] {
        return velmora::ScriptState::Value(self && !self->messagesDatas.empty()
                                               ? self->messagesDatas.back().messageText
                                               : std::string());
    });
    // The newest row's kind and who it names, as a line with a time in it is hard to wait for.
    lastFromState_ = velmora::ScriptState::Publish("chatLastFrom", [self] {
        if (!self || self->messagesDatas.empty()) {
            return velmora::ScriptState::Value(std::string());
        }
        const MessageData& last = self->messagesDatas.back();
        static constexpr const char* KINDS[] = {"message", "joined", "left"};
        return velmora::ScriptState::Value(std::string(KINDS[static_cast<int>(last.messageType)]) +
                                           " " + last.messageSenderName);
    });
}

void ChatScreenManager::OnDisable() {
    received_.Reset();
    rowsState_.Reset();
    lastState_.Reset();
    lastFromState_.Reset();
}

void ChatScreenManager::Start() {
    SetActive(messagePreviewParent, false);
    if (sendHint) {
        sendHint->gameObject().SetActive(false);
    }
    UpdateUnreadMessages();
}

void ChatScreenManager::OpenChat() {
    SetActive(chatButton, false);
    SetActive(chatScreen, true);
    ChatScreenOpened();
}

void ChatScreenManager::CloseChat() {
    SetActive(chatScreen, false);
    SetActive(chatButton, true);
    ChatScreenClosed();
}

void ChatScreenManager::ChatScreenOpened() {
    isChatScreenOpened = true;
    SetActive(messagePreviewParent, false);
    isMessagePreviewActive = false;
    messagePreviewTimeLeft = 0.0F;
    unreadMessages = 0;
    UpdateUnreadMessages();
    if (chatMessagesList) {
        chatMessagesList->UpdateChat();
    }
}

void ChatScreenManager::ChatScreenClosed() {
    isChatScreenOpened = false;
}

void ChatScreenManager::SendMessage() {
    if (!inputField || inputField->text().empty()) {
        return;
    }
    const bool tooFast = !TakeSendToken();
    if (sendHint) {
        sendHint->gameObject().SetActive(tooFast);
        sendHint->SetText(Translate(SLOW_DOWN_TERM));
    }
    if (tooFast) {
        return;
    }
    message = inputField->text();
    NetworkChatRelay* relay = NetworkChatRelay::Instance();
    if (relay != nullptr && relay->HasNetworkView()) {
        relay->ChatMessage(chatFilter ? chatFilter->GetFilteredText(message) : message);
    } else {
        velmora::Log::Error("[ChatScreenManager] the local chat relay has no network view");
    }
    inputField->SetText("");
}

bool ChatScreenManager::TakeSendToken() {
    const double now = velmora::Time::unscaledTime();
    sendTokens_ =
        std::min(SEND_BURST, sendTokens_ + (now - sendTokensAt_) / SECONDS_PER_SENT_MESSAGE);
    sendTokensAt_ = now;
    if (sendTokens_ < 1.0) {
        return false;
    }
    sendTokens_ -= 1.0;
    return true;
}

void ChatScreenManager::ChatMessageReceived(const std::string& text,
                                            ChatManager::MessageType messageType,
                                            const velmora::NetworkMessageInfo& messageInfo) {
    using Type = ChatManager::MessageType;
    if (messageType == Type::Message && !isChatScreenOpened) {
        ++unreadMessages;
    }
    UpdateUnreadMessages();
    if (messageInfo.viewId != 0 && !messageInfo.viewIsMine) {
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->PlaySound(AudioManager::SoundType::ChatMessage);
        }
    }
    MessageData data;
    data.messageType = messageType;
    data.messageTimeStr = GetCurrentSystemTime();
    std::string preview;
    if (messageType == Type::PlayerJoined || messageType == Type::PlayerLeft) {
        data.listItemHeight = MessageData::PLAYER_UPDATE_HEIGHT;
        data.messageSenderName = text;
        data.messageText = GetPlayerUpdateMessage(data, true);
        preview = GetPlayerUpdateMessage(data, false);
    } else {
        // A sender may have skipped its own filter: what is shown here is filtered here.
        data.messageText = chatFilter ? chatFilter->GetFilteredText(text) : text;
        data.messageSenderName = messageInfo.senderNickname;
        data.messageTime = messageInfo.sentServerTime;
        data.isMessageMine = messageInfo.viewIsMine;
        data.listItemHeight = data.isMessageMine ? MessageData::MY_MESSAGE_HEIGHT
                                                 : MessageData::OTHERS_MESSAGE_HEIGHT;
        preview = "<b>" + EscapeMarkup(data.messageSenderName) + ":</b> " +
                  EscapeMarkup(data.messageText);
    }
    if (messagePreviewText) {
        messagePreviewText->SetText(preview);
    }
    messagesDatas.push_back(std::move(data));
    if (messagesDatas.size() > MAX_ROWS) {
        messagesDatas.erase(
            messagesDatas.begin(),
            messagesDatas.begin() + static_cast<std::ptrdiff_t>(messagesDatas.size() - MAX_ROWS));
    }
    // The open chat shows the line itself; the preview is for a closed one.
    if (!isChatScreenOpened) {
        SetActive(messagePreviewParent, true);
        isMessagePreviewActive = true;
        messagePreviewTimeLeft = messagePreviewActiveTime;
    }
    if (chatMessagesList) {
        chatMessagesList->UpdateMessageData(messagesDatas);
    }
}

void ChatScreenManager::FixedUpdate() {
    if (messagePreviewTimeLeft > 0.0F) {
        messagePreviewTimeLeft -= velmora::Time::fixedDeltaTime();
    } else if (isMessagePreviewActive) {
        SetActive(messagePreviewParent, false);
        isMessagePreviewActive = false;
    }
}

std::string ChatScreenManager::GetCurrentSystemTime() {
    const velmora::LocalDateTime now = velmora::LocalClock::Now();
    char clock[8];
    std::snprintf(clock, sizeof clock, "%02d:%02d", now.hour % 100, now.minute % 100);
    return clock;
}

std::string ChatScreenManager::GetPlayerUpdateMessage(const MessageData& data, bool addTime) {
    std::string line = "<b>" + EscapeMarkup(data.messageSenderName) + "</b> " + GetMessage(data);
    if (addTime) {
        line += ". (" + data.messageTimeStr + ")";
    }
    return line;
}

std::string ChatScreenManager::GetMessage(const MessageData& data) {
    return Translate(data.messageType == ChatManager::MessageType::PlayerJoined ? JOINED_TERM
                                                                                : LEFT_TERM);
}

void ChatScreenManager::UpdateUnreadMessages() {
    SetActive(unreadMessagesCountView, unreadMessages > 0);
    if (unreadMessagesCountText) {
        unreadMessagesCountText->SetText(unreadMessages < 100 ? std::to_string(unreadMessages)
                                                              : std::string("99+"));
    }
}

std::string ChatScreenManager::EscapeMarkup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        escaped += c;
        if (c == '<') {
            escaped += ZERO_WIDTH_SPACE;
        }
    }
    return escaped;
}
