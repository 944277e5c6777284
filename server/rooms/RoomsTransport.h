// What the rooms service needs of a network: peers that connect, send packets on two channels and
// disconnect with a reason. ENet serves it today (EnetTransport); the interface keeps the service
// and its tests free of ENet, whose Debian build speaks IPv4 only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora::rooms {

using PeerId = std::uint32_t;

enum class Channel : std::uint8_t {
    // Joins, properties, spawns, calls: reliable and ordered.
    Reliable = 0,
    // Car state: unreliable and sequenced (a late packet is dropped, never delivered out of order).
    CarState = 1,
};
inline constexpr std::uint8_t CHANNEL_COUNT = 2;

// Why a peer was disconnected, carried in the disconnect itself.
enum class DisconnectReason : std::uint32_t {
    None = 0,
    ServerShutdown = 1,
    TooManyBadMessages = 2,
    HelloTimeout = 3,
    ClientLeft = 4,
};

struct TransportEvent {
    enum class Kind { Connected, Received, Disconnected };
    Kind kind = Kind::Received;
    PeerId peer = 0;
    Channel channel = Channel::Reliable;
    std::vector<std::uint8_t> data;
    // Disconnected: the reason the other side gave (0 for a timeout).
    std::uint32_t reason = 0;
};

class RoomsTransport {
public:
    virtual ~RoomsTransport() = default;
    // Sends what is queued, then waits up to `timeoutMs` for the first event and appends it and
    // every other one already there.
    virtual void Poll(int timeoutMs, std::vector<TransportEvent>& events) = 0;
    // False when the peer is unknown or the packet could not be queued.
    virtual bool Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) = 0;
    // The same packet to each of the peers (the unknown ones skipped).
    virtual void SendToEach(std::span<const PeerId> peers, Channel channel,
                            std::span<const std::uint8_t> data) = 0;
    // Queued packets go first; the peer then hears the reason.
    virtual void Disconnect(PeerId peer, DisconnectReason reason) = 0;
    // Sends everything queued now.
    virtual void Flush() = 0;
};

}  // namespace velmora::rooms
