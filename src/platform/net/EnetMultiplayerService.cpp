#include "platform/net/EnetMultiplayerService.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "platform/net/RoomsWire.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "rooms/EnetTransport.h"

namespace velmora {

namespace {

using namespace velmora::net;
using rooms::ServerMessage;
using SteadyClock = std::chrono::steady_clock;

// How long a requested disconnect waits for the server to answer it before the client goes on.
constexpr double DISCONNECT_GRACE_SECONDS = 1.0;
// Car states a paused queue keeps at most (the reliable messages are all kept).
constexpr std::size_t MAX_HELD_CAR_STATES = 4096;
constexpr const char* TAG = "[EnetMultiplayerService] ";

bool SplitAddress(const std::string& address, std::string& host, std::uint16_t& port) {
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= address.size() ||
        address.size() - colon > 6) {
        return false;
    }
    const std::string digits = address.substr(colon + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long value = std::stoul(digits);
    if (value == 0 || value > 65535) {
        return false;
    }
    host = address.substr(0, colon);
    port = static_cast<std::uint16_t>(value);
    return true;
}

std::optional<RoomsClientTransport> ConnectOverEnet(const std::string& host, std::uint16_t port) {
    auto transport = rooms::EnetTransport::Connect(host, port);
    if (!transport) {
        return std::nullopt;
    }
    const rooms::PeerId server = transport->server();
    return RoomsClientTransport{std::move(transport), server};
}

bool IsOfRoom(const ServerMessage& message) {
    switch (message.body_case()) {
        case ServerMessage::kWelcome:
        case ServerMessage::kJoinedLobby:
        case ServerMessage::kJoinedRoom:
        case ServerMessage::kOperationFailed:
        case ServerMessage::kLeftRoom:
        case ServerMessage::kGoodbye:
        case ServerMessage::BODY_NOT_SET:
            return false;
        default:
            return true;
    }
}

}  // namespace

EnetMultiplayerService::EnetMultiplayerService(EnetMultiplayerDefinition definition)
    : definition_(std::move(definition)) {
    if (!definition_.connect) {
        definition_.connect = ConnectOverEnet;
    }
}

EnetMultiplayerService::~EnetMultiplayerService() {
    CloseTransport();
}

double EnetMultiplayerService::Now() const {
    if (definition_.clock) {
        return definition_.clock();
    }
    if (Runtime::Current() != nullptr) {
        return Time::unscaledTime();
    }
    static const SteadyClock::time_point start = SteadyClock::now();
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

bool EnetMultiplayerService::ConnectUsingSettings() {
    if (state_ != MultiplayerClientState::Disconnected) {
        Log::Warning(std::string(TAG) + "connect while a connection is up or under way");
        return false;
    }
    state_ = MultiplayerClientState::Connecting;
    disconnectReason_.clear();
    goodbyeHeard_ = false;
    transportUp_ = false;
    endedBy_.reset();
    inbox_.clear();
    held_.clear();
    unanswered_ = 0;
    connectStartedAt_ = Now();
    Expect();
    std::string host;
    std::uint16_t port = 0;
    if (!SplitAddress(settings_.server, host, port)) {
        Log::Error(std::string(TAG) + "not a HOST:PORT address: " + settings_.server);
        disconnectReason_ = "not a HOST:PORT address";
        endedBy_ = DisconnectCause::ConnectFailed;
        return true;
    }
    connection_ = definition_.connect(host, port);
    if (!connection_) {
        Log::Error(std::string(TAG) + "no connection could be started to " + settings_.server);
        disconnectReason_ = "no connection could be started";
        endedBy_ = DisconnectCause::ConnectFailed;
        return true;
    }
    Log::Info(std::string(TAG) + "Connecting to " + settings_.server + " for region " +
              settings_.fixedRegion);
    return true;
}

void EnetMultiplayerService::Disconnect() {
    if (state_ == MultiplayerClientState::Disconnected ||
        state_ == MultiplayerClientState::Disconnecting) {
        return;
    }
    ForgetRoom();
    state_ = MultiplayerClientState::Disconnecting;
    inbox_.clear();
    unanswered_ = 0;
    if (!connection_ || !transportUp_) {
        CloseTransport();
        endedBy_ = DisconnectCause::ClientRequest;
        return;
    }
    connection_->transport->Disconnect(connection_->server, rooms::DisconnectReason::ClientLeft);
    connection_->transport->Flush();
    disconnectStartedAt_ = Now();
    Expect();
}

bool EnetMultiplayerService::IsConnected() const {
    return state_ != MultiplayerClientState::Disconnected &&
           state_ != MultiplayerClientState::Connecting &&
           state_ != MultiplayerClientState::Disconnecting;
}

bool EnetMultiplayerService::IsConnectedAndReady() const {
    return state_ == MultiplayerClientState::ConnectedToMaster ||
           state_ == MultiplayerClientState::InLobby || state_ == MultiplayerClientState::InRoom;
}

std::string EnetMultiplayerService::CloudRegion() const {
    return IsConnected() ? region_ : std::string();
}

void EnetMultiplayerService::Send(const rooms::ClientMessage& message, bool answered) {
    if (!connection_ || !transportUp_) {
        return;
    }
    buffer_.clear();
    message.SerializeToString(&buffer_);
    const rooms::Channel channel = message.body_case() == rooms::ClientMessage::kCarState
                                       ? rooms::Channel::CarState
                                       : rooms::Channel::Reliable;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(buffer_.data()),
                                              buffer_.size());
    if (!connection_->transport->Send(connection_->server, channel, bytes)) {
        Log::Warning(std::string(TAG) + "a message could not be queued");
        return;
    }
    if (answered) {
        Expect();
    }
}

void EnetMultiplayerService::Expect() {
    if (unanswered_++ == 0) {
        waitingSince_ = Now();
    }
}

void EnetMultiplayerService::Answered() {
    if (unanswered_ > 0) {
        --unanswered_;
        waitingSince_ = Now();
    }
}

bool EnetMultiplayerService::Ready(const char* request) const {
    if (state_ == MultiplayerClientState::ConnectedToMaster ||
        state_ == MultiplayerClientState::InLobby) {
        return true;
    }
    Log::Warning(std::string(TAG) + request + " while not on the master or in the lobby");
    return false;
}

bool EnetMultiplayerService::BeginJoin(const char* request) {
    if (!Ready(request)) {
        return false;
    }
    beforeJoin_ = state_;
    state_ = MultiplayerClientState::Joining;
    return true;
}

bool EnetMultiplayerService::JoinLobby() {
    if (state_ != MultiplayerClientState::ConnectedToMaster) {
        Log::Warning(std::string(TAG) + "join lobby outside the master");
        return false;
    }
    state_ = MultiplayerClientState::JoiningLobby;
    rooms::ClientMessage message;
    message.mutable_join_lobby();
    Send(message, true);
    return true;
}

bool EnetMultiplayerService::LeaveRoom() {
    if (state_ != MultiplayerClientState::InRoom) {
        Log::Warning(std::string(TAG) + "leave room outside a room");
        return false;
    }
    state_ = MultiplayerClientState::Leaving;
    rooms::ClientMessage message;
    message.mutable_leave_room();
    Send(message, true);
    return true;
}

bool EnetMultiplayerService::JoinRoom(const std::string& name) {
    if (!BeginJoin("join room")) {
        return false;
    }
    rooms::ClientMessage message;
    message.mutable_join_room()->set_name(name);
    Send(message, true);
    return true;
}

bool EnetMultiplayerService::JoinRandomRoom() {
    if (!BeginJoin("join random room")) {
        return false;
    }
    rooms::ClientMessage message;
    message.mutable_join_random_room();
    Send(message, true);
    return true;
}

bool EnetMultiplayerService::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (!BeginJoin("create room")) {
        return false;
    }
    rooms::ClientMessage message;
    rooms::CreateRoom* create = message.mutable_create_room();
    create->set_name(name);
    create->mutable_options()->set_max_players(
        static_cast<std::uint32_t>(std::max(0, options.maxPlayers)));
    create->mutable_options()->set_visible(options.isVisible);
    create->mutable_options()->set_open(options.isOpen);
    Send(message, true);
    return true;
}

