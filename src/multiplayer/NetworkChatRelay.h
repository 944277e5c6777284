// NetworkChatRelay: on every car in a room; a chat text travels as the remote call "ChatMessage"
// through the network view of its sender's car, to every player of the room, the sender included.
// The relay of the local player's own car is `instance`, the one that sends.
#pragma once

#include <string>

#include "platform/net/MultiplayerService.h"
#include "platform/net/NetworkView.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

class NetworkChatRelay final : public velmora::Component {
public:
    static constexpr const char* CHAT_MESSAGE = "ChatMessage";

    static velmora::Ref<NetworkChatRelay> instance;
    static NetworkChatRelay* Instance() { return instance.get(); }

    bool HasNetworkView() const { return static_cast<bool>(view_); }
    // Calls "ChatMessage" with `message` on every player; false (logged) without a view of
    // this device's own.
    bool ChatMessage(const std::string& message) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Received(const velmora::RemoteCall& call) const;

    velmora::Ref<velmora::NetworkView> view_;
    velmora::Event<const velmora::RemoteCall&>::Subscription calls_;
};
