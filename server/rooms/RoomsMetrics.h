// The rooms service's figures in the Prometheus text format: rooms, actors and connections now;
// messages and bytes in and out, drops and disconnects by reason since start; tick time. Updated
// by the service's thread, read from any.
#pragma once

#include <memory>
#include <string>

#include "rooms/RoomsService.h"

namespace velmora::rooms {

class RoomsMetrics {
public:
    RoomsMetrics();
    ~RoomsMetrics();
    RoomsMetrics(const RoomsMetrics&) = delete;
    RoomsMetrics& operator=(const RoomsMetrics&) = delete;

    // `tickSeconds`: how long the last tick took (0: no tick).
    void Update(const RoomsCounters& counters, double tickSeconds);
    std::string Text() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace velmora::rooms