std::optional<CurrentRoom> EnetMultiplayerService::currentRoom() const {
    if (state_ != MultiplayerClientState::InRoom || !room_) {
        return std::nullopt;
    }
    CurrentRoom current;
    current.name = room_->name;
    current.maxPlayers = room_->maxPlayers;
    current.masterClientActor = room_->masterActor;
    for (const auto& [actor, player] : room_->players) {
        current.players.push_back(Player(player));
    }
    return current;
}

void EnetMultiplayerService::SetNickname(const std::string& nickname) {
    nickname_ = nickname;
    if (!IsConnected()) {
        return;
    }
    rooms::ClientMessage message;
    message.mutable_set_nickname()->set_nickname(nickname);
    // Only a room hears the change (and so answers it).
    Send(message, state_ == MultiplayerClientState::InRoom);
    if (room_) {
        room_->players[room_->localActor].nickname = nickname;
    }
}

bool EnetMultiplayerService::SetLocalPlayerProperties(const NetworkProperties& properties) {
    if (!IsConnectedAndReady()) {
        Log::Warning(std::string(TAG) + "properties while not connected");
        return false;
    }
    for (const auto& [key, value] : properties) {
        localProperties_[key] = value;
    }
    if (state_ != MultiplayerClientState::InRoom || !room_) {
        // Sent on entering a room.
        return true;
    }
    room_->players[room_->localActor].customProperties = localProperties_;
    rooms::ClientMessage message;
    rooms::SetProperties* set = message.mutable_set_properties();
    set->set_actor(static_cast<std::uint32_t>(room_->localActor));
    for (const auto& [key, value] : properties) {
        rooms::Property* property = set->add_properties();
        property->set_key(key);
        ToWire(value, *property->mutable_value());
    }
    Send(message, true);
    return true;
}

