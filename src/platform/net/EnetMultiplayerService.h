// The rooms service over the network: a client of velmora-server's rooms listener, speaking its
// schema over ENet (reliable ordered messages on one channel, car states unreliable and sequenced
// on the other). The connection is a state machine (MultiplayerClientState); every request is a
// message sent at once, and everything that arrives is taken and raised in Service().
//
// Timers follow the definition's clock (the frame loop's unscaled time by default): a connection
// whose hello is not answered within `connectTimeoutSeconds` fails (ConnectFailed); a request left
// unanswered for `timeoutSeconds`, or a connection the network drops, is lost (Timeout); a server
// goodbye or a disconnect with a reason is ServerDisconnect with that reason. In lockstep (a
// headless run) Service() first waits, within those same bounds, for the answers to every request
// sent before it, so a scripted run sees each answer in the same frame on an idle or a loaded
// machine; a windowed game never waits.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/net/MultiplayerService.h"
#include "rooms.pb.h"
#include "rooms/RoomsTransport.h"

namespace velmora {

// An open connection to a rooms listener: the transport and the peer that is the server.
struct RoomsClientTransport {
    std::unique_ptr<rooms::RoomsTransport> transport;
    rooms::PeerId server = 0;
};

struct EnetMultiplayerDefinition {
    // Waits in Service() for the answers due (a headless run).
    bool lockstep = false;
    // How long each Service() waits for the network when nothing is due (0: it only takes what
    // is there, as a frame must).
    int pollMilliseconds = 0;
    // Seconds for the timers; empty: the frame loop's unscaled time (a steady clock without one).
    std::function<double()> clock;
    // Opens a connection to HOST:PORT; empty: ENet. Nothing when it cannot even start.
    std::function<std::optional<RoomsClientTransport>(const std::string& host, std::uint16_t port)>
        connect;
};

class EnetMultiplayerService final : public MultiplayerService {
public:
    explicit EnetMultiplayerService(EnetMultiplayerDefinition definition = {});
    // Tells the server it leaves, without waiting.
    ~EnetMultiplayerService() override;
    EnetMultiplayerService(const EnetMultiplayerService&) = delete;
    EnetMultiplayerService& operator=(const EnetMultiplayerService&) = delete;

    MultiplayerSettings& settings() override { return settings_; }
    void SetGameVersion(const std::string& version) override { settings_.gameVersion = version; }
    bool ConnectUsingSettings() override;
    void Disconnect() override;
    MultiplayerClientState state() const override { return state_; }
    bool IsConnected() const override;
    bool IsConnectedAndReady() const override;
    bool InLobby() const override { return state_ == MultiplayerClientState::InLobby; }
    bool InRoom() const override { return state_ == MultiplayerClientState::InRoom; }
    std::string CloudRegion() const override;
    const std::string& lastDisconnectReason() const override { return disconnectReason_; }

    bool JoinLobby() override;
    bool LeaveRoom() override;
    bool JoinRoom(const std::string& name) override;
    bool JoinRandomRoom() override;
    bool CreateRoom(const std::string& name, const RoomOptions& options) override;
    std::optional<CurrentRoom> currentRoom() const override;

    void SetNickname(const std::string& nickname) override;
    const std::string& nickname() const override { return nickname_; }
    bool SetLocalPlayerProperties(const NetworkProperties& properties) override;
    int localActorNumber() const override { return room_ ? room_->localActor : 0; }

    std::optional<int> Instantiate(const std::string& templatePath, const Vector3& position,
                                   const Quaternion& rotation, int group) override;
    bool Destroy(int viewId) override;
    std::vector<NetworkObject> objects() const override;

    bool RemoteCallToAll(int viewId, const std::string& method,
                         const std::vector<NetworkValue>& arguments) override;
    bool SendCarState(const CarState& state) override;

    void SetMessageQueueRunning(bool running) override { queueRunning_ = running; }
    bool IsMessageQueueRunning() const override { return queueRunning_; }

    void Service() override;

    // Requests sent and not answered yet (the lockstep waits for them).
    int unansweredRequests() const { return unanswered_; }
    // The room's messages a paused queue holds.
    std::size_t heldMessages() const { return held_.size(); }

private:
    struct Room {
        std::string name;
        int maxPlayers = 0;
        int masterActor = 0;
        int localActor = 0;
        std::map<int, NetworkPlayer> players;
        std::map<int, NetworkObject> objects;
        // This client's objects the server has not confirmed yet, in the order they were sent.
        std::deque<int> unconfirmed;
        // This client's objects destroyed here whose destroy the server has not answered yet.
        std::set<int> destroying;
        // The latest car-state sequence taken of each view.
        std::map<int, std::uint32_t> lastSequence;
        int nextView = 1;
    };

    double Now() const;
    // Sends on the reliable channel; `answered`: the server answers it (the lockstep and the
    // lost-connection timer wait for that).
    void Send(const rooms::ClientMessage& message, bool answered);
    void Expect();
    void Answered();
    bool Ready(const char* request) const;
    bool BeginJoin(const char* request);

    // Takes what the transport has, waiting at most `timeoutMs` for the first event.
    void Receive(int timeoutMs);
    void WaitForAnswers();
    void Take(rooms::ServerMessage message);
    // The connection's messages and the answers to this client's requests: never held.
    void Apply(const rooms::ServerMessage& message);
    // A room's (or the lobby's) message: held while the queue is paused.
    void ApplyOfRoom(const rooms::ServerMessage& message);
    void DeliverHeld();
    void CheckTimers();

    void HandleWelcome(const rooms::Welcome& welcome);
    void HandleJoinedRoom(const rooms::JoinedRoom& joined);
    void HandleFailed(const rooms::OperationFailed& failed);
    void HandleActorLeft(const rooms::ActorLeft& left);
    void HandleInstantiated(const rooms::NetworkObject& object);
    void HandleDestroyed(int viewId);
    void HandleRemoteCall(const rooms::RemoteCallReceived& call);
    void HandleCarState(const rooms::CarStateReceived& received);
    bool IsAnswer(const rooms::ServerMessage& message) const;

    // Ends the connection (the transport is closed) and raises OnDisconnected(cause).
    void End(DisconnectCause cause);
    void CloseTransport();
    void ForgetRoom();
    NetworkPlayer Player(const NetworkPlayer& player) const;
    NetworkMessageInfo InfoFrom(int senderActor, int viewId) const;

    EnetMultiplayerDefinition definition_;
    MultiplayerSettings settings_;
    MultiplayerClientState state_ = MultiplayerClientState::Disconnected;
    // Where a join goes back to when it is refused.
    MultiplayerClientState beforeJoin_ = MultiplayerClientState::ConnectedToMaster;
    std::optional<RoomsClientTransport> connection_;
    bool transportUp_ = false;
    bool goodbyeHeard_ = false;
    std::optional<DisconnectCause> endedBy_;
    double connectStartedAt_ = 0.0;
    double disconnectStartedAt_ = 0.0;
    std::string region_;
    std::string disconnectReason_;
    std::string nickname_;
    NetworkProperties localProperties_;
    std::optional<Room> room_;
    // The actor number as the packets taken so far tell it (the answers are counted as they
    // arrive, before they are raised).
    int wireActor_ = 0;
    int unanswered_ = 0;
    double waitingSince_ = 0.0;
    bool queueRunning_ = true;
    // What arrived and is not raised yet: taken in order.
    std::deque<rooms::ServerMessage> inbox_;
    // A room's messages kept while the queue is paused, in order.
    std::deque<rooms::ServerMessage> held_;
    std::string buffer_;
};

}  // namespace velmora
