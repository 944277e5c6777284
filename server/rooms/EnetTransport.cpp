#include "rooms/EnetTransport.h"

#include <enet/enet.h>

#include <mutex>
#include <unordered_map>

#include "gameservices/ServerLog.h"

namespace velmora::rooms {

namespace {

using server::ServerLog;

// ENet's global set-up, held while any host lives.
std::mutex libraryMutex;
int libraryUsers = 0;

bool AcquireLibrary() {
    std::lock_guard lock(libraryMutex);
    if (libraryUsers == 0 && enet_initialize() != 0) {
        return false;
    }
    ++libraryUsers;
    return true;
}

void ReleaseLibrary() {
    std::lock_guard lock(libraryMutex);
    if (--libraryUsers == 0) {
        enet_deinitialize();
    }
}

// Peers that may not answer a disconnect are dropped after this long.
constexpr enet_uint32 PEER_TIMEOUT_MS = 5000;

}  // namespace

struct EnetTransport::State {
    ENetHost* host = nullptr;
    std::unordered_map<PeerId, ENetPeer*> peers;
    PeerId nextPeer = 1;
    PeerId server = 0;

    ~State() {
        if (host != nullptr) {
            enet_host_destroy(host);
            ReleaseLibrary();
        }
    }

    PeerId Adopt(ENetPeer* peer) {
        const PeerId id = nextPeer++;
        peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        peers[id] = peer;
        enet_peer_timeout(peer, 0, PEER_TIMEOUT_MS / 2, PEER_TIMEOUT_MS);
        return id;
    }

    // ENet's packet throttle drops a share of the unreliable packets whenever a round trip comes
    // slower than the ones before (a busy moment, a burst of reliable messages) and lets them all
    // through again only slowly: car states, small and paced already, are what it would drop. Only
    // this side's sending is set, once connected (a connecting side checks that the answer repeats
    // the throttle it asked for).
    PeerId AdoptIncoming(ENetPeer* peer) {
        peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
        peer->packetThrottleAcceleration = 0;
        peer->packetThrottleDeceleration = 0;
        return Adopt(peer);
    }

    static PeerId IdOf(const ENetPeer* peer) {
        return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
    }

    void Translate(const ENetEvent& event, std::vector<TransportEvent>& events) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                const PeerId id =
                    IdOf(event.peer) != 0 ? IdOf(event.peer) : AdoptIncoming(event.peer);
                events.push_back({TransportEvent::Kind::Connected, id, Channel::Reliable, {}, 0});
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                TransportEvent received{
                    TransportEvent::Kind::Received,
                    IdOf(event.peer),
                    event.channelID == 1 ? Channel::CarState : Channel::Reliable,
                    {},
                    0};
                received.data.assign(event.packet->data,
                                     event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
                events.push_back(std::move(received));
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const PeerId id = IdOf(event.peer);
                peers.erase(id);
                event.peer->data = nullptr;
                if (id != 0) {
                    events.push_back({TransportEvent::Kind::Disconnected,
                                      id,
                                      Channel::Reliable,
                                      {},
                                      event.data});
                }
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
};

namespace {

std::unique_ptr<EnetTransport::State> MakeHost(const ENetAddress* address, std::size_t peers) {
    if (!AcquireLibrary()) {
        ServerLog::Error("EnetTransport | Start | the network library did not start");
        return nullptr;
    }
    ENetHost* host = enet_host_create(address, peers, CHANNEL_COUNT, 0, 0);
    if (host == nullptr) {
        ReleaseLibrary();
        return nullptr;
    }
    host->checksum = enet_crc32;
    auto state = std::make_unique<EnetTransport::State>();
    state->host = host;
    return state;
}

}  // namespace

std::unique_ptr<EnetTransport> EnetTransport::Listen(const EnetListenDefinition& definition) {
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, definition.bindAddress.c_str()) != 0) {
        ServerLog::Error("EnetTransport | Listen | not an IPv4 address: " + definition.bindAddress);
        return nullptr;
    }
    address.port = definition.port;
    auto state = MakeHost(&address, definition.maxPeers);
    if (!state) {
        ServerLog::Error("EnetTransport | Listen | cannot bind " + definition.bindAddress + ":" +
                         std::to_string(definition.port));
        return nullptr;
    }
    return std::unique_ptr<EnetTransport>(new EnetTransport(std::move(state)));
}

std::unique_ptr<EnetTransport> EnetTransport::Connect(const std::string& host, std::uint16_t port) {
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        ServerLog::Error("EnetTransport | Connect | cannot resolve " + host);
        return nullptr;
    }
    address.port = port;
    auto state = MakeHost(nullptr, 1);
    if (!state) {
        ServerLog::Error("EnetTransport | Connect | no client host");
        return nullptr;
    }
    ENetPeer* peer = enet_host_connect(state->host, &address, CHANNEL_COUNT, 0);
    if (peer == nullptr) {
        ServerLog::Error("EnetTransport | Connect | no peer for " + host);
        return nullptr;
    }
    state->server = state->Adopt(peer);
    return std::unique_ptr<EnetTransport>(new EnetTransport(std::move(state)));
}

EnetTransport::EnetTransport(std::unique_ptr<State> state) : state_(std::move(state)) {}

EnetTransport::~EnetTransport() = default;

void EnetTransport::Poll(int timeoutMs, std::vector<TransportEvent>& events) {
    ENetEvent event;
    int result = enet_host_service(state_->host, &event, static_cast<enet_uint32>(timeoutMs));
    while (result > 0) {
        state_->Translate(event, events);
        result = enet_host_check_events(state_->host, &event);
    }
}

bool EnetTransport::Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) {
    const auto found = state_->peers.find(peer);
    if (found == state_->peers.end()) {
        return false;
    }
    const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (packet == nullptr) {
        return false;
    }
    if (enet_peer_send(found->second, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetTransport::SendToEach(std::span<const PeerId> peers, Channel channel,
                               std::span<const std::uint8_t> data) {
    const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (packet == nullptr) {
        return;
    }
    for (const PeerId peer : peers) {
        const auto found = state_->peers.find(peer);
        if (found != state_->peers.end()) {
            enet_peer_send(found->second, static_cast<enet_uint8>(channel), packet);
        }
    }
    if (packet->referenceCount == 0) {
        enet_packet_destroy(packet);
    }
}

void EnetTransport::Disconnect(PeerId peer, DisconnectReason reason) {
    const auto found = state_->peers.find(peer);
    if (found != state_->peers.end()) {
        enet_peer_disconnect_later(found->second, static_cast<enet_uint32>(reason));
    }
}

void EnetTransport::Flush() {
    enet_host_flush(state_->host);
}

std::uint16_t EnetTransport::port() const {
    return state_->host->address.port;
}

PeerId EnetTransport::server() const {
    return state_->server;
}

}  // namespace velmora::rooms