std::optional<int> EnetMultiplayerService::Instantiate(const std::string& templatePath,
                                                       const Vector3& position,
                                                       const Quaternion& rotation, int group) {
    if (state_ != MultiplayerClientState::InRoom || !room_) {
        Log::Error(std::string(TAG) + "instantiate outside a room: " + templatePath);
        return std::nullopt;
    }
    Room& room = *room_;
    const int base = room.localActor * VIEWS_PER_ACTOR;
    std::optional<int> viewId;
    for (int tried = 0; tried < VIEWS_PER_ACTOR - 1 && !viewId; ++tried) {
        const int candidate = base + room.nextView;
        room.nextView = room.nextView % (VIEWS_PER_ACTOR - 1) + 1;
        if (room.objects.count(candidate) == 0 && room.destroying.count(candidate) == 0) {
            viewId = candidate;
        }
    }
    if (!viewId) {
        Log::Error(std::string(TAG) + "no view id left for " + templatePath);
        return std::nullopt;
    }
    NetworkObject object;
    object.viewId = *viewId;
    object.ownerActor = room.localActor;
    object.templatePath = templatePath;
    object.position = position;
    object.rotation = rotation;
    object.group = group;
    object.isMine = true;
    room.objects[object.viewId] = object;
    room.unconfirmed.push_back(object.viewId);
    rooms::ClientMessage message;
    rooms::Instantiate* instantiate = message.mutable_instantiate();
    instantiate->set_template_path(templatePath);
    ToWire(position, *instantiate->mutable_position());
    ToWire(rotation, *instantiate->mutable_rotation());
    instantiate->set_group(static_cast<std::uint32_t>(std::max(0, group)));
    instantiate->set_view_id(static_cast<std::uint32_t>(object.viewId));
    Send(message, true);
    OnInstantiated.Raise(object);
    return object.viewId;
}

bool EnetMultiplayerService::Destroy(int viewId) {
    if (!room_) {
        return false;
    }
    const auto found = room_->objects.find(viewId);
    if (found == room_->objects.end() || found->second.ownerActor != room_->localActor) {
        Log::Warning(std::string(TAG) +
                     "destroy of a view not owned here: " + std::to_string(viewId));
        return false;
    }
    room_->objects.erase(found);
    room_->lastSequence.erase(viewId);
    std::erase(room_->unconfirmed, viewId);
    room_->destroying.insert(viewId);
    rooms::ClientMessage message;
    message.mutable_destroy()->set_view_id(static_cast<std::uint32_t>(viewId));
    Send(message, true);
    OnDestroyed.Raise(viewId);
    return true;
}

