// RoomsTransport over ENet (IPv4), CRC32 checksums on, two channels. A listening host for the
// server, a connecting one for a client. One thread uses an instance at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rooms/RoomsTransport.h"

namespace velmora::rooms {

struct EnetListenDefinition {
    std::string bindAddress = "127.0.0.1";
    // 0: a free port (port() says which).
    std::uint16_t port = 0;
    // ENet takes at most 4095.
    std::size_t maxPeers = 256;
};

class EnetTransport final : public RoomsTransport {
public:
    // Nothing when the address cannot be bound (logged).
    static std::unique_ptr<EnetTransport> Listen(const EnetListenDefinition& definition);
    // A client host with one connection under way to HOST:PORT; `server()` is its peer. Nothing
    // when the host cannot be made or the address resolved (logged).
    static std::unique_ptr<EnetTransport> Connect(const std::string& host, std::uint16_t port);
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    void Poll(int timeoutMs, std::vector<TransportEvent>& events) override;
    bool Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) override;
    // One packet that every peer's queue shares: ENet frees it once the last has sent it.
    void SendToEach(std::span<const PeerId> peers, Channel channel,
                    std::span<const std::uint8_t> data) override;
    void Disconnect(PeerId peer, DisconnectReason reason) override;
    void Flush() override;

    std::uint16_t port() const;
    PeerId server() const;

    struct State;

private:
    explicit EnetTransport(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace velmora::rooms
