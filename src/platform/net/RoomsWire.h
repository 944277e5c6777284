// The rooms service's messages as the client reads and writes them: a server packet decoded within
// a size bound, and the schema's values turned into the game's (and back). Anything a server sends
// reads as something safe: texts are cut to a bound, non-finite numbers read as zero.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/net/MultiplayerService.h"
#include "rooms.pb.h"

namespace velmora::net {

// Larger server packets are dropped unread (a full room's snapshot is a few kilobytes).
inline constexpr std::size_t MAX_SERVER_PACKET_BYTES = 256 * 1024;
// Texts the server sends (nicknames, keys, reasons, room names) are kept up to this many bytes.
inline constexpr std::size_t MAX_SERVER_TEXT_BYTES = 1024;
// Each actor names its objects from its own range: actor * VIEWS_PER_ACTOR + 1 and up.
inline constexpr int VIEWS_PER_ACTOR = 1000;

// Nothing when the packet is too large, not a message or empty.
std::optional<rooms::ServerMessage> DecodeServerPacket(std::span<const std::uint8_t> bytes);

std::string BoundedText(const std::string& text);
// An actor number or view id the game can hold (the schema's are unsigned 32-bit).
int ToInt(std::uint32_t value);

Vector3 FromWire(const rooms::Vector3& vector);
Quaternion FromWire(const rooms::Quaternion& rotation);
// Nothing for a value of no known kind.
std::optional<NetworkValue> FromWire(const rooms::PropertyValue& value);
NetworkProperties FromWire(const google::protobuf::RepeatedPtrField<rooms::Property>& properties);
NetworkPlayer FromWire(const rooms::Actor& actor);
NetworkObject FromWire(const rooms::NetworkObject& object);
CarState FromWire(const rooms::CarState& state);
RoomInfo FromWire(const rooms::RoomListEntry& entry);

void ToWire(const Vector3& vector, rooms::Vector3& out);
void ToWire(const Quaternion& rotation, rooms::Quaternion& out);
void ToWire(const NetworkValue& value, rooms::PropertyValue& out);
void ToWire(const CarState& state, rooms::CarState& out);

}  // namespace velmora::net
