// Simulated players for the relay benchmarks: raw ENet clients on loopback, in full rooms, each
// sending its car's state at a steady rate, spread evenly over the period. Against the rooms
// service they speak its protocol (hello, create or join a room, spawn a car, then car states);
// against the bare fan-out they only connect and send the same car-state packets. Every client
// keeps what arrives: which states reached which player and how late, and the bytes it took.
// Threads of their own (one per given core) carry whole rooms each.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velmora::bench {

enum class RelayProtocol {
    // The rooms service: hello, rooms, a spawned car, then its states.
    Rooms,
    // The bare fan-out: the connect says the client's number, then car states only.
    Bare,
};

struct RelayLoadDefinition {
    std::uint16_t port = 0;
    RelayProtocol protocol = RelayProtocol::Rooms;
    // A multiple of roomSize: every room is full.
    std::size_t clients = 8;
    std::size_t roomSize = 8;
    int sendHz = 10;
    // The template each client spawns as its car (on the service's list).
    std::string carTemplate = "Vehicles/Bench";
    // One sending thread per core; none given: one thread, anywhere.
    std::vector<int> cpus;
};

// What the clients saw while measuring.
struct RelayFigures {
    std::uint64_t statesSent = 0;
    // Every state sent while measuring, once for each other player of its room.
    std::uint64_t statesExpected = 0;
    // Of those, the ones that arrived.
    std::uint64_t statesDelivered = 0;
    // From sending to arriving, of every delivered state, sorted.
    std::vector<double> latencySeconds;
    // Car states that arrived while measuring (whenever they were sent), their bytes as the
    // application saw them, and what the clients received in that time: UDP payloads with UDP's
    // header, in datagrams.
    std::uint64_t statesReceived = 0;
    std::uint64_t payloadBytes = 0;
    std::uint64_t udpBytes = 0;
    std::uint64_t datagrams = 0;

    double Percentile(double fraction) const;
};

class RelayLoad {
public:
    // Connects every client and brings it into its room with a car. Throws std::runtime_error
    // when they are not all there within a minute.
    explicit RelayLoad(const RelayLoadDefinition& definition);
    // Stops sending and disconnects every client.
    ~RelayLoad();
    RelayLoad(const RelayLoad&) = delete;
    RelayLoad& operator=(const RelayLoad&) = delete;

    // The threads begin sending.
    void Start();
    // States sent from now on are counted, and what arrives.
    void BeginMeasuring();
    // No state sent from now on is counted; what arrives is counted for `drain` more (for the
    // states sent before), then the figures are taken.
    RelayFigures EndMeasuring(std::chrono::milliseconds drain);

    struct Client;
    struct Shard;

private:
    void Connect();
    void ServeSetup(Client& client);

    RelayLoadDefinition definition_;
    std::vector<std::unique_ptr<Client>> clients_;
    std::vector<std::unique_ptr<Shard>> shards_;
    std::vector<std::thread> threads_;
    std::atomic<int> phase_{0};
    std::atomic<bool> stopping_{false};
};

}  // namespace velmora::bench