std::vector<NetworkObject> EnetMultiplayerService::objects() const {
    std::vector<NetworkObject> result;
    if (room_) {
        for (const auto& [viewId, object] : room_->objects) {
            result.push_back(object);
        }
    }
    return result;
}

bool EnetMultiplayerService::RemoteCallToAll(int viewId, const std::string& method,
                                             const std::vector<NetworkValue>& arguments) {
    if (!room_) {
        return false;
    }
    const auto found = room_->objects.find(viewId);
    if (found == room_->objects.end() || found->second.ownerActor != room_->localActor) {
        Log::Warning(std::string(TAG) +
                     "call through a view not owned here: " + std::to_string(viewId));
        return false;
    }
    rooms::ClientMessage message;
    rooms::RemoteCall* call = message.mutable_remote_call();
    call->set_view_id(static_cast<std::uint32_t>(viewId));
    call->set_method(method);
    for (const NetworkValue& argument : arguments) {
        ToWire(argument, *call->add_arguments());
    }
    Send(message, true);
    OnRemoteCall.Raise(RemoteCall{method, arguments, InfoFrom(room_->localActor, viewId)});
    return true;
}

bool EnetMultiplayerService::SendCarState(const CarState& state) {
    if (!room_) {
        return false;
    }
    const auto found = room_->objects.find(state.viewId);
    if (found == room_->objects.end() || found->second.ownerActor != room_->localActor) {
        return false;
    }
    rooms::ClientMessage message;
    ToWire(state, *message.mutable_car_state());
    Send(message, false);
    return true;
}

void EnetMultiplayerService::Service() {
    if (connection_) {
        Receive(definition_.pollMilliseconds);
        if (definition_.lockstep) {
            WaitForAnswers();
        }
    }
    while (!inbox_.empty() && state_ != MultiplayerClientState::Disconnected) {
        ServerMessage message = std::move(inbox_.front());
        inbox_.pop_front();
        Take(std::move(message));
    }
    DeliverHeld();
    if (endedBy_ && state_ != MultiplayerClientState::Disconnected) {
        End(*endedBy_);
        return;
    }
    CheckTimers();
}

void EnetMultiplayerService::Receive(int timeoutMs) {
    std::vector<rooms::TransportEvent> events;
    connection_->transport->Poll(timeoutMs, events);
    for (rooms::TransportEvent& event : events) {
        if (event.peer != connection_->server) {
            continue;
        }
        switch (event.kind) {
            case rooms::TransportEvent::Kind::Connected: {
                transportUp_ = true;
                rooms::ClientMessage hello;
                hello.mutable_hello()->set_game_version(settings_.gameVersion);
                hello.mutable_hello()->set_region(settings_.fixedRegion);
                hello.mutable_hello()->set_nickname(nickname_);
                // The connect itself waits for the welcome.
                Send(hello, false);
                connection_->transport->Flush();
                break;
            }
            case rooms::TransportEvent::Kind::Received: {
                auto message = DecodeServerPacket(event.data);
                if (!message) {
                    Log::Warning(std::string(TAG) + "a packet that is no message was dropped (" +
                                 std::to_string(event.data.size()) + " bytes)");
                    break;
                }
                if (message->has_goodbye()) {
                    // The server closes the connection after it: nothing more is waited for.
                    goodbyeHeard_ = true;
                    disconnectReason_ = BoundedText(message->goodbye().reason());
                    endedBy_ = DisconnectCause::ServerDisconnect;
                }
                if (IsAnswer(*message)) {
                    Answered();
                }
                if (message->has_joined_room()) {
                    wireActor_ = ToInt(message->joined_room().local_actor());
                } else if (message->has_left_room()) {
                    wireActor_ = 0;
                }
                inbox_.push_back(std::move(*message));
                break;
            }
            case rooms::TransportEvent::Kind::Disconnected:
                if (state_ == MultiplayerClientState::Disconnecting) {
                    endedBy_ = DisconnectCause::ClientRequest;
                } else if (state_ == MultiplayerClientState::Connecting && !goodbyeHeard_) {
                    endedBy_ = DisconnectCause::ConnectFailed;
                } else if (goodbyeHeard_ || event.reason != 0) {
                    endedBy_ = DisconnectCause::ServerDisconnect;
                } else {
                    endedBy_ = DisconnectCause::Timeout;
                }
                if (*endedBy_ == DisconnectCause::ServerDisconnect && disconnectReason_.empty()) {
                    disconnectReason_ =
                        "disconnected by the server (" + std::to_string(event.reason) + ")";
                }
                CloseTransport();
                return;
        }
    }
}

