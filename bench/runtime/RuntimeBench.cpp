// The frame loop's cost: one Runtime::Tick(1/60) with 10,000 components whose Update is empty,
// against the floor of a plain loop making 10,000 virtual calls through a vector of pointers; and
// a level-like mix where most components override none of the pass methods.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"

namespace {

using namespace velmora;

constexpr int ComponentCount = 10000;
constexpr double FrameSeconds = 1.0 / 60.0;

class EmptyUpdate final : public Component {
public:
    // The empty asm keeps the call from being optimised away.
    __attribute__((noinline)) void Update() override { asm volatile(""); }
};

// Stands for renderers, colliders and UI graphics: present, but with nothing to do in any pass.
class NoPasses final : public Component {};

class EmptyLateUpdate final : public Component {
public:
    // The empty asm keeps the call from being optimised away.
    __attribute__((noinline)) void LateUpdate() override { asm volatile(""); }
};

struct Updatable {
    virtual ~Updatable() = default;
    virtual void Update() = 0;
};

struct EmptyUpdatable final : Updatable {
    // The empty asm keeps the call from being optimised away.
    __attribute__((noinline)) void Update() override { asm volatile(""); }
};

// 10,000 objects of one component each, the case the frame loop must handle in well under 1 ms.
void BM_TickOneComponentPerObject(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < ComponentCount; ++i) {
        GameObject::Create("Object").AddComponent<EmptyUpdate>();
    }
    runtime.Tick(FrameSeconds);  // every Start runs here, outside the measurement
    for (auto _ : state) {
        runtime.Tick(FrameSeconds);
    }
    state.SetItemsProcessed(state.iterations() * ComponentCount);
}
BENCHMARK(BM_TickOneComponentPerObject)->Unit(benchmark::kMicrosecond);

// The same 10,000 components on 100 objects.
void BM_TickHundredComponentsPerObject(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < ComponentCount / 100; ++i) {
        GameObject& object = GameObject::Create("Object");
        for (int j = 0; j < 100; ++j) {
            object.AddComponent<EmptyUpdate>();
        }
    }
    runtime.Tick(FrameSeconds);
    for (auto _ : state) {
        runtime.Tick(FrameSeconds);
    }
    state.SetItemsProcessed(state.iterations() * ComponentCount);
}
BENCHMARK(BM_TickHundredComponentsPerObject)->Unit(benchmark::kMicrosecond);

// A level's shape: 10,000 components that override no pass method, and among them 100 with an
// Update and 100 with a LateUpdate.
void BM_TickFewUpdatingAmongIdle(benchmark::State& state) {
    constexpr int Busy = 100;
    Runtime runtime;
    for (int i = 0; i < ComponentCount; ++i) {
        GameObject& object = GameObject::Create("Object");
        object.AddComponent<NoPasses>();
        if (i % (ComponentCount / Busy) == 0) {
            object.AddComponent<EmptyUpdate>();
            object.AddComponent<EmptyLateUpdate>();
        }
    }
    runtime.Tick(FrameSeconds);
    for (auto _ : state) {
        runtime.Tick(FrameSeconds);
    }
    state.SetItemsProcessed(state.iterations() * (ComponentCount + 2 * Busy));
}
BENCHMARK(BM_TickFewUpdatingAmongIdle)->Unit(benchmark::kMicrosecond);

// The baseline: nothing but 10,000 virtual calls.
void BM_BaselineVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<Updatable>> owned;
    std::vector<Updatable*> pointers;
    for (int i = 0; i < ComponentCount; ++i) {
        owned.push_back(std::make_unique<EmptyUpdatable>());
        pointers.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (Updatable* updatable : pointers) {
            updatable->Update();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ComponentCount);
}
BENCHMARK(BM_BaselineVirtualCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
