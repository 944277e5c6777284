#include "server/RoomsTestClient.h"

#include <span>

namespace velmora::testing {

using namespace velmora::rooms;

RoomsTestClient::RoomsTestClient(std::uint16_t port)
    : transport_(EnetTransport::Connect("127.0.0.1", port)) {}

RoomsTestClient::~RoomsTestClient() {
    if (transport_) {
        transport_->Disconnect(transport_->server(), DisconnectReason::ClientLeft);
        transport_->Flush();
    }
}

void RoomsTestClient::Pump(int timeoutMs) {
    if (!transport_) {
        return;
    }
    std::vector<TransportEvent> events;
    transport_->Poll(timeoutMs, events);
    for (const TransportEvent& event : events) {
        switch (event.kind) {
            case TransportEvent::Kind::Connected:
                connected_ = true;
                break;
            case TransportEvent::Kind::Disconnected:
                disconnected_ = true;
                disconnectReason_ = event.reason;
                break;
            case TransportEvent::Kind::Received: {
                ServerMessage message;
                if (message.ParseFromArray(event.data.data(),
                                           static_cast<int>(event.data.size()))) {
                    if (event.channel == Channel::Reliable) {
                        packets_.emplace_back(event.data.begin(), event.data.end());
                    }
                    Take(message);
                }
                break;
            }
        }
    }
}

void RoomsTestClient::Take(const ServerMessage& message) {
    switch (message.body_case()) {
        case ServerMessage::kWelcome:
            welcomed_ = true;
            break;
        case ServerMessage::kJoinedLobby:
            inLobby_ = true;
            break;
        case ServerMessage::kRoomListUpdate:
            for (const RoomListEntry& entry : message.room_list_update().rooms()) {
                if (entry.removed()) {
                    roomList_.erase(entry.name());
                } else {
                    roomList_[entry.name()] = entry;
                }
            }
            break;
        case ServerMessage::kJoinedRoom: {
            const JoinedRoom& joined = message.joined_room();
            inLobby_ = false;
            room_ = joined.name();
            localActor_ = joined.local_actor();
            master_ = joined.master_actor();
            actors_.clear();
            objects_.clear();
            for (const Actor& actor : joined.actors()) {
                actors_[actor.number()] = actor;
            }
            for (const NetworkObject& object : joined.objects()) {
                objects_[object.view_id()] = object;
            }
            break;
        }
        case ServerMessage::kOperationFailed:
            failures_.push_back(message.operation_failed());
            break;
        case ServerMessage::kActorJoined:
            actors_[message.actor_joined().actor().number()] = message.actor_joined().actor();
            break;
        case ServerMessage::kActorLeft:
            actors_.erase(message.actor_left().number());
            master_ = message.actor_left().master_actor();
            break;
        case ServerMessage::kPropertiesChanged: {
            Actor& actor = actors_[message.properties_changed().actor()];
            for (const rooms::Property& changed : message.properties_changed().properties()) {
                bool replaced = false;
                for (rooms::Property& held : *actor.mutable_properties()) {
                    if (held.key() == changed.key()) {
                        held = changed;
                        replaced = true;
                    }
                }
                if (!replaced) {
                    *actor.add_properties() = changed;
                }
            }
            break;
        }
        case ServerMessage::kNicknameChanged:
            actors_[message.nickname_changed().actor()].set_nickname(
                message.nickname_changed().nickname());
            break;
        case ServerMessage::kInstantiated:
            objects_[message.instantiated().view_id()] = message.instantiated();
            break;
        case ServerMessage::kDestroyed:
            objects_.erase(message.destroyed().view_id());
            break;
        case ServerMessage::kRemoteCall:
            calls_.push_back(message.remote_call());
            break;
        case ServerMessage::kCarState:
            carStates_.push_back(message.car_state());
            break;
        case ServerMessage::kLeftRoom:
            room_.reset();
            actors_.clear();
            objects_.clear();
            break;
        case ServerMessage::kGoodbye:
            goodbye_ = message.goodbye().reason();
            break;
        case ServerMessage::BODY_NOT_SET:
            break;
    }
}

void RoomsTestClient::Send(const ClientMessage& message, Channel channel) {
    SendBytes(message.SerializeAsString(), channel);
}

void RoomsTestClient::SendBytes(const std::string& bytes, Channel channel) {
    if (transport_) {
        transport_->Send(
            transport_->server(), channel,
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        transport_->Flush();
    }
}

void RoomsTestClient::Vanish() {
    transport_.reset();
}

void RoomsTestClient::Hello(const std::string& region, const std::string& version,
                            const std::string& nickname) {
    ClientMessage message;
    message.mutable_hello()->set_region(region);
    message.mutable_hello()->set_game_version(version);
    message.mutable_hello()->set_nickname(nickname);
    Send(message);
}

void RoomsTestClient::JoinLobby() {
    ClientMessage message;
    message.mutable_join_lobby();
    Send(message);
}

void RoomsTestClient::CreateRoom(const std::string& name, std::uint32_t maxPlayers, bool open,
                                 bool visible) {
    ClientMessage message;
    message.mutable_create_room()->set_name(name);
    RoomOptions* options = message.mutable_create_room()->mutable_options();
    options->set_max_players(maxPlayers);
    options->set_open(open);
    options->set_visible(visible);
    Send(message);
}

void RoomsTestClient::JoinRoom(const std::string& name) {
    ClientMessage message;
    message.mutable_join_room()->set_name(name);
    Send(message);
}

void RoomsTestClient::JoinRandomRoom() {
    ClientMessage message;
    message.mutable_join_random_room();
    Send(message);
}

void RoomsTestClient::LeaveRoom() {
    ClientMessage message;
    message.mutable_leave_room();
    Send(message);
}

void RoomsTestClient::SetProperty(std::uint32_t actor, const std::string& key,
                                  const PropertyValue& value) {
    ClientMessage message;
    message.mutable_set_properties()->set_actor(actor);
    rooms::Property* property = message.mutable_set_properties()->add_properties();
    property->set_key(key);
    *property->mutable_value() = value;
    Send(message);
}

void RoomsTestClient::Instantiate(const std::string& templatePath) {
    ClientMessage message;
    message.mutable_instantiate()->set_template_path(templatePath);
    message.mutable_instantiate()->mutable_rotation()->set_w(1.0f);
    Send(message);
}

void RoomsTestClient::Destroy(std::uint32_t viewId) {
    ClientMessage message;
    message.mutable_destroy()->set_view_id(viewId);
    Send(message);
}

void RoomsTestClient::Call(std::uint32_t viewId, const std::string& method,
                           const std::string& text) {
    ClientMessage message;
    message.mutable_remote_call()->set_view_id(viewId);
    message.mutable_remote_call()->set_method(method);
    message.mutable_remote_call()->add_arguments()->set_string_value(text);
    Send(message);
}

void RoomsTestClient::SendCarState(std::uint32_t viewId, std::uint32_t sequence, float x) {
    ClientMessage message;
    CarState* state = message.mutable_car_state();
    state->set_view_id(viewId);
    state->set_sequence(sequence);
    state->mutable_position()->set_x(x);
    state->mutable_rotation()->set_w(1.0f);
    state->mutable_velocity()->set_x(5.0f);
    Send(message, Channel::CarState);
}

std::optional<PropertyValue> RoomsTestClient::Property(std::uint32_t actor,
                                                       const std::string& key) const {
    const auto found = actors_.find(actor);
    if (found == actors_.end()) {
        return std::nullopt;
    }
    for (const rooms::Property& property : found->second.properties()) {
        if (property.key() == key) {
            return property.value();
        }
    }
    return std::nullopt;
}

bool RoomsTestClient::HasFailed(Operation operation, std::uint32_t code) const {
    for (const OperationFailed& failure : failures_) {
        if (failure.operation() == operation && failure.code() == code) {
            return true;
        }
    }
    return false;
}

PropertyValue FloatValue(float value) {
    PropertyValue result;
    result.set_float_value(value);
    return result;
}

PropertyValue IntValue(std::int32_t value) {
    PropertyValue result;
    result.set_int_value(value);
    return result;
}

}  // namespace velmora::testing
