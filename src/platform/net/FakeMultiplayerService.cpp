#include "platform/net/FakeMultiplayerService.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/Log.h"

namespace velmora {

namespace {

constexpr int VIEWS_PER_ACTOR = 1000;

}  // namespace

std::vector<RoomInfo> FakeRoomsNetwork::Rooms(const std::string& region) const {
    std::vector<RoomInfo> rooms;
    for (const auto& room : rooms_) {
        if (room->region == region && room->options.isVisible) {
            rooms.push_back(Info(*room, false));
        }
    }
    return rooms;
}

FakeRoomsNetwork::Room* FakeRoomsNetwork::Find(const std::string& region,
                                               const std::string& version,
                                               const std::string& name) {
    for (const auto& room : rooms_) {
        if (room->region == region && room->gameVersion == version && room->name == name) {
            return room.get();
        }
    }
    return nullptr;
}

RoomInfo FakeRoomsNetwork::Info(const Room& room, bool removed) const {
    RoomInfo info;
    info.name = room.name;
    info.playerCount = static_cast<int>(room.members.size());
    info.maxPlayers = room.options.maxPlayers;
    info.isOpen = room.options.isOpen;
    info.removedFromList = removed;
    return info;
}

void FakeRoomsNetwork::AnnounceRoom(const Room& room, bool removed) {
    if (!room.options.isVisible) {
        return;
    }
    const std::vector<RoomInfo> change{Info(room, removed)};
    for (FakeMultiplayerService* client : clients_) {
        if (client->state_ == MultiplayerClientState::InLobby ||
            client->state_ == MultiplayerClientState::JoiningLobby) {
            if (client->region_ == room.region &&
                client->settings_.gameVersion == room.gameVersion) {
                client->Post(true, [client, change] { client->OnRoomListUpdate.Raise(change); });
            }
        }
    }
}

void FakeRoomsNetwork::RemoveMember(Room& room, FakeMultiplayerService& leaving) {
    const int actor = leaving.actor_;
    const NetworkPlayer gone = leaving.Player(room, leaving);
    std::erase(room.members, &leaving);
    std::vector<int> views;
    for (auto it = room.objects.begin(); it != room.objects.end();) {
        if (it->second.ownerActor == actor) {
            views.push_back(it->first);
            it = room.objects.erase(it);
        } else {
            ++it;
        }
    }
    const bool masterMoves = room.masterActor == actor && !room.members.empty();
    if (masterMoves) {
        const auto next =
            std::min_element(room.members.begin(), room.members.end(),
                             [](const FakeMultiplayerService* a, const FakeMultiplayerService* b) {
                                 return a->actor_ < b->actor_;
                             });
        room.masterActor = (*next)->actor_;
    }
    const int master = room.masterActor;
    for (FakeMultiplayerService* member : room.members) {
        member->Post(true, [member, gone, views, masterMoves, master] {
            for (const int view : views) {
                member->OnDestroyed.Raise(view);
            }
            member->OnPlayerLeftRoom.Raise(gone);
            if (masterMoves) {
                member->OnMasterClientSwitched.Raise(master);
            }
        });
    }
    if (room.members.empty()) {
        AnnounceRoom(room, true);
        std::erase_if(rooms_, [&room](const auto& kept) { return kept.get() == &room; });
    } else {
        AnnounceRoom(room, false);
    }
}

FakeMultiplayerService::FakeMultiplayerService()
    : ownNetwork_(std::make_unique<FakeRoomsNetwork>()), network_(*ownNetwork_) {
    network_.clients_.push_back(this);
}

FakeMultiplayerService::FakeMultiplayerService(FakeRoomsNetwork& network) : network_(network) {
    network_.clients_.push_back(this);
}

FakeMultiplayerService::~FakeMultiplayerService() {
    Leave();
    std::erase(network_.clients_, this);
}

void FakeMultiplayerService::SetGameVersion(const std::string& version) {
    requests_.push_back("SetGameVersion " + version);
    settings_.gameVersion = version;
}

bool FakeMultiplayerService::ConnectUsingSettings() {
    requests_.push_back("ConnectUsingSettings " + settings_.fixedRegion);
    if (state_ != MultiplayerClientState::Disconnected) {
        Log::Warning("[FakeMultiplayerService] connect while already connected");
        return false;
    }
    state_ = MultiplayerClientState::Connecting;
    if (TakeFailure(Request::Connect) || !network_.reachable) {
        Post(false, [this] {
            state_ = MultiplayerClientState::Disconnected;
            disconnectReason_ = "unreachable";
            OnDisconnected.Raise(DisconnectCause::ConnectFailed);
        });
        return true;
    }
    region_ = settings_.fixedRegion;
    Post(false, [this] {
        state_ = MultiplayerClientState::ConnectedToMaster;
        disconnectReason_.clear();
        OnConnectedToMaster.Raise();
    });
    return true;
}

void FakeMultiplayerService::Disconnect() {
    requests_.push_back("Disconnect");
    if (state_ == MultiplayerClientState::Disconnected ||
        state_ == MultiplayerClientState::Disconnecting) {
        return;
    }
    Leave();
    state_ = MultiplayerClientState::Disconnecting;
    Post(false, [this] {
        state_ = MultiplayerClientState::Disconnected;
        OnDisconnected.Raise(DisconnectCause::ClientRequest);
    });
}

bool FakeMultiplayerService::IsConnected() const {
    return state_ != MultiplayerClientState::Disconnected &&
           state_ != MultiplayerClientState::Connecting;
}

bool FakeMultiplayerService::IsConnectedAndReady() const {
    return state_ == MultiplayerClientState::ConnectedToMaster ||
           state_ == MultiplayerClientState::InLobby || state_ == MultiplayerClientState::InRoom;
}

std::string FakeMultiplayerService::CloudRegion() const {
    return IsConnected() ? region_ : std::string();
}

bool FakeMultiplayerService::JoinLobby() {
    requests_.push_back("JoinLobby");
    if (state_ != MultiplayerClientState::ConnectedToMaster) {
        Log::Warning("[FakeMultiplayerService] join lobby outside the master");
        return false;
    }
    state_ = MultiplayerClientState::JoiningLobby;
    std::vector<RoomInfo> rooms;
    for (const auto& room : network_.rooms_) {
        if (room->region == region_ && room->gameVersion == settings_.gameVersion &&
            room->options.isVisible) {
            rooms.push_back(network_.Info(*room, false));
        }
    }
    Post(false, [this] {
        state_ = MultiplayerClientState::InLobby;
        OnJoinedLobby.Raise();
    });
    Post(true, [this, rooms] { OnRoomListUpdate.Raise(rooms); });
    return true;
}

bool FakeMultiplayerService::LeaveRoom() {
    requests_.push_back("LeaveRoom");
    if (state_ != MultiplayerClientState::InRoom) {
        return false;
    }
    Leave();
    state_ = MultiplayerClientState::Leaving;
    Post(false, [this] {
        state_ = MultiplayerClientState::ConnectedToMaster;
        OnLeftRoom.Raise();
    });
    return true;
}

bool FakeMultiplayerService::JoinRoom(const std::string& name) {
    requests_.push_back("JoinRoom " + name);
    if (!Ready("join room")) {
        return false;
    }
    const MultiplayerClientState before = state_;
    state_ = MultiplayerClientState::Joining;
    auto fail = [this, before](std::int16_t code, const std::string& message) {
        return Refuse(before, OnJoinRoomFailed, code, message);
    };
    if (const auto failure = TakeFailure(Request::JoinRoom)) {
        return fail(failure->first, failure->second);
    }
    FakeRoomsNetwork::Room* room = network_.Find(region_, settings_.gameVersion, name);
    if (room == nullptr) {
        return fail(MultiplayerReturnCode::RoomMissing, "no such room");
    }
    if (!room->options.isOpen) {
        return fail(MultiplayerReturnCode::RoomClosed, "room closed");
    }
    if (static_cast<int>(room->members.size()) >= room->options.maxPlayers) {
        return fail(MultiplayerReturnCode::RoomFull, "room full");
    }
    Enter(*room);
    return true;
}

bool FakeMultiplayerService::JoinRandomRoom() {
    requests_.push_back("JoinRandomRoom");
    if (!Ready("join random room")) {
        return false;
    }
    const MultiplayerClientState before = state_;
    state_ = MultiplayerClientState::Joining;
    auto fail = [this, before](std::int16_t code, const std::string& message) {
        return Refuse(before, OnJoinRandomFailed, code, message);
    };
    if (const auto failure = TakeFailure(Request::JoinRandomRoom)) {
        return fail(failure->first, failure->second);
    }
    for (const auto& room : network_.rooms_) {
        if (room->region == region_ && room->gameVersion == settings_.gameVersion &&
            room->options.isOpen && room->options.isVisible &&
            static_cast<int>(room->members.size()) < room->options.maxPlayers) {
            Enter(*room);
            return true;
        }
    }
    return fail(MultiplayerReturnCode::NoOpenRoom, "no open room");
}

bool FakeMultiplayerService::CreateRoom(const std::string& name, const RoomOptions& options) {
    requests_.push_back("CreateRoom " + name);
    if (!Ready("create room")) {
        return false;
    }
    const MultiplayerClientState before = state_;
    state_ = MultiplayerClientState::Joining;
    auto fail = [this, before](std::int16_t code, const std::string& message) {
        return Refuse(before, OnCreateRoomFailed, code, message);
    };
    if (const auto failure = TakeFailure(Request::CreateRoom)) {
        return fail(failure->first, failure->second);
    }
    if (name.empty()) {
        return fail(MultiplayerReturnCode::InvalidName, "empty name");
    }
    if (options.maxPlayers < 1) {
        return fail(MultiplayerReturnCode::InvalidOptions, "no room for a player");
    }
    if (network_.Find(region_, settings_.gameVersion, name) != nullptr) {
        return fail(MultiplayerReturnCode::RoomNameTaken, "name taken");
    }
    auto room = std::make_unique<FakeRoomsNetwork::Room>();
    room->region = region_;
    room->gameVersion = settings_.gameVersion;
    room->name = name;
    room->options = options;
    FakeRoomsNetwork::Room& created = *room;
    network_.rooms_.push_back(std::move(room));
    Enter(created);
    return true;
}

std::optional<CurrentRoom> FakeMultiplayerService::currentRoom() const {
    if (state_ != MultiplayerClientState::InRoom || room_ == nullptr) {
        return std::nullopt;
    }
    CurrentRoom current;
    current.name = room_->name;
    current.maxPlayers = room_->options.maxPlayers;
    current.masterClientActor = room_->masterActor;
    for (const FakeMultiplayerService* member : room_->members) {
        current.players.push_back(Player(*room_, *member));
    }
    std::sort(current.players.begin(), current.players.end(),
              [](const NetworkPlayer& a, const NetworkPlayer& b) {
                  return a.actorNumber < b.actorNumber;
              });
    return current;
}

void FakeMultiplayerService::SetNickname(const std::string& nickname) {
    requests_.push_back("SetNickname " + nickname);
    nickname_ = nickname;
}

bool FakeMultiplayerService::SetLocalPlayerProperties(const NetworkProperties& properties) {
    requests_.push_back("SetLocalPlayerProperties");
    if (!IsConnectedAndReady()) {
        return false;
    }
    for (const auto& [key, value] : properties) {
        properties_[key] = value;
    }
    if (room_ != nullptr) {
        for (FakeMultiplayerService* member : room_->members) {
            const NetworkPlayer player = member->Player(*room_, *this);
            member->Post(true, [member, player, properties] {
                member->OnPlayerPropertiesUpdate.Raise(player, properties);
            });
        }
    }
    return true;
}

std::optional<int> FakeMultiplayerService::Instantiate(const std::string& templatePath,
                                                       const Vector3& position,
                                                       const Quaternion& rotation, int group) {
    requests_.push_back("Instantiate " + templatePath);
    if (state_ != MultiplayerClientState::InRoom || room_ == nullptr) {
        Log::Error("[FakeMultiplayerService] instantiate outside a room");
        return std::nullopt;
    }
    NetworkObject object;
    object.viewId = actor_ * VIEWS_PER_ACTOR + nextView_++;
    object.ownerActor = actor_;
    object.templatePath = templatePath;
    object.position = position;
    object.rotation = rotation;
    object.group = group;
    object.isMine = true;
    OnInstantiated.Raise(object);
    if (TakeFailure(Request::Instantiate)) {
        const int view = object.viewId;
        Post(false, [this, view] { OnDestroyed.Raise(view); });
        return view;
    }
    room_->objects[object.viewId] = object;
    for (FakeMultiplayerService* member : room_->members) {
        if (member != this) {
            NetworkObject seen = object;
            seen.isMine = false;
            member->Post(true, [member, seen] { member->OnInstantiated.Raise(seen); });
        }
    }
    return object.viewId;
}

bool FakeMultiplayerService::Destroy(int viewId) {
    requests_.push_back("Destroy " + std::to_string(viewId));
    if (room_ == nullptr) {
        return false;
    }
    const auto it = room_->objects.find(viewId);
    if (it == room_->objects.end() || it->second.ownerActor != actor_) {
        Log::Warning("[FakeMultiplayerService] destroy of a view not owned here");
        return false;
    }
    room_->objects.erase(it);
    OnDestroyed.Raise(viewId);
    for (FakeMultiplayerService* member : room_->members) {
        if (member != this) {
            member->Post(true, [member, viewId] { member->OnDestroyed.Raise(viewId); });
        }
    }
    return true;
}

std::vector<NetworkObject> FakeMultiplayerService::objects() const {
    std::vector<NetworkObject> seen;
    if (room_ == nullptr) {
        return seen;
    }
    for (const auto& [view, object] : room_->objects) {
        NetworkObject copy = object;
        copy.isMine = object.ownerActor == actor_;
        seen.push_back(copy);
    }
    return seen;
}

bool FakeMultiplayerService::RemoteCallToAll(int viewId, const std::string& method,
                                             const std::vector<NetworkValue>& arguments) {
    requests_.push_back("RemoteCallToAll " + method);
    if (room_ == nullptr) {
        return false;
    }
    const auto it = room_->objects.find(viewId);
    if (it == room_->objects.end() || it->second.ownerActor != actor_) {
        Log::Warning("[FakeMultiplayerService] call through a view not owned here");
        return false;
    }
    for (FakeMultiplayerService* member : room_->members) {
        RemoteCall call{method, arguments, member->InfoFrom(viewId)};
        call.info.senderActor = actor_;
        call.info.senderNickname = nickname_;
        if (member == this) {
            OnRemoteCall.Raise(call);
        } else {
            member->Post(true, [member, call] { member->OnRemoteCall.Raise(call); });
        }
    }
    return true;
}

bool FakeMultiplayerService::SendCarState(const CarState& state) {
    if (room_ == nullptr) {
        return false;
    }
    const auto it = room_->objects.find(state.viewId);
    if (it == room_->objects.end() || it->second.ownerActor != actor_) {
        return false;
    }
    sentCarStates_.push_back(state);
    for (FakeMultiplayerService* member : room_->members) {
        if (member == this) {
            continue;
        }
        NetworkMessageInfo info = member->InfoFrom(state.viewId);
        info.senderActor = actor_;
        info.senderNickname = nickname_;
        member->Post(true, [member, state, info] {
            std::uint32_t& last = member->lastSequence_[state.viewId];
            if (state.sequence <= last && last != 0) {
                return;
            }
            last = state.sequence;
            member->OnCarState.Raise(state, info);
        });
    }
    return true;
}

void FakeMultiplayerService::Service() {
    std::deque<Notification> batch = std::exchange(inbox_, {});
    std::deque<Notification> kept;
    for (Notification& notification : batch) {
        if (notification.ofRoom && !queueRunning_) {
            kept.push_back(std::move(notification));
        } else {
            notification.raise();
        }
    }
    // Whatever was posted while raising comes after what a paused queue kept.
    for (Notification& posted : inbox_) {
        kept.push_back(std::move(posted));
    }
    inbox_ = std::move(kept);
}

void FakeMultiplayerService::FailNext(Request request, std::int16_t code,
                                      const std::string& message) {
    failures_[request] = {code, message};
}

void FakeMultiplayerService::DropConnection(DisconnectCause cause, const std::string& reason) {
    if (state_ == MultiplayerClientState::Disconnected) {
        return;
    }
    Leave();
    state_ = MultiplayerClientState::Disconnecting;
    Post(false, [this, cause, reason] {
        state_ = MultiplayerClientState::Disconnected;
        disconnectReason_ = reason;
        OnDisconnected.Raise(cause);
    });
}

void FakeMultiplayerService::Post(bool ofRoom, std::function<void()> raise) {
    inbox_.push_back(Notification{ofRoom, std::move(raise)});
}

bool FakeMultiplayerService::Refuse(MultiplayerClientState before,
                                    Event<std::int16_t, const std::string&>& failed,
                                    std::int16_t code, const std::string& message) {
    Post(false, [this, before, &failed, code, message] {
        state_ = before;
        failed.Raise(code, message);
    });
    return true;
}

bool FakeMultiplayerService::Ready(const char* request) const {
    if (state_ == MultiplayerClientState::ConnectedToMaster ||
        state_ == MultiplayerClientState::InLobby) {
        return true;
    }
    Log::Warning(std::string("[FakeMultiplayerService] ") + request + " while not ready");
    return false;
}

std::optional<std::pair<std::int16_t, std::string>> FakeMultiplayerService::TakeFailure(
    Request request) {
    const auto it = failures_.find(request);
    if (it == failures_.end()) {
        return std::nullopt;
    }
    auto failure = it->second;
    failures_.erase(it);
    return failure;
}

void FakeMultiplayerService::Enter(FakeRoomsNetwork::Room& room) {
    room_ = &room;
    actor_ = room.nextActor++;
    nextView_ = 1;
    lastSequence_.clear();
    if (room.members.empty()) {
        room.masterActor = actor_;
    }
    for (FakeMultiplayerService* member : room.members) {
        const NetworkPlayer entered = member->Player(room, *this);
        member->Post(true, [member, entered] { member->OnPlayerEnteredRoom.Raise(entered); });
    }
    room.members.push_back(this);
    std::vector<NetworkObject> existing;
    for (const auto& [view, object] : room.objects) {
        existing.push_back(object);
    }
    Post(false, [this] {
        state_ = MultiplayerClientState::InRoom;
        OnJoinedRoom.Raise();
    });
    Post(true, [this, existing] {
        for (NetworkObject object : existing) {
            object.isMine = false;
            OnInstantiated.Raise(object);
        }
    });
    network_.AnnounceRoom(room, false);
}

void FakeMultiplayerService::Leave() {
    if (room_ == nullptr) {
        return;
    }
    FakeRoomsNetwork::Room& room = *room_;
    room_ = nullptr;
    network_.RemoveMember(room, *this);
    actor_ = 0;
}

NetworkPlayer FakeMultiplayerService::Player(const FakeRoomsNetwork::Room& room,
                                             const FakeMultiplayerService& member) const {
    NetworkPlayer player;
    player.actorNumber = member.actor_;
    player.nickname = member.nickname_;
    player.customProperties = member.properties_;
    player.isLocal = &member == this;
    player.isMasterClient = room.masterActor == member.actor_;
    return player;
}

NetworkMessageInfo FakeMultiplayerService::InfoFrom(int viewId) const {
    NetworkMessageInfo info;
    info.sentServerTime = network_.serverTime;
    info.viewId = viewId;
    info.viewIsMine = viewId / VIEWS_PER_ACTOR == actor_;
    return info;
}

}  // namespace velmora
