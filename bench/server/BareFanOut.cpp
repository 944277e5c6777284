#include "BareFanOut.h"

#include <enet/enet.h>
#include <unistd.h>

#include <unordered_map>
#include <vector>

namespace velmora::bench {

namespace {

constexpr std::uint8_t CAR_CHANNEL = 1;
constexpr std::size_t CHANNELS = 2;
// Long enough that an idle relay costs nothing; any packet ends the wait.
constexpr enet_uint32 WAIT_MS = 100;

}  // namespace

struct BareFanOut::Host {
    ENetHost* host = nullptr;
    std::size_t groupSize = 8;
    std::unordered_map<std::uint32_t, std::vector<ENetPeer*>> groups;

    ~Host() {
        if (host != nullptr) {
            enet_host_destroy(host);
        }
    }

    static std::uint32_t GroupOf(const ENetPeer* peer) {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(peer->data));
    }

    void Handle(const ENetEvent& event) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                const auto group = static_cast<std::uint32_t>(event.data / groupSize);
                event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(group));
                groups[group].push_back(event.peer);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                if (event.channelID == CAR_CHANNEL) {
                    FanOut(event.peer, event.packet);
                } else {
                    enet_packet_destroy(event.packet);
                }
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                std::erase(groups[GroupOf(event.peer)], event.peer);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    // One packet for every receiver: ENet frees it once the last of them has sent it.
    void FanOut(ENetPeer* from, ENetPacket* packet) {
        for (ENetPeer* peer : groups[GroupOf(from)]) {
            if (peer != from) {
                enet_peer_send(peer, CAR_CHANNEL, packet);
            }
        }
        if (packet->referenceCount == 0) {
            enet_packet_destroy(packet);
        }
    }
};

BareFanOut::BareFanOut(const BareFanOutDefinition& definition) : host_(std::make_unique<Host>()) {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    host_->host = enet_host_create(&address, definition.maxPeers, CHANNELS, 0, 0);
    host_->groupSize = definition.groupSize;
    if (host_->host == nullptr) {
        return;
    }
    host_->host->checksum = enet_crc32;
    serving_ = std::thread([this] {
        thread_.store(gettid());
        ENetEvent event;
        while (!stopping_.load()) {
            int result = enet_host_service(host_->host, &event, WAIT_MS);
            while (result > 0) {
                host_->Handle(event);
                result = enet_host_check_events(host_->host, &event);
            }
            enet_host_flush(host_->host);
        }
    });
}

BareFanOut::~BareFanOut() {
    stopping_.store(true);
    if (serving_.joinable()) {
        serving_.join();
    }
}

std::uint16_t BareFanOut::port() const {
    return host_->host != nullptr ? host_->host->address.port : 0;
}

}  // namespace velmora::bench
