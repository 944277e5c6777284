// The realtime rooms service as the game sees it: a connection to one region of the service, its
// lobby and room list, rooms of a few players, the players' nicknames and custom properties,
// networked objects created by template path and owned by one player, remote calls through an
// object's view, the unreliable car-state stream, and a pause of the incoming queue.
//
// Requests never block: they are sent and their outcome arrives later as a notification. A
// request the client cannot send in its present state returns false (and logs why); it raises no
// notification. Notifications are raised on the main thread from `Service()`, which the owner
// calls once per frame; while the message queue is paused nothing of the room is delivered, and
// what arrived meanwhile is delivered in order once it runs again. The connection's notifications
// and the answers to this client's own requests (connected, disconnected, joined or left a lobby or
// a room, a request failed) are delivered even while the queue is paused.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"

namespace velmora {

// A custom property's or a remote call argument's value.
using NetworkValue = std::variant<float, std::int32_t, std::string, bool>;
using NetworkProperties = std::map<std::string, NetworkValue>;

struct MultiplayerSettings {
    // The service's address, "host:port".
    std::string server = "127.0.0.1:5056";
    std::string appId;
    // Clients of different game versions never see each other.
    std::string gameVersion;
    // The one region the client connects to.
    std::string fixedRegion = "eu";
    double connectTimeoutSeconds = 5.0;
    // A connection that hears nothing for this long is lost.
    double timeoutSeconds = 10.0;
};

// Where the client is; the queries below read from it.
enum class MultiplayerClientState {
    Disconnected,
    Connecting,
    ConnectedToMaster,
    JoiningLobby,
    InLobby,
    Joining,
    InRoom,
    Leaving,
    Disconnecting,
};

enum class DisconnectCause {
    None,
    // The client asked for it.
    ClientRequest,
    // The server could not be reached, or did not answer the hello in time.
    ConnectFailed,
    // Nothing heard for `timeoutSeconds`.
    Timeout,
    // The server ended the session (shutdown, a rejected version, too much bad input); the
    // reason it gave is in `lastDisconnectReason()`.
    ServerDisconnect,
};

// The 16-bit codes of a refused request, as the service sends them with a message.
struct MultiplayerReturnCode {
    static constexpr std::int16_t RoomFull = 1;
    static constexpr std::int16_t RoomClosed = 2;
    static constexpr std::int16_t RoomMissing = 3;
    static constexpr std::int16_t RoomNameTaken = 4;
    static constexpr std::int16_t NoOpenRoom = 5;
    static constexpr std::int16_t InvalidName = 6;
    static constexpr std::int16_t InvalidOptions = 7;
    static constexpr std::int16_t WrongState = 8;
    static constexpr std::int16_t UnknownRegion = 9;
    static constexpr std::int16_t LimitReached = 10;
    static constexpr std::int16_t NotOwner = 11;
    static constexpr std::int16_t TemplateNotAllowed = 12;
    static constexpr std::int16_t InvalidValue = 13;
    static constexpr std::int16_t ServerFull = 14;
};

struct RoomOptions {
    int maxPlayers = 8;
    bool isVisible = true;
    bool isOpen = true;
    // 0: the room closes as soon as its last player leaves.
    int emptyRoomTtlMilliseconds = 0;
};

// One entry of a room-list update: a room that changed, or was removed from the list.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    bool removedFromList = false;
};

struct NetworkPlayer {
    int actorNumber = 0;
    std::string nickname;
    NetworkProperties customProperties;
    bool isLocal = false;
    bool isMasterClient = false;
};

struct CurrentRoom {
    std::string name;
    int maxPlayers = 0;
    int masterClientActor = 0;
    // Every player in the room, the local one included, by actor number.
    std::vector<NetworkPlayer> players;
};

// A networked object: made on every client of the room by its template path; its view id is the
// room-wide name of the object, its owner the player that made it.
struct NetworkObject {
    int viewId = 0;
    int ownerActor = 0;
    std::string templatePath;
    Vector3 position;
    Quaternion rotation;
    int group = 0;
    bool isMine = false;
};

// What a remote call or a car state says about how it came.
struct NetworkMessageInfo {
    int senderActor = 0;
    std::string senderNickname;
    // The server's clock when it relayed the message, in seconds.
    double sentServerTime = 0.0;
    int viewId = 0;
    // The view is owned by this client.
    bool viewIsMine = false;
};

struct RemoteCall {
    std::string method;
    std::vector<NetworkValue> arguments;
    NetworkMessageInfo info;
};

