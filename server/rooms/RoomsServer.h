// The rooms service on the network: one ENet listener per configured listener, all driven by one
// thread that takes packets as they come and ticks the service at the car-state rate. Started
// with a definition; stops (telling every client) when asked or destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rooms/RoomsDefinition.h"
#include "rooms/RoomsService.h"

namespace velmora::rooms {

class RoomsServer {
public:
    // Nothing when a listener cannot be bound (logged).
    static std::unique_ptr<RoomsServer> Start(RoomsDefinition definition);
    ~RoomsServer();
    RoomsServer(const RoomsServer&) = delete;
    RoomsServer& operator=(const RoomsServer&) = delete;

    // The bound port of each listener, in the definition's order.
    std::vector<std::uint16_t> ports() const;
    // What the service counted, as of its last tick.
    RoomsCounters Counters() const;
    // Rooms, actors, messages and bytes in and out, drops by reason, tick time, in the Prometheus
    // text format.
    std::string MetricsText() const;

    // Says goodbye to every client, sends what is queued and joins the thread. Idempotent.
    void Stop();

    struct State;

private:
    explicit RoomsServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace velmora::rooms
