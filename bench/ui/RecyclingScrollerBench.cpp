// The recycling list scrolled by a fixed 37 canvas units per frame, as a drag or inertia moves
// it, over rows of varied lengths: the frame's cost must not grow with the number of rows, so
// 1,000 rows are the baseline of 100,000. The same frame without scrolling is the floor.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/runtime/Application.h"  // Screen
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFactory.h"

namespace {

using namespace velmora;
using namespace velmora::ui;

constexpr float STEP = 37.0F;
// Both lists scroll over the same stretch, so they recycle the same number of cells per frame.
constexpr float SCROLLED_STRETCH = 50000.0F;

class Row final : public RecyclingCellView {
public:
    int boundRow = -1;
};

struct Rows final : IRecyclingScrollerDelegate {
    int GetNumberOfCells(RecyclingScroller&) override { return static_cast<int>(sizes.size()); }
    float GetCellViewSize(RecyclingScroller&, int dataIndex) override {
        return sizes[static_cast<std::size_t>(dataIndex)];
    }
    RecyclingCellView* GetCellView(RecyclingScroller& scroller, int dataIndex, int) override {
        auto* row = static_cast<Row*>(scroller.GetCellView("Row"));
        if (row != nullptr) {
            row->boundRow = dataIndex;
        }
        return row;
    }
    std::vector<float> sizes;
};

// A 600 x 800 list of `count` rows 60 to 160 long, with spacing and a look-ahead on both sides.
struct List {
    explicit List(int count) {
        Screen::SetSize(1920, 1080);
        Canvas& canvas = UiFactory::CreateCanvas();
        scroll = &UiFactory::CreateScrollView("List", canvas.transform());
        RectTransform& rect = *scroll->GetComponent<RectTransform>();
        rect.SetSizeDelta({616, 816});
        scroller = &scroll->gameObject().AddComponent<RecyclingScroller>();
        scroller->spacing = 10;
        scroller->lookAheadBefore = 100;
        scroller->lookAheadAfter = 100;
        scroller->RegisterCellView("Row", [](Transform& parent) {
            return &UiFactory::CreateRect("Row", parent).gameObject().AddComponent<Row>();
        });
        for (int i = 0; i < count; ++i) {
            rows.sizes.push_back(60.0F + static_cast<float>((i * 37) % 101));
        }
        scroller->SetDelegate(&rows);
        scroller->ReloadData();
        runtime.Tick(1.0 / 60.0);
    }
    // Moves the content as the scroll rect does and runs the frame that follows it.
    void ScrollFrame() {
        position = position + STEP > SCROLLED_STRETCH ? 0.0F : position + STEP;
        scroll->content()->SetAnchoredPosition({0.0F, position});
        runtime.Tick(1.0 / 60.0);
    }

    Runtime runtime;
    Rows rows;
    ScrollRect* scroll = nullptr;
    RecyclingScroller* scroller = nullptr;
    float position = 0.0F;
};

void BM_ScrollFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    List list(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        list.ScrollFrame();
    }
    state.counters["cells"] = static_cast<double>(list.scroller->CellViewCount());
}

void BM_FrameWithoutScrolling(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    List list(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        list.runtime.Tick(1.0 / 60.0);
    }
}

}  // namespace

BENCHMARK(BM_FrameWithoutScrolling)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
