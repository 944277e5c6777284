// A small client of the rooms service over the same transport and schema as the server: it says
// hello, joins, sends what a test asks (also bytes no real client would send) and keeps what the
// server said, merged as a game would keep it (the room list, the room's actors, objects, calls
// and car states). One thread pumps it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rooms.pb.h"
#include "rooms/EnetTransport.h"

namespace velmora::testing {

class RoomsTestClient {
public:
    // Starts connecting to 127.0.0.1:port; connected() says when it is done.
    explicit RoomsTestClient(std::uint16_t port);
    // Says goodbye to the server, as a client that leaves does.
    ~RoomsTestClient();
    RoomsTestClient(const RoomsTestClient&) = delete;
    RoomsTestClient& operator=(const RoomsTestClient&) = delete;

    // Takes what arrived, waiting at most `timeoutMs` for the first packet.
    void Pump(int timeoutMs = 0);
    void Send(const rooms::ClientMessage& message,
              rooms::Channel channel = rooms::Channel::Reliable);
    void SendBytes(const std::string& bytes, rooms::Channel channel = rooms::Channel::Reliable);
    // Drops the connection without telling the server, as a phone that lost its network does.
    void Vanish();

    void Hello(const std::string& region = "eu", const std::string& version = "2",
               const std::string& nickname = "");
    void JoinLobby();
    void CreateRoom(const std::string& name, std::uint32_t maxPlayers = 8, bool open = true,
                    bool visible = true);
    void JoinRoom(const std::string& name);
    void JoinRandomRoom();
    void LeaveRoom();
    void SetProperty(std::uint32_t actor, const std::string& key,
                     const rooms::PropertyValue& value);
    void Instantiate(const std::string& templatePath);
    void Destroy(std::uint32_t viewId);
    void Call(std::uint32_t viewId, const std::string& method, const std::string& text);
    void SendCarState(std::uint32_t viewId, std::uint32_t sequence, float x);

    bool connected() const { return connected_; }
    bool disconnected() const { return disconnected_; }
    std::uint32_t disconnectReason() const { return disconnectReason_; }
    bool welcomed() const { return welcomed_; }
    bool inLobby() const { return inLobby_; }
    const std::optional<std::string>& goodbye() const { return goodbye_; }

    // The lobby's room list, merged from its updates.
    const std::map<std::string, rooms::RoomListEntry>& roomList() const { return roomList_; }
    // The room this client is in (none before joining, after leaving).
    const std::optional<std::string>& room() const { return room_; }
    std::uint32_t localActor() const { return localActor_; }
    std::uint32_t master() const { return master_; }
    const std::map<std::uint32_t, rooms::Actor>& actors() const { return actors_; }
    const std::map<std::uint32_t, rooms::NetworkObject>& objects() const { return objects_; }
    const std::vector<rooms::RemoteCallReceived>& calls() const { return calls_; }
    const std::vector<rooms::CarStateReceived>& carStates() const { return carStates_; }
    const std::vector<rooms::OperationFailed>& failures() const { return failures_; }
    // Every reliable packet as it came, for decoding elsewhere.
    const std::vector<std::string>& packets() const { return packets_; }

    // The value of an actor's property, when it has one.
    std::optional<rooms::PropertyValue> Property(std::uint32_t actor, const std::string& key) const;
    bool HasFailed(rooms::Operation operation, std::uint32_t code) const;

private:
    void Take(const rooms::ServerMessage& message);

    std::unique_ptr<rooms::EnetTransport> transport_;
    bool connected_ = false;
    bool disconnected_ = false;
    std::uint32_t disconnectReason_ = 0;
    bool welcomed_ = false;
    bool inLobby_ = false;
    std::optional<std::string> goodbye_;
    std::map<std::string, rooms::RoomListEntry> roomList_;
    std::optional<std::string> room_;
    std::uint32_t localActor_ = 0;
    std::uint32_t master_ = 0;
    std::map<std::uint32_t, rooms::Actor> actors_;
    std::map<std::uint32_t, rooms::NetworkObject> objects_;
    std::vector<rooms::RemoteCallReceived> calls_;
    std::vector<rooms::CarStateReceived> carStates_;
    std::vector<rooms::OperationFailed> failures_;
    std::vector<std::string> packets_;
};

rooms::PropertyValue FloatValue(float value);
rooms::PropertyValue IntValue(std::int32_t value);

}  // namespace velmora::testing
