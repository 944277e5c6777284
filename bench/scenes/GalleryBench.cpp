// The widget gallery's cost per frame: laid out headless (no frame presented), and laid out and
// drawn into an offscreen 1280x720 target, beside a baseline frame of an empty scene with the
// same runtime.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/render/GpuContext.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ScreenSurface.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "scenes/GameScenes.h"

namespace {

using namespace velmora;

constexpr double Frame = 1.0 / 60.0;

// Shared setup, run outside the timed loop: the screen size is set before the scene loads, then 30
// ticks of 1/60 s let half a simulated second pass before anything is measured. The index found is
// dereferenced unchecked, so the scene name must be one registered here.
void Open(Runtime& runtime, const char* scene) {
    Screen::SetSize(1280, 720);
    scenes::RegisterGameScenes();
    SceneManager::Register({200, "empty", [] {}});
    SceneManager::LoadScene(*SceneManager::FindIndex(scene));
    for (int i = 0; i < 30; ++i) {
        runtime.Tick(Frame);
    }
}

void BM_EmptySceneFrame(benchmark::State& state) {
    Runtime runtime;
    Open(runtime, "empty");
    for (auto _ : state) {
        runtime.Tick(Frame);
    }
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);

void BM_GalleryFrameHeadless(benchmark::State& state) {
    Runtime runtime;
    Open(runtime, "gallery");
    for (auto _ : state) {
        runtime.Tick(Frame);
    }
}
BENCHMARK(BM_GalleryFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_GalleryFrameDrawn(benchmark::State& state) {
    // Declared first so that it is destroyed last: the runtime and the target both go while the
    // context still exists.
    GpuContextResult gpu = GpuContext::CreateOffscreen();
    if (!gpu) {
        state.SkipWithError("no offscreen GPU context");
        return;
    }
    const auto target = RenderTarget::Create(1280, 720);
    Runtime runtime;
    Open(runtime, "gallery");
    for (auto _ : state) {
        // Lives for one iteration, so it spans the bind and the tick and ends before the next
        // frame makes its own.
        const PresentedFrame presented(ScreenSurface::Offscreen(*target));
        target->Bind();
        runtime.Tick(Frame);
    }
    // Raised before the locals are destroyed, so handlers run while the runtime, the target and
    // the context are all still alive.
    ScreenSurface::contextLost.Raise();
}
BENCHMARK(BM_GalleryFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
