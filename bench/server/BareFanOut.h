// The relay benchmarks' baseline: a bare ENet host with the rooms service's channels and
// checksums that sends every packet of the car channel on to the other peers of its group, as it
// came, with no game logic (no hello, no rooms, no checks, no encoding). A peer's group is the
// number it gave when connecting, divided by the group size. One thread of its own serves it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

namespace velmora::bench {

struct BareFanOutDefinition {
    std::size_t maxPeers = 4000;
    std::size_t groupSize = 8;
};

class BareFanOut {
public:
    // Listens on a free loopback port; port() is 0 when it could not.
    explicit BareFanOut(const BareFanOutDefinition& definition);
    ~BareFanOut();
    BareFanOut(const BareFanOut&) = delete;
    BareFanOut& operator=(const BareFanOut&) = delete;

    std::uint16_t port() const;
    // The kernel id of the serving thread, once it runs.
    pid_t thread() const { return thread_.load(); }

    struct Host;

private:
    std::unique_ptr<Host> host_;
    std::atomic<bool> stopping_{false};
    std::atomic<pid_t> thread_{0};
    std::thread serving_;
};

}  // namespace velmora::bench
