// An analytics service that keeps every event in memory for tests to read.
#pragma once

#include <string>
#include <vector>

#include "platform/services/AnalyticsSdk.h"

namespace velmora {

struct RecordedAnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
};

class FakeAnalyticsSdk final : public AnalyticsSdk {
public:
    void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) override {
        events.push_back({std::string(name), std::move(parameters)});
    }

    std::vector<RecordedAnalyticsEvent> events;
};

}  // namespace velmora
