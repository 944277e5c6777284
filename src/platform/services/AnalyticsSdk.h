// The analytics service: events with named parameters, queued on the device. Logging never
// blocks the frame and never fails towards the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

using AnalyticsValue = std::variant<std::int64_t, double, std::string>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    virtual void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) = 0;

    // The installed service, or a fallback that drops every event.
    static AnalyticsSdk& Current();
};

}  // namespace velmora
