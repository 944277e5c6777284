#include "multiplayer/NetworkChatRelay.h"

#include <variant>

#include "multiplayer/ChatManager.h"
#include "platform/runtime/Log.h"

velmora::Ref<NetworkChatRelay> NetworkChatRelay::instance;

void NetworkChatRelay::Awake() {
    view_ = GetComponent<velmora::NetworkView>();
    if (view_) {
        calls_ =
            view_->OnCall.Subscribe([this](const velmora::RemoteCall& call) { Received(call); });
    }
}

void NetworkChatRelay::Start() {
    if (view_ && view_->isMine()) {
        instance = this;
    }
}

void NetworkChatRelay::OnDestroy() {
    calls_.Reset();
    if (instance.get() == this) {
        instance.Reset();
    }
}

bool NetworkChatRelay::ChatMessage(const std::string& message) const {
    if (!view_) {
        velmora::Log::Error("[NetworkChatRelay] the car has no network view; nothing is sent");
        return false;
    }
    return view_->CallToAll(CHAT_MESSAGE, {message});
}

// A call of another name, or one that does not carry exactly one text, is not a chat line.
void NetworkChatRelay::Received(const velmora::RemoteCall& call) const {
    if (call.method != CHAT_MESSAGE) {
        return;
    }
    const std::string* text =
        call.arguments.size() == 1 ? std::get_if<std::string>(&call.arguments[0]) : nullptr;
    if (text == nullptr) {
        velmora::Log::Warning("[NetworkChatRelay] a chat call without its text is ignored");
        return;
    }
    ChatManager::OnChatMessageReceived.Raise(*text, ChatManager::MessageType::Message, call.info);
}
