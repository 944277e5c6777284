// ChatManager: the one place the chat's lines arrive: the texts of the room's players, which come
// through the relay on each player's car, and the lines that say a player joined or left, which
// follow the remote cars appearing and vanishing.
#pragma once

#include <string>

#include "platform/net/MultiplayerService.h"
#include "platform/runtime/Event.h"

class ChatManager {
public:
    enum class MessageType { Message = 0, PlayerJoined = 1, PlayerLeft = 2 };

    // (the text, or the joining or leaving player's nickname; the kind of line; how a text came:
    // its sender, the server's time of sending and the view it came through; empty for join and
    // leave lines).
    static inline velmora::Event<const std::string&, MessageType,
                                 const velmora::NetworkMessageInfo&>
        OnChatMessageReceived;
};
