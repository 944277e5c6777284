// The rooms service without a network: events of connections in, messages to send out through an
// outbox. It decides who may do what: every message is checked for size, then for its sender's
// state and ownership, then for its ranges; what fails is dropped and counted, and a client that
// keeps sending such messages is disconnected with a reason. One thread drives it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "rooms.pb.h"
#include "rooms/ClientConnection.h"
#include "rooms/ReturnCode.h"
#include "rooms/Room.h"
#include "rooms/RoomsDefinition.h"
#include "rooms/RoomsTransport.h"

namespace velmora::rooms {

class RoomsOutbox {
public:
    virtual ~RoomsOutbox() = default;
    virtual void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) = 0;
    // The same bytes to each of the peers.
    virtual void SendToEach(std::span<const PeerId> peers, Channel channel,
                            std::span<const std::uint8_t> data) {
        for (const PeerId peer : peers) {
            Send(peer, channel, data);
        }
    }
    virtual void Disconnect(PeerId peer, DisconnectReason reason) = 0;
};

struct RoomsCounters {
    std::uint64_t messagesIn = 0;
    std::uint64_t messagesOut = 0;
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    // Dropped messages by reason ("oversize", "malformed", "rate_limited", ...).
    std::map<std::string, std::uint64_t> drops;
    // Clients disconnected by the server, by reason ("bad_messages", "hello_timeout").
    std::map<std::string, std::uint64_t> disconnects;
    std::size_t connections = 0;
    std::size_t rooms = 0;
    std::size_t actors = 0;
};

class RoomsService {
public:
    // The remote call that carries a chat text.
    static constexpr const char* CHAT_METHOD = "ChatMessage";

    RoomsService(RoomsDefinition definition, RoomsOutbox& outbox);

    // `listener`: the index of the definition's listener the peer came through.
    void OnConnected(PeerId peer, std::size_t listener, double now);
    void OnReceived(PeerId peer, Channel channel, std::span<const std::uint8_t> data, double now);
    void OnDisconnected(PeerId peer);
    // Relays the car states held back for their pace, sends the lobbies' room-list changes, closes
    // half-open connections.
    void Tick(double now);
    // Tells every client the server is stopping and disconnects it.
    void Shutdown();

    const RoomsCounters& counters() const { return counters_; }

private:
    struct Lobby {
        std::map<std::string, std::unique_ptr<Room>> rooms;
        std::map<PeerId, bool> members;
        // Rooms whose list entry changed since the last update.
        std::map<std::string, bool> changed;
    };

    void Dispatch(ClientConnection& client, const ClientMessage& message, double now);
    void OnHello(ClientConnection& client, const Hello& hello);
    void OnJoinLobby(ClientConnection& client);
    void OnCreateRoom(ClientConnection& client, const CreateRoom& create);
    void OnJoinRoom(ClientConnection& client, const std::string& name, Operation operation);
    void OnJoinRandom(ClientConnection& client);
    void OnSetNickname(ClientConnection& client, const SetNickname& set);
    void OnSetProperties(ClientConnection& client, const SetProperties& set, double now);
    void OnInstantiate(ClientConnection& client, const Instantiate& instantiate, double now);
    void OnDestroy(ClientConnection& client, const Destroy& destroy, double now);
    void OnRemoteCall(ClientConnection& client, const RemoteCall& call, double now);
    void OnCarState(ClientConnection& client, const CarState& state, double now);
    bool TakeChat(ClientConnection& client, RemoteCallReceived& call, double now);
    std::string Masked(const std::string& text) const;
    void RelayCarState(Room& room, PeerId owner, const CarStateReceived& state);

    void Enter(ClientConnection& client, Room& room, Operation operation);
    void Leave(ClientConnection& client);
    // Leaves the room and tells the client so.
    void LeaveAndTell(ClientConnection& client);
    void LeaveLobby(ClientConnection& client);

    Room* RoomOf(ClientConnection& client);
    void Broadcast(Room& room, const ServerMessage& message, Channel channel, PeerId except = 0);
    void SendTo(PeerId peer, const ServerMessage& message, Channel channel = Channel::Reliable);
    // `viewId`: the object a refused instantiate named, 0 for other operations.
    void Fail(ClientConnection& client, Operation operation, ReturnCode code,
              const std::string& text, std::uint32_t viewId = 0);
    // Drops the message; disconnects a client that keeps doing it.
    void Drop(ClientConnection& client, const std::string& reason, const std::string& detail,
              double now);
    void Close(ClientConnection& client, DisconnectReason reason, const std::string& text);
    void CountShape();

    RoomsDefinition definition_;
    RoomsOutbox& outbox_;
    std::unordered_map<PeerId, ClientConnection> clients_;
    std::map<std::string, Lobby> lobbies_;
    RoomsCounters counters_;
    std::string buffer_;
    std::vector<PeerId> receivers_;
};

}  // namespace velmora::rooms
