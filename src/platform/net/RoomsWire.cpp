#include "platform/net/RoomsWire.h"

#include <cmath>
#include <limits>

namespace velmora::net {

namespace {

float Finite(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

std::optional<rooms::ServerMessage> DecodeServerPacket(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > MAX_SERVER_PACKET_BYTES) {
        return std::nullopt;
    }
    rooms::ServerMessage message;
    if (!message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) ||
        message.body_case() == rooms::ServerMessage::BODY_NOT_SET) {
        return std::nullopt;
    }
    return message;
}

std::string BoundedText(const std::string& text) {
    return text.size() <= MAX_SERVER_TEXT_BYTES ? text : text.substr(0, MAX_SERVER_TEXT_BYTES);
}

int ToInt(std::uint32_t value) {
    constexpr auto largest = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    return static_cast<int>(value > largest ? largest : value);
}

Vector3 FromWire(const rooms::Vector3& vector) {
    return {Finite(vector.x()), Finite(vector.y()), Finite(vector.z())};
}

Quaternion FromWire(const rooms::Quaternion& rotation) {
    Quaternion result;
    result.x = Finite(rotation.x());
    result.y = Finite(rotation.y());
    result.z = Finite(rotation.z());
    result.w = Finite(rotation.w());
    if (result.x == 0.0f && result.y == 0.0f && result.z == 0.0f && result.w == 0.0f) {
        result.w = 1.0f;
    }
    return result;
}

std::optional<NetworkValue> FromWire(const rooms::PropertyValue& value) {
    switch (value.kind_case()) {
        case rooms::PropertyValue::kFloatValue:
            return NetworkValue(Finite(value.float_value()));
        case rooms::PropertyValue::kIntValue:
            return NetworkValue(static_cast<std::int32_t>(value.int_value()));
        case rooms::PropertyValue::kStringValue:
            return NetworkValue(BoundedText(value.string_value()));
        case rooms::PropertyValue::kBoolValue:
            return NetworkValue(value.bool_value());
        case rooms::PropertyValue::KIND_NOT_SET:
            break;
    }
    return std::nullopt;
}

NetworkProperties FromWire(const google::protobuf::RepeatedPtrField<rooms::Property>& properties) {
    NetworkProperties result;
    for (const rooms::Property& property : properties) {
        if (auto value = FromWire(property.value())) {
            result[BoundedText(property.key())] = std::move(*value);
        }
    }
    return result;
}

NetworkPlayer FromWire(const rooms::Actor& actor) {
    NetworkPlayer player;
    player.actorNumber = ToInt(actor.number());
    player.nickname = BoundedText(actor.nickname());
    player.customProperties = FromWire(actor.properties());
    return player;
}

NetworkObject FromWire(const rooms::NetworkObject& object) {
    NetworkObject result;
    result.viewId = ToInt(object.view_id());
    result.ownerActor = ToInt(object.owner());
    result.templatePath = BoundedText(object.template_path());
    result.position = FromWire(object.position());
    result.rotation = FromWire(object.rotation());
    result.group = ToInt(object.group());
    return result;
}

CarState FromWire(const rooms::CarState& state) {
    CarState result;
    result.viewId = ToInt(state.view_id());
    result.sequence = state.sequence();
    result.position = FromWire(state.position());
    result.rotation = FromWire(state.rotation());
    result.velocity = FromWire(state.velocity());
    result.steer = Finite(state.steer());
    result.throttle = Finite(state.throttle());
    result.flags = state.flags();
    return result;
}

RoomInfo FromWire(const rooms::RoomListEntry& entry) {
    RoomInfo info;
    info.name = BoundedText(entry.name());
    info.playerCount = ToInt(entry.player_count());
    info.maxPlayers = ToInt(entry.max_players());
    info.isOpen = entry.open();
    info.removedFromList = entry.removed();
    return info;
}

void ToWire(const Vector3& vector, rooms::Vector3& out) {
    out.set_x(vector.x);
    out.set_y(vector.y);
    out.set_z(vector.z);
}

void ToWire(const Quaternion& rotation, rooms::Quaternion& out) {
    out.set_x(rotation.x);
    out.set_y(rotation.y);
    out.set_z(rotation.z);
    out.set_w(rotation.w);
}

void ToWire(const NetworkValue& value, rooms::PropertyValue& out) {
    if (const auto* number = std::get_if<float>(&value)) {
        out.set_float_value(*number);
    } else if (const auto* integer = std::get_if<std::int32_t>(&value)) {
        out.set_int_value(*integer);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        out.set_string_value(*text);
    } else {
        out.set_bool_value(std::get<bool>(value));
    }
}

void ToWire(const CarState& state, rooms::CarState& out) {
    out.set_view_id(static_cast<std::uint32_t>(state.viewId));
    out.set_sequence(state.sequence);
    ToWire(state.position, *out.mutable_position());
    ToWire(state.rotation, *out.mutable_rotation());
    ToWire(state.velocity, *out.mutable_velocity());
    out.set_steer(state.steer);
    out.set_throttle(state.throttle);
    out.set_flags(state.flags);
}

}  // namespace velmora::net
