// A rooms service that tests drive, in memory. Clients made on one `FakeRoomsNetwork` see each
// other as clients of one server do: regions with their lobbies, rooms with actors, a master,
// properties, objects, calls and car states. Whatever the server would answer is queued on the
// receiving client and raised by its next Service() call (so a test sees one frame of delay, as on
// a real network); a room's messages wait while that client's queue is paused. Any request fails on
// demand with the code and message a test gives, and the connection can be dropped under a client.
//
// The network must outlive its clients.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/MultiplayerService.h"

namespace velmora {

class FakeMultiplayerService;

class FakeRoomsNetwork {
public:
    FakeRoomsNetwork() = default;
    FakeRoomsNetwork(const FakeRoomsNetwork&) = delete;
    FakeRoomsNetwork& operator=(const FakeRoomsNetwork&) = delete;

    // The server's clock, as remote calls carry it; a test moves it.
    double serverTime = 0.0;
    // Connecting fails (ConnectFailed) while false.
    bool reachable = true;

    // The rooms of a region, as the lobby lists them, by name.
    std::vector<RoomInfo> Rooms(const std::string& region) const;

private:
    friend class FakeMultiplayerService;

    struct Room {
        std::string region;
        std::string gameVersion;
        std::string name;
        RoomOptions options;
        std::vector<FakeMultiplayerService*> members;
        int masterActor = 0;
        int nextActor = 1;
        std::map<int, NetworkObject> objects;
    };

    Room* Find(const std::string& region, const std::string& version, const std::string& name);
    RoomInfo Info(const Room& room, bool removed) const;
    // Tells every client in the room's lobby that the room changed.
    void AnnounceRoom(const Room& room, bool removed);
    void RemoveMember(Room& room, FakeMultiplayerService& client);

    std::vector<FakeMultiplayerService*> clients_;
    std::vector<std::unique_ptr<Room>> rooms_;
};

class FakeMultiplayerService final : public MultiplayerService {
public:
    // A request a test can make fail.
    enum class Request { Connect, JoinRoom, JoinRandomRoom, CreateRoom, Instantiate };

    // A client of its own network, alone there.
    FakeMultiplayerService();
    explicit FakeMultiplayerService(FakeRoomsNetwork& network);
    ~FakeMultiplayerService() override;
    FakeMultiplayerService(const FakeMultiplayerService&) = delete;
    FakeMultiplayerService& operator=(const FakeMultiplayerService&) = delete;

    MultiplayerSettings& settings() override { return settings_; }
    void SetGameVersion(const std::string& version) override;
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
    int localActorNumber() const override { return room_ != nullptr ? actor_ : 0; }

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

    // Test controls.
    // The next request of this kind fails with this code and message (a connect: ConnectFailed).
    void FailNext(Request request, std::int16_t code, const std::string& message);
    // The server ends the session: the client hears OnDisconnected(cause) on its next Service().
    void DropConnection(DisconnectCause cause, const std::string& reason = {});
    // Every request made, one line each ("ConnectUsingSettings eu", "JoinRoom Main", ...), in
    // order.
    const std::vector<std::string>& requests() const { return requests_; }
    // Notifications queued and not yet raised (room messages held by a paused queue included).
    std::size_t pendingNotifications() const { return inbox_.size(); }
    // Car states this client sent, in order.
    const std::vector<CarState>& sentCarStates() const { return sentCarStates_; }

private:
    friend class FakeRoomsNetwork;

    struct Notification {
        // A room's message waits while the queue is paused; a connection's never does.
        bool ofRoom = false;
        std::function<void()> raise;
    };

    void Post(bool ofRoom, std::function<void()> raise);
    bool Ready(const char* request) const;
    // Answers a join or create with a failure: the client goes back to where it was.
    bool Refuse(MultiplayerClientState before, Event<std::int16_t, const std::string&>& failed,
                std::int16_t code, const std::string& message);
    std::optional<std::pair<std::int16_t, std::string>> TakeFailure(Request request);
    // Puts this client into the room as a new actor and tells everyone.
    void Enter(FakeRoomsNetwork::Room& room);
    void Leave();
    NetworkPlayer Player(const FakeRoomsNetwork::Room& room,
                         const FakeMultiplayerService& member) const;
    NetworkMessageInfo InfoFrom(int viewId) const;

    std::unique_ptr<FakeRoomsNetwork> ownNetwork_;
    FakeRoomsNetwork& network_;
    MultiplayerSettings settings_;
    MultiplayerClientState state_ = MultiplayerClientState::Disconnected;
    std::string region_;
    std::string disconnectReason_;
    std::string nickname_;
    NetworkProperties properties_;
    FakeRoomsNetwork::Room* room_ = nullptr;
    int actor_ = 0;
    int nextView_ = 1;
    bool queueRunning_ = true;
    std::deque<Notification> inbox_;
    std::map<Request, std::pair<std::int16_t, std::string>> failures_;
    std::vector<std::string> requests_;
    std::vector<CarState> sentCarStates_;
    std::map<int, std::uint32_t> lastSequence_;
};

}  // namespace velmora
