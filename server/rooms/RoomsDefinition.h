// What the rooms service is started with: its listeners and the regions each serves, the car
// templates players may spawn, and the bound of every field a client sends. Every value has a
// default, so an empty config serves every region on one loopback listener.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::rooms {

struct RoomsListener {
    std::string bindAddress = "127.0.0.1";
    // 0: a free port.
    std::uint16_t port = 0;
    // Empty: every region.
    std::vector<std::string> regions;
};

struct RoomsLimits {
    std::size_t maxMessageBytes = 2048;
    std::size_t maxNicknameBytes = 64;
    // Characters (code points), as the room-name field takes them.
    std::size_t maxRoomNameCharacters = 60;
    std::size_t maxPlayersPerRoom = 8;
    std::size_t maxRooms = 4096;
    std::size_t maxPropertiesPerActor = 16;
    std::size_t maxPropertyKeyBytes = 32;
    std::size_t maxPropertyStringBytes = 256;
    std::size_t maxObjectsPerActor = 8;
    std::size_t maxTemplatePathBytes = 128;
    std::size_t maxMethodBytes = 64;
    std::size_t maxCallArguments = 8;
    std::size_t maxCallStringBytes = 1024;
    // A chat text, in characters (code points), and how many a client may send: a few at once,
    // then one every chatSecondsPerMessage.
    std::size_t maxChatCharacters = 200;
    double chatSecondsPerMessage = 1.0;
    double chatBurst = 5.0;
    // Reliable messages a client may send per second, with a burst.
    double messagesPerSecond = 30.0;
    double messageBurst = 60.0;
    // Car states a client may send per second, with a burst (it sends at carStateHz).
    double carStatesPerSecond = 40.0;
    double carStateBurst = 40.0;
    // Dropped messages a client may send before it is disconnected; one is forgiven per
    // offenceForgivenSeconds.
    double maxOffences = 20.0;
    double offenceForgivenSeconds = 1.0;
    // A connection that has not said hello by then is closed (a half-open connection).
    double helloTimeoutSeconds = 5.0;
    // Car state plausibility: no faster than this, no jump longer than what that speed covers
    // since the last state plus this distance.
    double maxCarSpeed = 120.0;
    double jumpAllowance = 25.0;
    // A car's position stays inside this many metres of the origin on every axis.
    double worldExtent = 20000.0;
};

struct RoomsDefinition {
    std::vector<RoomsListener> listeners{RoomsListener{}};
    std::vector<std::string> allowedTemplates;
    // How often a car's state is relayed to the room at most (with a quarter more for the
    // sender's clock and the network's jitter); states come and go as they arrive, and the tick
    // relays those that came sooner, the latest of each car.
    int carStateHz = 10;
    RoomsLimits limits;
    // Masks what players must not read in room names and chat texts (a client may skip its own
    // filter); none: they are relayed as sent.
    std::function<std::string(std::string_view)> maskText;
};

}  // namespace velmora::rooms
