// Cost of the tween pass: one frame of 10,000 running float tweens (through the runtime's frame
// hook), beside the baseline of evaluating the same ease 10,000 times directly into an array.
#include <benchmark/benchmark.h>

#include <cstddef>  // std::size_t
#include <cstdint>  // std::int64_t
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/tween/TweenLibrary.h"

namespace velmora {
namespace {

constexpr std::size_t TWEEN_COUNT = 10000;
constexpr double FRAME_SECONDS = 1.0 / 60.0;

void AdvanceTenThousandFloatTweens(benchmark::State& state) {
    Runtime runtime;
    std::vector<float> values(TWEEN_COUNT, 0.0F);
    for (std::size_t i = 0; i < TWEEN_COUNT; ++i) {
        float* value = &values[i];
        // Endless yoyo loops, so every frame measured advances every tween.
        TweenLibrary::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0F,
                         1.0F + static_cast<float>(i % 7) * 0.1F)
            .SetEase(Ease::InOutCubic)
            .SetLoops(-1, LoopType::Yoyo);
    }
    runtime.Tick(FRAME_SECONDS);
    for (auto _ : state) {
        runtime.Tick(FRAME_SECONDS);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * TWEEN_COUNT);
}
BENCHMARK(AdvanceTenThousandFloatTweens);

void BaselineEvaluateEaseTenThousandTimes(benchmark::State& state) {
    std::vector<float> values(TWEEN_COUNT, 0.0F);
    std::vector<float> positions(TWEEN_COUNT, 0.0F);
    for (auto _ : state) {
        for (std::size_t i = 0; i < TWEEN_COUNT; ++i) {
            float& t = positions[i];
            t += static_cast<float>(FRAME_SECONDS);
            if (t > 1.0F) {
                t -= 1.0F;
            }
            values[i] = Easing::InOutCubic(t);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * TWEEN_COUNT);
}
BENCHMARK(BaselineEvaluateEaseTenThousandTimes);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