void EnetMultiplayerService::WaitForAnswers() {
    const double bound =
        state_ == MultiplayerClientState::Connecting      ? settings_.connectTimeoutSeconds
        : state_ == MultiplayerClientState::Disconnecting ? DISCONNECT_GRACE_SECONDS
                                                          : settings_.timeoutSeconds;
    const SteadyClock::time_point deadline =
        SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                 std::chrono::duration<double>(std::max(0.0, bound)));
    while (unanswered_ > 0 && connection_ && !endedBy_ && SteadyClock::now() < deadline) {
        Receive(1);
    }
    if (unanswered_ > 0 && !endedBy_) {
        endedBy_ = state_ == MultiplayerClientState::Connecting ? DisconnectCause::ConnectFailed
                   : state_ == MultiplayerClientState::Disconnecting
                       ? DisconnectCause::ClientRequest
                       : DisconnectCause::Timeout;
    }
}

void EnetMultiplayerService::CheckTimers() {
    if (state_ == MultiplayerClientState::Disconnected) {
        return;
    }
    const double now = Now();
    if (state_ == MultiplayerClientState::Connecting &&
        now - connectStartedAt_ >= settings_.connectTimeoutSeconds) {
        End(DisconnectCause::ConnectFailed);
    } else if (state_ == MultiplayerClientState::Disconnecting &&
               now - disconnectStartedAt_ >= DISCONNECT_GRACE_SECONDS) {
        End(DisconnectCause::ClientRequest);
    } else if (unanswered_ > 0 && now - waitingSince_ >= settings_.timeoutSeconds) {
        End(DisconnectCause::Timeout);
    }
}

bool EnetMultiplayerService::IsAnswer(const ServerMessage& message) const {
    switch (message.body_case()) {
        case ServerMessage::kWelcome:
        case ServerMessage::kJoinedLobby:
        case ServerMessage::kJoinedRoom:
        case ServerMessage::kLeftRoom:
        case ServerMessage::kOperationFailed:
            return true;
        case ServerMessage::kPropertiesChanged:
            return wireActor_ != 0 && ToInt(message.properties_changed().actor()) == wireActor_;
        case ServerMessage::kNicknameChanged:
            return wireActor_ != 0 && ToInt(message.nickname_changed().actor()) == wireActor_;
        case ServerMessage::kInstantiated:
            return wireActor_ != 0 && ToInt(message.instantiated().owner()) == wireActor_;
        case ServerMessage::kRemoteCall:
            return wireActor_ != 0 && ToInt(message.remote_call().sender()) == wireActor_;
        case ServerMessage::kDestroyed:
            return room_ && room_->destroying.count(ToInt(message.destroyed().view_id())) != 0;
        default:
            return false;
    }
}

void EnetMultiplayerService::Take(ServerMessage message) {
    if (!IsOfRoom(message)) {
        Apply(message);
        return;
    }
    if (queueRunning_ && held_.empty()) {
        ApplyOfRoom(message);
        return;
    }
    if (message.has_car_state()) {
        const std::size_t cars = static_cast<std::size_t>(std::count_if(
            held_.begin(), held_.end(), [](const ServerMessage& m) { return m.has_car_state(); }));
        if (cars >= MAX_HELD_CAR_STATES) {
            return;
        }
    }
    held_.push_back(std::move(message));
}

void EnetMultiplayerService::DeliverHeld() {
    while (queueRunning_ && !held_.empty()) {
        const ServerMessage message = std::move(held_.front());
        held_.pop_front();
        ApplyOfRoom(message);
    }
}

