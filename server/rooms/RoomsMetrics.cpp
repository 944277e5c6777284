#include "rooms/RoomsMetrics.h"

#include <vector>

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

namespace velmora::rooms {

namespace {

prometheus::Family<prometheus::Gauge>& GaugeFamily(prometheus::Registry& registry,
                                                   const std::string& name,
                                                   const std::string& help) {
    return prometheus::BuildGauge().Name(name).Help(help).Register(registry);
}

prometheus::Family<prometheus::Counter>& CounterFamily(prometheus::Registry& registry,
                                                       const std::string& name,
                                                       const std::string& help) {
    return prometheus::BuildCounter().Name(name).Help(help).Register(registry);
}

// Moves a counter up to a running total the service keeps.
void RaiseTo(prometheus::Counter& counter, double total) {
    if (total > counter.Value()) {
        counter.Increment(total - counter.Value());
    }
}

}  // namespace

struct RoomsMetrics::State {
    std::shared_ptr<prometheus::Registry> registry = std::make_shared<prometheus::Registry>();
    prometheus::Gauge& rooms = GaugeFamily(*registry, "velmora_rooms_rooms", "Open rooms").Add({});
    prometheus::Gauge& actors =
        GaugeFamily(*registry, "velmora_rooms_actors", "Players in rooms").Add({});
    prometheus::Gauge& connections =
        GaugeFamily(*registry, "velmora_rooms_connections", "Connected clients").Add({});
    prometheus::Family<prometheus::Counter>& messages =
        CounterFamily(*registry, "velmora_rooms_messages_total", "Messages by direction");
    prometheus::Family<prometheus::Counter>& bytes =
        CounterFamily(*registry, "velmora_rooms_bytes_total", "Message bytes by direction");
    prometheus::Family<prometheus::Counter>& drops = CounterFamily(
        *registry, "velmora_rooms_dropped_messages_total", "Messages dropped, by reason");
    prometheus::Family<prometheus::Counter>& disconnects =
        CounterFamily(*registry, "velmora_rooms_disconnects_total",
                      "Clients disconnected by the server, by reason");
    prometheus::Histogram& tick =
        prometheus::BuildHistogram()
            .Name("velmora_rooms_tick_seconds")
            .Help("Time of one tick (car-state relay and room-list updates)")
            .Register(*registry)
            .Add({},
                 prometheus::Histogram::BucketBoundaries{0.0001, 0.0005, 0.001, 0.005, 0.01, 0.05});
};

RoomsMetrics::RoomsMetrics() : state_(std::make_unique<State>()) {}

RoomsMetrics::~RoomsMetrics() = default;

void RoomsMetrics::Update(const RoomsCounters& counters, double tickSeconds) {
    State& s = *state_;
    s.rooms.Set(static_cast<double>(counters.rooms));
    s.actors.Set(static_cast<double>(counters.actors));
    s.connections.Set(static_cast<double>(counters.connections));
    RaiseTo(s.messages.Add({{"direction", "in"}}), static_cast<double>(counters.messagesIn));
    RaiseTo(s.messages.Add({{"direction", "out"}}), static_cast<double>(counters.messagesOut));
    RaiseTo(s.bytes.Add({{"direction", "in"}}), static_cast<double>(counters.bytesIn));
    RaiseTo(s.bytes.Add({{"direction", "out"}}), static_cast<double>(counters.bytesOut));
    for (const auto& [reason, count] : counters.drops) {
        RaiseTo(s.drops.Add({{"reason", reason}}), static_cast<double>(count));
    }
    for (const auto& [reason, count] : counters.disconnects) {
        RaiseTo(s.disconnects.Add({{"reason", reason}}), static_cast<double>(count));
    }
    if (tickSeconds > 0.0) {
        s.tick.Observe(tickSeconds);
    }
}

std::string RoomsMetrics::Text() const {
    const std::vector<prometheus::MetricFamily> families = state_->registry->Collect();
    return prometheus::TextSerializer().Serialize(families);
}

}  // namespace velmora::rooms
