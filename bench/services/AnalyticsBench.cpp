// What LogEvent costs the calling thread (the frame), against a baseline in the same run: pushing
// the same event, time stamp included, into a std::vector. Both build the game's largest event
// ("spend_virtual_currency" with its three parameters) in the loop, as callers do. Every batch of
// events the writer is allowed to catch up (or the vector is emptied) with the timer stopped, so
// the memory queue stays as short as in a game and never reaches its drop limit.
#include <benchmark/benchmark.h>

#include <chrono>   // std::chrono::system_clock
#include <cstdint>  // std::int64_t
#include <string>
#include <vector>

#include "platform/services/SqliteAnalyticsSdk.h"
#include "support/BenchFolder.h"

namespace {

using velmora::bench::BenchFolder;

constexpr int BATCH = 1000;

std::vector<velmora::AnalyticsParameter> SpendParameters(std::int64_t vehicleId) {
    return {{"item_name", "Vehicle " + std::to_string(vehicleId)},
            {"value", std::int64_t{120}},
            {"virtual_currency_name", std::string("Virtual Premium Cash")}};
}

void BM_VectorPushBaseline(benchmark::State& state) {
    std::vector<velmora::StoredAnalyticsEvent> events;
    events.reserve(BATCH);
    std::int64_t i = 0;
    for (auto _ : state) {
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        events.push_back({now, std::string("spend_virtual_currency"), SpendParameters(i % 40)});
        benchmark::DoNotOptimize(events.back());
        if (++i % BATCH == 0) {
            state.PauseTiming();
            events.clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorPushBaseline);

void BM_SqliteAnalyticsLogEvent(benchmark::State& state) {
    const BenchFolder folder("analytics-bench");
    velmora::SqliteAnalyticsSdk analytics(folder.path());
    std::int64_t i = 0;
    for (auto _ : state) {
        analytics.LogEvent("spend_virtual_currency", SpendParameters(i % 40));
        if (++i % BATCH == 0) {
            state.PauseTiming();
            analytics.Flush();
            state.ResumeTiming();
        }
    }
    analytics.Flush();
    state.counters["dropped"] = static_cast<double>(analytics.droppedCount());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteAnalyticsLogEvent);

}  // namespace

BENCHMARK_MAIN();
