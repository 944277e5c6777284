// One client's conversation with the rooms service, from its connection to its disconnect: where
// it stands (the state), who it said it is, and what it may still send (its rate buckets and its
// offences).
#pragma once

#include <algorithm>
#include <set>
#include <string>

#include "rooms/RoomsDefinition.h"
#include "rooms/RoomsTransport.h"

namespace velmora::rooms {

enum class ConnectionState {
    // Connected; nothing but a hello is taken.
    AwaitingHello,
    // Said hello: may join the lobby or a room.
    OnMaster,
    // In its region's lobby, hearing the room list.
    InLobby,
    // In a room (the room's membership says as whom).
    InRoom,
    // Being disconnected; nothing more is taken.
    Closing,
};

// Tokens refilled at a rate up to a burst.
struct RateBucket {
    double rate = 1.0;
    double burst = 1.0;
    double tokens = 1.0;
    double updatedAt = 0.0;

    bool Take(double now) {
        tokens = std::min(burst, tokens + (now - updatedAt) * rate);
        updatedAt = now;
        if (tokens < 1.0) {
            return false;
        }
        tokens -= 1.0;
        return true;
    }
};

class ClientConnection {
public:
    ClientConnection(PeerId peer, std::size_t listener, double now, const RoomsLimits& limits)
        : peer_(peer),
          listener_(listener),
          connectedAt_(now),
          messages_{limits.messagesPerSecond, limits.messageBurst, limits.messageBurst, now},
          carStates_{limits.carStatesPerSecond, limits.carStateBurst, limits.carStateBurst, now},
          chat_{1.0 / limits.chatSecondsPerMessage, limits.chatBurst, limits.chatBurst, now} {}

    PeerId peer() const { return peer_; }
    std::size_t listener() const { return listener_; }
    double connectedAt() const { return connectedAt_; }
    ConnectionState state() const { return state_; }
    void MoveTo(ConnectionState state) { state_ = state; }

    // The lobby it belongs to: its game version and region (clients of other versions never meet).
    const std::string& lobbyKey() const { return lobbyKey_; }
    const std::string& region() const { return region_; }
    void Identify(const std::string& version, const std::string& region) {
        region_ = region;
        lobbyKey_ = version + "/" + region;
    }
    std::string nickname = "Player";
    // The room it is in (InRoom).
    std::string room;

    bool TakeMessage(double now, Channel channel) {
        return channel == Channel::CarState ? carStates_.Take(now) : messages_.Take(now);
    }

    bool TakeChat(double now) { return chat_.Take(now); }

    // Counts a dropped message; true once the client has sent too many of them.
    bool Offend(double now, const RoomsLimits& limits) {
        offences_ = std::max(0.0, offences_ - (now - offenceAt_) / limits.offenceForgivenSeconds);
        offenceAt_ = now;
        offences_ += 1.0;
        ++dropped_;
        return offences_ > limits.maxOffences;
    }
    std::size_t dropped() const { return dropped_; }
    // True the first time a reason is given for this client, so each kind of fault is logged
    // once and a flood of one kind only counts.
    bool FirstDropOf(const std::string& reason) { return droppedReasons_.insert(reason).second; }

private:
    PeerId peer_;
    std::size_t listener_;
    double connectedAt_;
    ConnectionState state_ = ConnectionState::AwaitingHello;
    std::string lobbyKey_;
    std::string region_;
    RateBucket messages_;
    RateBucket carStates_;
    RateBucket chat_;
    double offences_ = 0.0;
    double offenceAt_ = 0.0;
    std::size_t dropped_ = 0;
    std::set<std::string> droppedReasons_;
};

}  // namespace velmora::rooms