void EnetMultiplayerService::Apply(const ServerMessage& message) {
    switch (message.body_case()) {
        case ServerMessage::kWelcome:
            HandleWelcome(message.welcome());
            return;
        case ServerMessage::kJoinedLobby:
            if (state_ == MultiplayerClientState::JoiningLobby) {
                state_ = MultiplayerClientState::InLobby;
                OnJoinedLobby.Raise();
            }
            return;
        case ServerMessage::kJoinedRoom:
            HandleJoinedRoom(message.joined_room());
            return;
        case ServerMessage::kOperationFailed:
            HandleFailed(message.operation_failed());
            return;
        case ServerMessage::kLeftRoom:
            if (room_ || state_ == MultiplayerClientState::Leaving) {
                ForgetRoom();
                state_ = MultiplayerClientState::ConnectedToMaster;
                OnLeftRoom.Raise();
            }
            return;
        default:
            // The goodbye was read as it came; the disconnect that follows ends the connection.
            return;
    }
}

void EnetMultiplayerService::ApplyOfRoom(const ServerMessage& message) {
    if (message.has_room_list_update()) {
        if (state_ == MultiplayerClientState::InLobby) {
            std::vector<RoomInfo> rooms;
            for (const rooms::RoomListEntry& entry : message.room_list_update().rooms()) {
                rooms.push_back(FromWire(entry));
            }
            OnRoomListUpdate.Raise(rooms);
        }
        return;
    }
    if (!room_) {
        return;
    }
    switch (message.body_case()) {
        case ServerMessage::kActorJoined: {
            NetworkPlayer player = FromWire(message.actor_joined().actor());
            if (player.actorNumber == 0 || player.actorNumber == room_->localActor) {
                return;
            }
            room_->players[player.actorNumber] = player;
            OnPlayerEnteredRoom.Raise(Player(player));
            return;
        }
        case ServerMessage::kActorLeft:
            HandleActorLeft(message.actor_left());
            return;
        case ServerMessage::kPropertiesChanged: {
            const auto found = room_->players.find(ToInt(message.properties_changed().actor()));
            if (found == room_->players.end()) {
                return;
            }
            const NetworkProperties changed = FromWire(message.properties_changed().properties());
            for (const auto& [key, value] : changed) {
                found->second.customProperties[key] = value;
            }
            OnPlayerPropertiesUpdate.Raise(Player(found->second), changed);
            return;
        }
        case ServerMessage::kNicknameChanged: {
            const auto found = room_->players.find(ToInt(message.nickname_changed().actor()));
            if (found != room_->players.end()) {
                found->second.nickname = BoundedText(message.nickname_changed().nickname());
            }
            return;
        }
        case ServerMessage::kInstantiated:
            HandleInstantiated(message.instantiated());
            return;
        case ServerMessage::kDestroyed:
            HandleDestroyed(ToInt(message.destroyed().view_id()));
            return;
        case ServerMessage::kRemoteCall:
            HandleRemoteCall(message.remote_call());
            return;
        case ServerMessage::kCarState:
            HandleCarState(message.car_state());
            return;
        default:
            return;
    }
}

void EnetMultiplayerService::HandleWelcome(const rooms::Welcome& welcome) {
    if (state_ != MultiplayerClientState::Connecting) {
        return;
    }
    region_ = BoundedText(welcome.region());
    state_ = MultiplayerClientState::ConnectedToMaster;
    Log::Info(std::string(TAG) + "Connected to region " + region_);
    OnConnectedToMaster.Raise();
}

void EnetMultiplayerService::HandleJoinedRoom(const rooms::JoinedRoom& joined) {
    if (state_ != MultiplayerClientState::Joining || joined.local_actor() == 0) {
        return;
    }
    Room room;
    room.name = BoundedText(joined.name());
    room.maxPlayers = ToInt(joined.max_players());
    room.masterActor = ToInt(joined.master_actor());
    room.localActor = ToInt(joined.local_actor());
    for (const rooms::Actor& actor : joined.actors()) {
        NetworkPlayer player = FromWire(actor);
        if (player.actorNumber != 0) {
            room.players[player.actorNumber] = std::move(player);
        }
    }
    NetworkPlayer& local = room.players[room.localActor];
    local.actorNumber = room.localActor;
    local.nickname = nickname_;
    local.customProperties = localProperties_;
    room_ = std::move(room);
    held_.clear();
    const bool fromLobby = beforeJoin_ == MultiplayerClientState::InLobby;
    state_ = MultiplayerClientState::InRoom;
    Log::Info(std::string(TAG) + "Joined room \"" + room_->name + "\" as actor " +
              std::to_string(room_->localActor));
    if (!localProperties_.empty()) {
        const NetworkProperties properties = localProperties_;
        localProperties_.clear();
        SetLocalPlayerProperties(properties);
    }
    if (fromLobby) {
        OnLeftLobby.Raise();
    }
    OnJoinedRoom.Raise();
    // The objects already there are the room's messages, raised after the join: a paused queue
    // holds them.
    if (!room_) {
        return;
    }
    for (const rooms::NetworkObject& object : joined.objects()) {
        ServerMessage existing;
        *existing.mutable_instantiated() = object;
        Take(std::move(existing));
    }
}