// A car's state on the unreliable stream; later sequences replace earlier ones, older ones that
// arrive late are dropped by the client.
struct CarState {
    int viewId = 0;
    std::uint32_t sequence = 0;
    Vector3 position;
    Quaternion rotation;
    Vector3 velocity;
    float steer = 0.0f;
    float throttle = 0.0f;
    // What the car shows besides its pose (engine, lights, indicators, brake), as its owner's
    // sync packs it.
    std::uint32_t flags = 0;
};

class MultiplayerService {
public:
    virtual ~MultiplayerService() = default;

    // Connection.
    virtual MultiplayerSettings& settings() = 0;
    virtual void SetGameVersion(const std::string& version) = 0;
    // Connects to `settings()`; false when a connection is already up or under way.
    virtual bool ConnectUsingSettings() = 0;
    virtual void Disconnect() = 0;
    virtual MultiplayerClientState state() const = 0;
    virtual bool IsConnected() const = 0;
    // Connected and able to take a request (on the master or in the lobby or a room).
    virtual bool IsConnectedAndReady() const = 0;
    virtual bool InLobby() const = 0;
    virtual bool InRoom() const = 0;
    // The region the server says the client is connected to; empty when not connected.
    virtual std::string CloudRegion() const = 0;
    virtual const std::string& lastDisconnectReason() const = 0;

    // Lobby and rooms.
    virtual bool JoinLobby() = 0;
    virtual bool LeaveRoom() = 0;
    virtual bool JoinRoom(const std::string& name) = 0;
    virtual bool JoinRandomRoom() = 0;
    virtual bool CreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual std::optional<CurrentRoom> currentRoom() const = 0;

    // The local player. The nickname is sent when connected and remembered for the next
    // connection; properties only while connected.
    virtual void SetNickname(const std::string& nickname) = 0;
    virtual const std::string& nickname() const = 0;
    virtual bool SetLocalPlayerProperties(const NetworkProperties& properties) = 0;
    // This client's actor number in its room; 0 outside a room.
    virtual int localActorNumber() const = 0;

    // Networked objects. Instantiate names the object at once (view ids are taken from the
    // local actor's own range, so no round trip is needed), raises this client's OnInstantiated
    // before it returns, and the others' when it arrives. Nothing when the client is not in a room
    // (logged). An object the server refuses is taken back: OnDestroyed is raised for it.
    virtual std::optional<int> Instantiate(const std::string& templatePath, const Vector3& position,
                                           const Quaternion& rotation, int group) = 0;
    // Only an object this client owns: it goes here at once (OnDestroyed raised before this
    // returns), elsewhere when the message arrives.
    virtual bool Destroy(int viewId) = 0;
    virtual std::vector<NetworkObject> objects() const = 0;

    // A call through a view to every player of the room; the sender's own OnRemoteCall is raised
    // at once, the others' when it arrives.
    virtual bool RemoteCallToAll(int viewId, const std::string& method,
                                 const std::vector<NetworkValue>& arguments) = 0;
    // On the unreliable sequenced stream, for a view this client owns.
    virtual bool SendCarState(const CarState& state) = 0;

    // The incoming message queue: paused while a scene loads, so nothing of the room is lost.
    virtual void SetMessageQueueRunning(bool running) = 0;
    virtual bool IsMessageQueueRunning() const = 0;

    // Takes what arrived and raises the notifications; the owner calls it once per frame.
    virtual void Service() = 0;

    // Notifications.
    Event<> OnConnectedToMaster;
    Event<DisconnectCause> OnDisconnected;
    Event<> OnJoinedLobby;
    Event<> OnLeftLobby;
    Event<const std::vector<RoomInfo>&> OnRoomListUpdate;
    Event<> OnJoinedRoom;
    Event<> OnLeftRoom;
    // (16-bit return code, message).
    Event<std::int16_t, const std::string&> OnJoinRoomFailed;
    Event<std::int16_t, const std::string&> OnCreateRoomFailed;
    Event<std::int16_t, const std::string&> OnJoinRandomFailed;
    Event<const NetworkPlayer&> OnPlayerEnteredRoom;
    Event<const NetworkPlayer&> OnPlayerLeftRoom;
    // The player with its properties after the change, and the properties that changed.
    Event<const NetworkPlayer&, const NetworkProperties&> OnPlayerPropertiesUpdate;
    Event<int> OnMasterClientSwitched;
    Event<const NetworkObject&> OnInstantiated;
    Event<int> OnDestroyed;
    Event<const RemoteCall&> OnRemoteCall;
    Event<const CarState&, const NetworkMessageInfo&> OnCarState;
};

}  // namespace velmora
