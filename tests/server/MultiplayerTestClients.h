// Game clients (EnetMultiplayerService) of a real rooms server on loopback, in one process: the
// test adds them, each records its notifications as lines, and Pump services every client in
// turn for a bounded number of rounds until a condition holds (each round waits a millisecond per
// client for the network, never a sleep standing in for an event).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/EnetMultiplayerService.h"
#include "server/RoomsTestWorld.h"

namespace velmora::testing {

// What one client heard, one line per notification ("joined room", "entered 2", ...).
struct HeardNotifications {
    explicit HeardNotifications(MultiplayerService& service);

    std::vector<std::string> lines;
    std::vector<DisconnectCause> disconnects;
    std::vector<std::pair<std::int16_t, std::string>> joinFailures;
    std::vector<std::pair<std::int16_t, std::string>> createFailures;
    std::vector<std::pair<std::int16_t, std::string>> randomFailures;
    std::vector<std::vector<RoomInfo>> roomLists;
    std::vector<RemoteCall> calls;
    std::vector<int> masters;
    std::vector<int> instantiated;
    std::vector<int> destroyed;

    std::size_t Count(const std::string& line) const;

private:
    std::vector<std::shared_ptr<void>> subscriptions_;
};

struct TestClient {
    std::unique_ptr<EnetMultiplayerService> service;
    std::unique_ptr<HeardNotifications> heard;
    EnetMultiplayerService* operator->() { return service.get(); }
};

class MultiplayerTestClients {
public:
    explicit MultiplayerTestClients(rooms::RoomsDefinition definition = TestRoomsDefinition());

    RoomsTestWorld& world() { return world_; }
    std::string address() const;

    // A client set up for this server (version "2", the region given), not yet connected.
    TestClient& Add(const std::string& nickname, const std::string& region = "eu");
    // Connected to the master.
    TestClient& Connected(const std::string& nickname, const std::string& region = "eu");
    // In the named room, creating it when it is not there.
    TestClient& InRoom(const std::string& room, const std::string& nickname);

    // Services every client until `condition` holds; false after `rounds` rounds without it.
    bool Pump(const std::function<bool()>& condition, int rounds = 3000);
    // Services every client this many rounds.
    void PumpRounds(int rounds);

private:
    RoomsTestWorld world_;
    std::vector<std::unique_ptr<TestClient>> clients_;
};

}  // namespace velmora::testing