void EnetMultiplayerService::HandleFailed(const rooms::OperationFailed& failed) {
    const auto code = static_cast<std::int16_t>(std::min<std::uint32_t>(failed.code(), 32767));
    const std::string text = BoundedText(failed.message());
    Event<std::int16_t, const std::string&>* joinFailed = nullptr;
    switch (failed.operation()) {
        case rooms::OPERATION_HELLO:
            if (state_ == MultiplayerClientState::Connecting) {
                disconnectReason_ = text;
                endedBy_ = DisconnectCause::ServerDisconnect;
            }
            return;
        case rooms::OPERATION_CREATE_ROOM:
            joinFailed = &OnCreateRoomFailed;
            break;
        case rooms::OPERATION_JOIN_ROOM:
            joinFailed = &OnJoinRoomFailed;
            break;
        case rooms::OPERATION_JOIN_RANDOM_ROOM:
            joinFailed = &OnJoinRandomFailed;
            break;
        case rooms::OPERATION_INSTANTIATE: {
            if (!room_) {
                return;
            }
            int viewId = ToInt(failed.view_id());
            if (viewId == 0 && !room_->unconfirmed.empty()) {
                viewId = room_->unconfirmed.front();
            }
            std::erase(room_->unconfirmed, viewId);
            Log::Warning(std::string(TAG) + "the server refused object " + std::to_string(viewId) +
                         ": " + text);
            const auto found = room_->objects.find(viewId);
            if (found != room_->objects.end() && found->second.isMine) {
                room_->objects.erase(found);
                OnDestroyed.Raise(viewId);
            }
            return;
        }
        default:
            Log::Warning(std::string(TAG) + "the server refused a request (" +
                         std::to_string(code) + "): " + text);
            if (failed.operation() == rooms::OPERATION_LEAVE_ROOM &&
                state_ == MultiplayerClientState::Leaving) {
                state_ = room_ ? MultiplayerClientState::InRoom
                               : MultiplayerClientState::ConnectedToMaster;
            }
            return;
    }
    if (state_ != MultiplayerClientState::Joining) {
        return;
    }
    state_ = beforeJoin_;
    joinFailed->Raise(code, text);
}

void EnetMultiplayerService::HandleActorLeft(const rooms::ActorLeft& left) {
    const auto found = room_->players.find(ToInt(left.number()));
    if (found == room_->players.end() || found->first == room_->localActor) {
        return;
    }
    const NetworkPlayer gone = Player(found->second);
    room_->players.erase(found);
    // Whatever the server did not destroy of it goes too.
    std::vector<int> orphans;
    for (const auto& [viewId, object] : room_->objects) {
        if (object.ownerActor == gone.actorNumber) {
            orphans.push_back(viewId);
        }
    }
    for (const int viewId : orphans) {
        HandleDestroyed(viewId);
    }
    OnPlayerLeftRoom.Raise(gone);
    const int master = ToInt(left.master_actor());
    if (master != room_->masterActor && room_->players.count(master) != 0) {
        room_->masterActor = master;
        OnMasterClientSwitched.Raise(master);
    }
}

void EnetMultiplayerService::HandleInstantiated(const rooms::NetworkObject& wire) {
    NetworkObject object = FromWire(wire);
    if (object.viewId == 0) {
        return;
    }
    if (object.ownerActor == room_->localActor) {
        // The echo of this client's own object, raised when it was made. Any sent before it and
        // not answered were dropped by the server.
        const auto confirmed =
            std::find(room_->unconfirmed.begin(), room_->unconfirmed.end(), object.viewId);
        if (confirmed != room_->unconfirmed.end()) {
            std::vector<int> lost(room_->unconfirmed.begin(), confirmed);
            room_->unconfirmed.erase(room_->unconfirmed.begin(), confirmed + 1);
            for (const int viewId : lost) {
                if (room_->objects.erase(viewId) != 0) {
                    OnDestroyed.Raise(viewId);
                }
            }
        }
        return;
    }
    if (room_->objects.count(object.viewId) != 0) {
        return;
    }
    object.isMine = false;
    room_->objects[object.viewId] = object;
    OnInstantiated.Raise(object);
}

