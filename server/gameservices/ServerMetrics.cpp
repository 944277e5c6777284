// Counters of prometheus-cpp's core, serialised on demand.
#include "gameservices/ServerMetrics.h"

#include <memory>  // std::make_shared, std::shared_ptr
#include <vector>

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

namespace velmora::server {

struct ServerMetrics::State {
    std::shared_ptr<prometheus::Registry> registry = std::make_shared<prometheus::Registry>();
    prometheus::Family<prometheus::Counter>& answers =
        prometheus::BuildCounter()
            .Name("velmora_gameservices_requests_total")
            .Help("Requests answered by the game-services API, by route and status")
            .Register(*registry);
};

ServerMetrics::ServerMetrics() : state_(std::make_unique<State>()) {}

ServerMetrics::~ServerMetrics() = default;

void ServerMetrics::CountAnswer(const std::string& route, int status) {
    state_->answers.Add({{"route", route}, {"status", std::to_string(status)}}).Increment();
}

std::string ServerMetrics::Text() const {
    const std::vector<prometheus::MetricFamily> families = state_->registry->Collect();
    return prometheus::TextSerializer().Serialize(families);
}

}  // namespace velmora::server
