#include "rooms/RoomsService.h"

#include <algorithm>
#include <cmath>

#include <google/protobuf/stubs/logging.h>

#include "gameservices/ServerLog.h"
#include "rooms/FieldChecks.h"
#include "rooms/Regions.h"

namespace velmora::rooms {

namespace {

using server::ServerLog;

constexpr std::size_t MAX_VERSION_BYTES = 16;

std::string PeerText(PeerId peer) {
    return "peer " + std::to_string(peer);
}

bool IsAllowed(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A car's relays: carStateHz and a quarter more, so a sender whose clock runs a little fast or
// whose packets bunch up is never held back, with a burst of two.
constexpr double RELAY_HEADROOM = 1.25;
constexpr double RELAY_BURST = 2.0;

RateBucket CarRelays(int carStateHz, double now) {
    return {RELAY_HEADROOM * carStateHz, RELAY_BURST, RELAY_BURST, now};
}

}  // namespace

RoomsService::RoomsService(RoomsDefinition definition, RoomsOutbox& outbox)
    : definition_(std::move(definition)), outbox_(outbox) {
    // The schema library logs each text that is not UTF-8: a client could flood the log with
    // them. The service counts and logs its own drops instead.
    google::protobuf::SetLogHandler(nullptr);
}

void RoomsService::OnConnected(PeerId peer, std::size_t listener, double now) {
    clients_.insert_or_assign(peer, ClientConnection(peer, listener, now, definition_.limits));
    CountShape();
}

void RoomsService::OnDisconnected(PeerId peer) {
    const auto found = clients_.find(peer);
    if (found == clients_.end()) {
        return;
    }
    Leave(found->second);
    LeaveLobby(found->second);
    clients_.erase(found);
    CountShape();
}

void RoomsService::OnReceived(PeerId peer, Channel channel, std::span<const std::uint8_t> data,
                              double now) {
    const auto found = clients_.find(peer);
    if (found == clients_.end() || found->second.state() == ConnectionState::Closing) {
        return;
    }
    ClientConnection& client = found->second;
    ++counters_.messagesIn;
    counters_.bytesIn += data.size();
    // Size first, then the rate, then the shape, before anything is read further.
    if (data.size() > definition_.limits.maxMessageBytes) {
        Drop(client, "oversize", std::to_string(data.size()) + " bytes", now);
        return;
    }
    if (!client.TakeMessage(now, channel)) {
        Drop(client, "rate_limited", "over the message rate", now);
        return;
    }
    ClientMessage message;
    if (!message.ParseFromArray(data.data(), static_cast<int>(data.size())) ||
        message.body_case() == ClientMessage::BODY_NOT_SET) {
        Drop(client, "malformed", "not a message", now);
        return;
    }
    const bool carState = message.body_case() == ClientMessage::kCarState;
    if (carState != (channel == Channel::CarState)) {
        Drop(client, "wrong_channel", "car state travels alone on its channel", now);
        return;
    }
    Dispatch(client, message, now);
}

void RoomsService::Dispatch(ClientConnection& client, const ClientMessage& message, double now) {
    const ConnectionState state = client.state();
    if (state == ConnectionState::AwaitingHello) {
        if (message.body_case() != ClientMessage::kHello) {
            Drop(client, "wrong_state", "a message before the hello", now);
            return;
        }
        OnHello(client, message.hello());
        return;
    }
    switch (message.body_case()) {
        case ClientMessage::kHello:
            Drop(client, "wrong_state", "a second hello", now);
            return;
        case ClientMessage::kJoinLobby:
            OnJoinLobby(client);
            return;
        case ClientMessage::kCreateRoom:
            OnCreateRoom(client, message.create_room());
            return;
        case ClientMessage::kJoinRoom:
            OnJoinRoom(client, message.join_room().name(), OPERATION_JOIN_ROOM);
            return;
        case ClientMessage::kJoinRandomRoom:
            OnJoinRandom(client);
            return;
        case ClientMessage::kLeaveRoom:
            if (state != ConnectionState::InRoom) {
                Fail(client, OPERATION_LEAVE_ROOM, ReturnCode::WrongState, "not in a room");
                return;
            }
            LeaveAndTell(client);
            return;
        case ClientMessage::kSetNickname:
            OnSetNickname(client, message.set_nickname());
            return;
        case ClientMessage::kSetProperties:
            OnSetProperties(client, message.set_properties(), now);
            return;
        case ClientMessage::kInstantiate:
            OnInstantiate(client, message.instantiate(), now);
            return;
        case ClientMessage::kDestroy:
            OnDestroy(client, message.destroy(), now);
            return;
        case ClientMessage::kRemoteCall:
            OnRemoteCall(client, message.remote_call(), now);
            return;
        case ClientMessage::kCarState:
            OnCarState(client, message.car_state(), now);
            return;
        case ClientMessage::BODY_NOT_SET:
            return;
    }
}

void RoomsService::OnHello(ClientConnection& client, const Hello& hello) {
    if (!IsCleanText(hello.game_version(), MAX_VERSION_BYTES, MAX_VERSION_BYTES)) {
        Fail(client, OPERATION_HELLO, ReturnCode::InvalidValue, "game version missing");
        return;
    }
    const std::vector<std::string>& served = definition_.listeners[client.listener()].regions;
    if (!IsRegionCode(hello.region()) || (!served.empty() && !IsAllowed(served, hello.region()))) {
        Fail(client, OPERATION_HELLO, ReturnCode::UnknownRegion,
             "region not served here: " + hello.region().substr(0, 8));
        return;
    }
    if (!hello.nickname().empty() &&
        IsCleanText(hello.nickname(), definition_.limits.maxNicknameBytes,
                    definition_.limits.maxNicknameBytes)) {
        client.nickname = hello.nickname();
    }
    client.Identify(hello.game_version(), hello.region());
    client.MoveTo(ConnectionState::OnMaster);
    ServerMessage welcome;
    welcome.mutable_welcome()->set_region(hello.region());
    welcome.mutable_welcome()->set_car_state_hz(static_cast<std::uint32_t>(definition_.carStateHz));
    SendTo(client.peer(), welcome);
    ServerLog::Info("[RoomsService] " + PeerText(client.peer()) + " said hello for region " +
                    hello.region());
}

void RoomsService::OnJoinLobby(ClientConnection& client) {
    if (client.state() == ConnectionState::InRoom) {
        LeaveAndTell(client);
    }
    Lobby& lobby = lobbies_[client.lobbyKey()];
    lobby.members[client.peer()] = true;
    client.MoveTo(ConnectionState::InLobby);
    ServerMessage joined;
    joined.mutable_joined_lobby();
    SendTo(client.peer(), joined);
    ServerMessage list;
    RoomListUpdate* update = list.mutable_room_list_update();
    for (const auto& [name, room] : lobby.rooms) {
        if (room->visible()) {
            *update->add_rooms() = room->ListEntry();
        }
    }
    SendTo(client.peer(), list);
}

void RoomsService::OnCreateRoom(ClientConnection& client, const CreateRoom& create) {
    const RoomsLimits& limits = definition_.limits;
    if (client.state() != ConnectionState::OnMaster && client.state() != ConnectionState::InLobby) {
        Fail(client, OPERATION_CREATE_ROOM, ReturnCode::WrongState, "already in a room");
        return;
    }
    if (!IsCleanText(create.name(), limits.maxRoomNameCharacters * 4,
                     limits.maxRoomNameCharacters)) {
        Fail(client, OPERATION_CREATE_ROOM, ReturnCode::InvalidName, "room name not allowed");
        return;
    }
    const RoomOptions& options = create.options();
    const std::uint32_t maxPlayers = options.max_players() == 0
                                         ? static_cast<std::uint32_t>(limits.maxPlayersPerRoom)
                                         : options.max_players();
    if (maxPlayers > limits.maxPlayersPerRoom) {
        Fail(client, OPERATION_CREATE_ROOM, ReturnCode::InvalidOptions,
             "at most " + std::to_string(limits.maxPlayersPerRoom) + " players");
        return;
    }
    const std::string name = Masked(create.name());
    Lobby& lobby = lobbies_[client.lobbyKey()];
    if (lobby.rooms.count(name) != 0) {
        Fail(client, OPERATION_CREATE_ROOM, ReturnCode::RoomNameTaken, "room name taken");
        return;
    }
    if (counters_.rooms >= limits.maxRooms) {
        Fail(client, OPERATION_CREATE_ROOM, ReturnCode::ServerFull, "no room for more rooms");
        return;
    }
    auto& room = lobby.rooms[name];
    room = std::make_unique<Room>(name, maxPlayers, options.visible(), options.open());
    ServerLog::Info("[RoomsService] Room \"" + name + "\" created in " + client.lobbyKey());
    Enter(client, *room, OPERATION_CREATE_ROOM);
}

void RoomsService::OnJoinRoom(ClientConnection& client, const std::string& name,
                              Operation operation) {
    if (client.state() != ConnectionState::OnMaster && client.state() != ConnectionState::InLobby) {
        Fail(client, operation, ReturnCode::WrongState, "already in a room");
        return;
    }
    Lobby& lobby = lobbies_[client.lobbyKey()];
    const auto found = lobby.rooms.find(name);
    if (found == lobby.rooms.end()) {
        Fail(client, operation, ReturnCode::RoomMissing, "no such room");
        return;
    }
    Room& room = *found->second;
    if (!room.open()) {
        Fail(client, operation, ReturnCode::RoomClosed, "room closed");
        return;
    }
    if (room.full()) {
        Fail(client, operation, ReturnCode::RoomFull, "room full");
        return;
    }
    Enter(client, room, operation);
}

void RoomsService::OnJoinRandom(ClientConnection& client) {
    if (client.state() != ConnectionState::OnMaster && client.state() != ConnectionState::InLobby) {
        Fail(client, OPERATION_JOIN_RANDOM_ROOM, ReturnCode::WrongState, "already in a room");
        return;
    }
    Lobby& lobby = lobbies_[client.lobbyKey()];
    for (auto& [name, room] : lobby.rooms) {
        if (room->open() && room->visible() && !room->full()) {
            Enter(client, *room, OPERATION_JOIN_RANDOM_ROOM);
            return;
        }
    }
    Fail(client, OPERATION_JOIN_RANDOM_ROOM, ReturnCode::NoOpenRoom, "no open room");
}

void RoomsService::Enter(ClientConnection& client, Room& room, Operation) {
    LeaveLobby(client);
    RoomMembership& member = room.Add(client.peer(), client.nickname);
    client.room = room.name();
    client.MoveTo(ConnectionState::InRoom);
    ServerMessage joined;
    *joined.mutable_joined_room() = room.Snapshot(member.actor());
    SendTo(client.peer(), joined);
    ServerMessage arrived;
    *arrived.mutable_actor_joined()->mutable_actor() = member.ToMessage();
    Broadcast(room, arrived, Channel::Reliable, client.peer());
    lobbies_[client.lobbyKey()].changed[room.name()] = true;
    CountShape();
}

void RoomsService::Leave(ClientConnection& client) {
    if (client.state() != ConnectionState::InRoom) {
        return;
    }
    Lobby& lobby = lobbies_[client.lobbyKey()];
    const auto found = lobby.rooms.find(client.room);
    client.room.clear();
    if (client.state() != ConnectionState::Closing) {
        client.MoveTo(ConnectionState::OnMaster);
    }
    if (found == lobby.rooms.end()) {
        return;
    }
    Room& room = *found->second;
    RoomMembership* member = room.Find(client.peer());
    if (member == nullptr) {
        return;
    }
    member->MoveTo(MembershipState::Leaving);
    const std::uint32_t actor = member->actor();
    const std::vector<std::uint32_t> destroyed = room.Remove(client.peer());
    for (const std::uint32_t viewId : destroyed) {
        ServerMessage gone;
        gone.mutable_destroyed()->set_view_id(viewId);
        Broadcast(room, gone, Channel::Reliable);
    }
    ServerMessage left;
    left.mutable_actor_left()->set_number(actor);
    left.mutable_actor_left()->set_master_actor(room.master());
    Broadcast(room, left, Channel::Reliable);
    lobby.changed[room.name()] = true;
    // An empty room closes at once.
    if (room.members().empty()) {
        lobby.rooms.erase(found);
    }
    CountShape();
}

void RoomsService::LeaveAndTell(ClientConnection& client) {
    Leave(client);
    ServerMessage left;
    left.mutable_left_room();
    SendTo(client.peer(), left);
}

void RoomsService::LeaveLobby(ClientConnection& client) {
    const auto found = lobbies_.find(client.lobbyKey());
    if (found != lobbies_.end()) {
        found->second.members.erase(client.peer());
    }
}

Room* RoomsService::RoomOf(ClientConnection& client) {
    if (client.state() != ConnectionState::InRoom) {
        return nullptr;
    }
    const auto lobby = lobbies_.find(client.lobbyKey());
    if (lobby == lobbies_.end()) {
        return nullptr;
    }
    const auto found = lobby->second.rooms.find(client.room);
    return found == lobby->second.rooms.end() ? nullptr : found->second.get();
}

void RoomsService::OnSetNickname(ClientConnection& client, const SetNickname& set) {
    if (!IsCleanText(set.nickname(), definition_.limits.maxNicknameBytes,
                     definition_.limits.maxNicknameBytes)) {
        Fail(client, OPERATION_SET_NICKNAME, ReturnCode::InvalidValue, "nickname not allowed");
        return;
    }
    client.nickname = set.nickname();
    Room* room = RoomOf(client);
    if (room == nullptr) {
        return;
    }
    RoomMembership* member = room->Find(client.peer());
    member->Rename(set.nickname());
    ServerMessage changed;
    changed.mutable_nickname_changed()->set_actor(member->actor());
    changed.mutable_nickname_changed()->set_nickname(set.nickname());
    Broadcast(*room, changed, Channel::Reliable);
}

void RoomsService::OnSetProperties(ClientConnection& client, const SetProperties& set, double now) {
    Room* room = RoomOf(client);
    if (room == nullptr) {
        Drop(client, "wrong_state", "properties outside a room", now);
        Fail(client, OPERATION_SET_PROPERTIES, ReturnCode::WrongState, "not in a room");
        return;
    }
    RoomMembership& member = *room->Find(client.peer());
    if (set.actor() != member.actor()) {
        Drop(
            client, "foreign_properties",
            "actor " + std::to_string(member.actor()) + " set actor " + std::to_string(set.actor()),
            now);
        Fail(client, OPERATION_SET_PROPERTIES, ReturnCode::NotOwner, "only your own properties");
        return;
    }
    std::size_t count = member.properties.size();
    for (const Property& property : set.properties()) {
        if (!IsValidProperty(property, definition_.limits)) {
            Drop(client, "invalid_value", "property out of range", now);
            Fail(client, OPERATION_SET_PROPERTIES, ReturnCode::InvalidValue,
                 "property out of range");
            return;
        }
        count += member.properties.count(property.key()) == 0 ? 1 : 0;
    }
    if (count > definition_.limits.maxPropertiesPerActor) {
        Drop(client, "limit_reached", "too many properties", now);
        Fail(client, OPERATION_SET_PROPERTIES, ReturnCode::LimitReached, "too many properties");
        return;
    }
    ServerMessage changed;
    changed.mutable_properties_changed()->set_actor(member.actor());
    for (const Property& property : set.properties()) {
        member.properties[property.key()] = property.value();
        *changed.mutable_properties_changed()->add_properties() = property;
    }
    Broadcast(*room, changed, Channel::Reliable);
}

void RoomsService::OnInstantiate(ClientConnection& client, const Instantiate& instantiate,
                                 double now) {
    const std::uint32_t wanted = instantiate.view_id();
    Room* room = RoomOf(client);
    if (room == nullptr) {
        Drop(client, "wrong_state", "instantiate outside a room", now);
        Fail(client, OPERATION_INSTANTIATE, ReturnCode::WrongState, "not in a room", wanted);
        return;
    }
    if (!IsAllowed(definition_.allowedTemplates, instantiate.template_path())) {
        Drop(client, "template_not_allowed",
             instantiate.template_path().substr(0, definition_.limits.maxTemplatePathBytes), now);
        Fail(client, OPERATION_INSTANTIATE, ReturnCode::TemplateNotAllowed, "template not allowed",
             wanted);
        return;
    }
    const RoomMembership& member = *room->Find(client.peer());
    if (room->ObjectsOf(member.actor()) >= definition_.limits.maxObjectsPerActor) {
        Drop(client, "limit_reached", "too many objects", now);
        Fail(client, OPERATION_INSTANTIATE, ReturnCode::LimitReached, "too many objects", wanted);
        return;
    }
    if (wanted != 0 && !InViewRange(wanted, member.actor())) {
        Drop(client, "not_owner", "view id " + std::to_string(wanted) + " outside its range", now);
        Fail(client, OPERATION_INSTANTIATE, ReturnCode::NotOwner, "view id outside your range",
             wanted);
        return;
    }
    if (wanted != 0 && room->Object(wanted) != nullptr) {
        Drop(client, "invalid_value", "view id " + std::to_string(wanted) + " in use", now);
        Fail(client, OPERATION_INSTANTIATE, ReturnCode::InvalidValue, "view id in use", wanted);
        return;
    }
    CarState pose;
    *pose.mutable_position() = instantiate.position();
    *pose.mutable_rotation() = instantiate.rotation();
    if (!instantiate.has_rotation()) {
        pose.mutable_rotation()->set_w(1.0f);
    }
    if (!IsSaneCarState(pose, definition_.limits)) {
        Drop(client, "invalid_value", "pose out of range", now);
        Fail(client, OPERATION_INSTANTIATE, ReturnCode::InvalidValue, "pose out of range", wanted);
        return;
    }
    NetworkObject object;
    object.set_view_id(wanted);
    object.set_owner(member.actor());
    object.set_template_path(instantiate.template_path());
    *object.mutable_position() = pose.position();
    *object.mutable_rotation() = pose.rotation();
    object.set_group(instantiate.group());
    ServerMessage created;
    *created.mutable_instantiated() = room->AddObject(std::move(object));
    Broadcast(*room, created, Channel::Reliable);
}

void RoomsService::OnDestroy(ClientConnection& client, const Destroy& destroy, double now) {
    Room* room = RoomOf(client);
    if (room == nullptr) {
        Drop(client, "wrong_state", "destroy outside a room", now);
        return;
    }
    const NetworkObject* object = room->Object(destroy.view_id());
    if (object == nullptr || object->owner() != room->Find(client.peer())->actor()) {
        Drop(client, "not_owner", "destroy of view " + std::to_string(destroy.view_id()), now);
        Fail(client, OPERATION_DESTROY, ReturnCode::NotOwner, "not your view");
        return;
    }
    room->RemoveObject(destroy.view_id());
    ServerMessage gone;
    gone.mutable_destroyed()->set_view_id(destroy.view_id());
    Broadcast(*room, gone, Channel::Reliable);
}

void RoomsService::OnRemoteCall(ClientConnection& client, const RemoteCall& call, double now) {
    Room* room = RoomOf(client);
    if (room == nullptr) {
        Drop(client, "wrong_state", "call outside a room", now);
        return;
    }
    const RoomMembership& member = *room->Find(client.peer());
    const NetworkObject* object = room->Object(call.view_id());
    if (object == nullptr || object->owner() != member.actor()) {
        Drop(client, "not_owner", "call through view " + std::to_string(call.view_id()), now);
        Fail(client, OPERATION_REMOTE_CALL, ReturnCode::NotOwner, "not your view");
        return;
    }
    const RoomsLimits& limits = definition_.limits;
    bool valid = IsCleanText(call.method(), limits.maxMethodBytes, limits.maxMethodBytes) &&
                 static_cast<std::size_t>(call.arguments_size()) <= limits.maxCallArguments;
    for (const PropertyValue& argument : call.arguments()) {
        valid = valid && IsValidArgument(argument, limits);
    }
    if (!valid) {
        Drop(client, "invalid_value", "call out of bounds", now);
        Fail(client, OPERATION_REMOTE_CALL, ReturnCode::InvalidValue, "call out of bounds");
        return;
    }
    ServerMessage received;
    RemoteCallReceived* relayed = received.mutable_remote_call();
    relayed->set_sender(member.actor());
    relayed->set_view_id(call.view_id());
    relayed->set_method(call.method());
    *relayed->mutable_arguments() = call.arguments();
    if (call.method() == CHAT_METHOD && !TakeChat(client, *relayed, now)) {
        return;
    }
    Broadcast(*room, received, Channel::Reliable);
}

// A chat text is one text argument within its length, at the chat's rate; it is relayed masked.
bool RoomsService::TakeChat(ClientConnection& client, RemoteCallReceived& call, double now) {
    const RoomsLimits& limits = definition_.limits;
    if (call.arguments_size() != 1 || !call.arguments(0).has_string_value() ||
        !IsCleanText(call.arguments(0).string_value(), limits.maxChatCharacters * 4,
                     limits.maxChatCharacters)) {
        Drop(client, "invalid_value", "chat text out of bounds", now);
        Fail(client, OPERATION_REMOTE_CALL, ReturnCode::InvalidValue, "chat text out of bounds");
        return false;
    }
    if (!client.TakeChat(now)) {
        Drop(client, "chat_rate_limited", "chat faster than allowed", now);
        Fail(client, OPERATION_REMOTE_CALL, ReturnCode::LimitReached, "chat faster than allowed");
        return false;
    }
    call.mutable_arguments(0)->set_string_value(Masked(call.arguments(0).string_value()));
    return true;
}

std::string RoomsService::Masked(const std::string& text) const {
    return definition_.maskText ? definition_.maskText(text) : text;
}

void RoomsService::OnCarState(ClientConnection& client, const CarState& state, double now) {
    Room* room = RoomOf(client);
    if (room == nullptr) {
        Drop(client, "wrong_state", "car state outside a room", now);
        return;
    }
    RoomMembership& member = *room->Find(client.peer());
    const NetworkObject* object = room->Object(state.view_id());
    if (object == nullptr || object->owner() != member.actor()) {
        Drop(client, "not_owner", "car state of view " + std::to_string(state.view_id()), now);
        return;
    }
    if (!IsSaneCarState(state, definition_.limits)) {
        Drop(client, "implausible", "car state out of range", now);
        return;
    }
    const auto last = member.lastCars.find(state.view_id());
    if (last != member.lastCars.end()) {
        if (state.sequence() <= last->second.sequence) {
            // Older than what was taken: the sequenced channel's own rule, not an offence.
            return;
        }
        const Vector3& a = last->second.position;
        const Vector3& b = state.position();
        const double jump = std::sqrt(double(b.x() - a.x()) * (b.x() - a.x()) +
                                      double(b.y() - a.y()) * (b.y() - a.y()) +
                                      double(b.z() - a.z()) * (b.z() - a.z()));
        const double reach = definition_.limits.maxCarSpeed * (now - last->second.at) +
                             definition_.limits.jumpAllowance;
        if (jump > reach) {
            Drop(client, "implausible", "a jump of " + std::to_string(std::lround(jump)) + " m",
                 now);
            return;
        }
    }
    auto [car, first] = member.lastCars.try_emplace(state.view_id());
    if (first) {
        car->second.relays = CarRelays(definition_.carStateHz, now);
    }
    car->second.position = state.position();
    car->second.at = now;
    car->second.sequence = state.sequence();
    CarStateReceived relayed;
    relayed.set_owner(member.actor());
    *relayed.mutable_state() = state;
    // As it comes, unless the car is over its pace: then it waits for the tick, replaced by any
    // newer state of the same car.
    if (car->second.relays.Take(now)) {
        room->pendingCarStates.erase(state.view_id());
        RelayCarState(*room, client.peer(), relayed);
    } else {
        room->pendingCarStates[state.view_id()] = std::move(relayed);
    }
}

void RoomsService::RelayCarState(Room& room, PeerId owner, const CarStateReceived& state) {
    ServerMessage relayed;
    *relayed.mutable_car_state() = state;
    Broadcast(room, relayed, Channel::CarState, owner);
}

void RoomsService::Tick(double now) {
    for (auto& [lobbyKey, lobby] : lobbies_) {
        for (auto& entry : lobby.rooms) {
            Room* room = entry.second.get();
            std::erase_if(room->pendingCarStates, [&](const auto& pending) {
                RoomMembership* owner = room->FindActor(pending.second.owner());
                if (owner == nullptr) {
                    return true;
                }
                const auto car = owner->lastCars.find(pending.first);
                if (car != owner->lastCars.end() && !car->second.relays.Take(now)) {
                    return false;
                }
                RelayCarState(*room, owner->peer(), pending.second);
                return true;
            });
        }
        if (lobby.changed.empty()) {
            continue;
        }
        ServerMessage update;
        for (const auto& [name, changed] : lobby.changed) {
            const auto found = lobby.rooms.find(name);
            if (found != lobby.rooms.end() && found->second->visible()) {
                *update.mutable_room_list_update()->add_rooms() = found->second->ListEntry();
            } else {
                RoomListEntry* removed = update.mutable_room_list_update()->add_rooms();
                removed->set_name(name);
                removed->set_removed(true);
            }
        }
        lobby.changed.clear();
        for (const auto& [peer, present] : lobby.members) {
            SendTo(peer, update);
        }
    }
    // A lobby nobody is in and no room is left in goes (versions are any text a client sends).
    std::erase_if(lobbies_, [](const auto& entry) {
        return entry.second.rooms.empty() && entry.second.members.empty();
    });
    std::vector<PeerId> late;
    for (const auto& [peer, client] : clients_) {
        if (client.state() == ConnectionState::AwaitingHello &&
            now - client.connectedAt() > definition_.limits.helloTimeoutSeconds) {
            late.push_back(peer);
        }
    }
    for (const PeerId peer : late) {
        ++counters_.disconnects["hello_timeout"];
        Close(clients_.at(peer), DisconnectReason::HelloTimeout, "no hello in time");
    }
}

void RoomsService::Shutdown() {
    for (auto& [peer, client] : clients_) {
        if (client.state() != ConnectionState::Closing) {
            Close(client, DisconnectReason::ServerShutdown, "the server is stopping");
        }
    }
}

void RoomsService::Broadcast(Room& room, const ServerMessage& message, Channel channel,
                             PeerId except) {
    buffer_.clear();
    message.SerializeToString(&buffer_);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(buffer_.data()),
                                              buffer_.size());
    receivers_.clear();
    for (const RoomMembership& member : room.members()) {
        if (member.peer() != except && member.state() == MembershipState::Present) {
            receivers_.push_back(member.peer());
        }
    }
    outbox_.SendToEach(receivers_, channel, bytes);
    counters_.messagesOut += receivers_.size();
    counters_.bytesOut += receivers_.size() * bytes.size();
}

void RoomsService::SendTo(PeerId peer, const ServerMessage& message, Channel channel) {
    buffer_.clear();
    message.SerializeToString(&buffer_);
    outbox_.Send(peer, channel,
                 std::span<const std::uint8_t>(
                     reinterpret_cast<const std::uint8_t*>(buffer_.data()), buffer_.size()));
    ++counters_.messagesOut;
    counters_.bytesOut += buffer_.size();
}

void RoomsService::Fail(ClientConnection& client, Operation operation, ReturnCode code,
                        const std::string& text, std::uint32_t viewId) {
    ServerMessage failed;
    OperationFailed* body = failed.mutable_operation_failed();
    body->set_operation(operation);
    body->set_code(static_cast<std::uint32_t>(code));
    body->set_message(text);
    body->set_view_id(viewId);
    SendTo(client.peer(), failed);
}

void RoomsService::Drop(ClientConnection& client, const std::string& reason,
                        const std::string& detail, double now) {
    ++counters_.drops[reason];
    if (client.FirstDropOf(reason)) {
        ServerLog::Warning("RoomsService | Drop | " + PeerText(client.peer()) + ": " + reason +
                           " (" + detail + ")");
    }
    if (client.Offend(now, definition_.limits)) {
        ++counters_.disconnects["bad_messages"];
        Close(client, DisconnectReason::TooManyBadMessages,
              "too many bad messages (" + std::to_string(client.dropped()) + ")");
    }
}

void RoomsService::Close(ClientConnection& client, DisconnectReason reason,
                         const std::string& text) {
    ServerLog::Warning("RoomsService | Disconnect | " + PeerText(client.peer()) + ": " + text);
    ServerMessage goodbye;
    goodbye.mutable_goodbye()->set_reason(text);
    SendTo(client.peer(), goodbye);
    Leave(client);
    LeaveLobby(client);
    client.MoveTo(ConnectionState::Closing);
    outbox_.Disconnect(client.peer(), reason);
    CountShape();
}

void RoomsService::CountShape() {
    counters_.connections = clients_.size();
    counters_.rooms = 0;
    counters_.actors = 0;
    for (const auto& [key, lobby] : lobbies_) {
        counters_.rooms += lobby.rooms.size();
        for (const auto& [name, room] : lobby.rooms) {
            counters_.actors += room->members().size();
        }
    }
}

}  // namespace velmora::rooms