void EnetMultiplayerService::HandleDestroyed(int viewId) {
    if (room_->destroying.erase(viewId) != 0) {
        return;
    }
    room_->lastSequence.erase(viewId);
    std::erase(room_->unconfirmed, viewId);
    if (room_->objects.erase(viewId) != 0) {
        OnDestroyed.Raise(viewId);
    }
}

void EnetMultiplayerService::HandleRemoteCall(const rooms::RemoteCallReceived& wire) {
    const int sender = ToInt(wire.sender());
    if (sender == room_->localActor) {
        // Raised when it was sent.
        return;
    }
    RemoteCall call;
    call.method = BoundedText(wire.method());
    for (const rooms::PropertyValue& argument : wire.arguments()) {
        if (auto value = FromWire(argument)) {
            call.arguments.push_back(std::move(*value));
        }
    }
    call.info = InfoFrom(sender, ToInt(wire.view_id()));
    OnRemoteCall.Raise(call);
}

void EnetMultiplayerService::HandleCarState(const rooms::CarStateReceived& received) {
    const CarState state = FromWire(received.state());
    const int owner = ToInt(received.owner());
    if (owner == room_->localActor) {
        return;
    }
    const auto last = room_->lastSequence.find(state.viewId);
    if (last != room_->lastSequence.end() && state.sequence <= last->second) {
        // Late: a newer state of that car was already taken.
        return;
    }
    room_->lastSequence[state.viewId] = state.sequence;
    OnCarState.Raise(state, InfoFrom(owner, state.viewId));
}

void EnetMultiplayerService::End(DisconnectCause cause) {
    CloseTransport();
    ForgetRoom();
    inbox_.clear();
    unanswered_ = 0;
    endedBy_.reset();
    region_.clear();
    wireActor_ = 0;
    if (cause == DisconnectCause::ConnectFailed && disconnectReason_.empty()) {
        disconnectReason_ = "the server could not be reached";
    } else if (cause == DisconnectCause::Timeout && disconnectReason_.empty()) {
        disconnectReason_ = "no answer from the server";
    }
    state_ = MultiplayerClientState::Disconnected;
    Log::Info(std::string(TAG) + "Disconnected (" + std::to_string(static_cast<int>(cause)) + ")" +
              (disconnectReason_.empty() ? "" : ": " + disconnectReason_));
    OnDisconnected.Raise(cause);
}

void EnetMultiplayerService::CloseTransport() {
    if (!connection_) {
        return;
    }
    if (transportUp_) {
        connection_->transport->Disconnect(connection_->server,
                                           rooms::DisconnectReason::ClientLeft);
        connection_->transport->Flush();
    }
    connection_.reset();
    transportUp_ = false;
}

void EnetMultiplayerService::ForgetRoom() {
    room_.reset();
    held_.clear();
}

NetworkPlayer EnetMultiplayerService::Player(const NetworkPlayer& player) const {
    NetworkPlayer result = player;
    result.isLocal = room_ && player.actorNumber == room_->localActor;
    result.isMasterClient = room_ && player.actorNumber == room_->masterActor;
    return result;
}

NetworkMessageInfo EnetMultiplayerService::InfoFrom(int senderActor, int viewId) const {
    NetworkMessageInfo info;
    info.senderActor = senderActor;
    if (room_) {
        const auto sender = room_->players.find(senderActor);
        if (sender != room_->players.end()) {
            info.senderNickname = sender->second.nickname;
        }
        const auto object = room_->objects.find(viewId);
        info.viewIsMine = object != room_->objects.end() && object->second.isMine;
    }
    // The schema carries no server clock: the client's own clock when the message was taken.
    info.sentServerTime = Now();
    info.viewId = viewId;
    return info;
}

}  // namespace velmora
