// The garage's car list (its cells built from content/ui/CarSelectionCell.json, each bound to a
// catalogue car and showing its drawn picture) scrolled by 37 canvas units per frame, as a drag
// or inertia moves it, in a viewport one cell wide (with the look-ahead of a cell on each side,
// so that even five rows are recycled as they pass). The baseline is the same list holding the
// first five cars: with every catalogue car a frame must cost the same, since only the cells in
// view exist. Both lists scroll over the same stretch, as far as the five-row list goes, so they
// bind the same cars to the same number of cells per frame. The same frame without scrolling is the
// floor.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "garage/AllVehicles.h"
#include "garage/CarSelectionList.h"
#include "garage/CarSelectionPictures.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFactory.h"

namespace {

using namespace velmora;

constexpr float STEP = 37.0F;
constexpr int BASELINE_ROWS = 5;
constexpr float VIEW_CELLS = 1.0F;

struct CarList {
    // `rows` entries of the catalogue, in its order (0: all of it).
    explicit CarList(int rows) {
        Screen::SetSize(1920, 1080);
        Application::SetContentPath(VELMORA_BUILT_CONTENT);
        const auto catalogue = AllVehicles::Instance();
        ui::Canvas& canvas = ui::UiFactory::CreateCanvas();
        list = &CarSelectionList::Create(canvas.transform());
        list->GetComponent<ui::RectTransform>()->SetSizeDelta(
            {CarSelectionList::CELL_SIZE * VIEW_CELLS, 250.0F});
        const std::size_t count =
            rows > 0 ? static_cast<std::size_t>(rows) : (catalogue ? catalogue->Data.size() : 0);
        std::vector<std::shared_ptr<CarListData>> entries;
        for (std::size_t i = 0; catalogue && i < count && i < catalogue->Data.size(); ++i) {
            auto entry = std::make_shared<CarListData>();
            entry->carImage = CarSelectionPictures::Draw(catalogue->Data[i]);
            entry->isUnlocked = true;
            entry->car_id = catalogue->Data[i].vehicleID;
            entries.push_back(std::move(entry));
        }
        list->SetListData(std::move(entries));
        runtime.Tick(1.0 / 60.0);
    }
    void ScrollFrame() {
        // Up to where the view and its look-ahead reach the fifth row's end.
        const float stretch =
            CarSelectionList::CELL_SIZE * (static_cast<float>(BASELINE_ROWS) - VIEW_CELLS - 1.0F);
        position = position + STEP > stretch ? 0.0F : position + STEP;
        list->scrollerView->scrollRect()->content()->SetAnchoredPosition({-position, 0.0F});
        runtime.Tick(1.0 / 60.0);
    }

    Runtime runtime;
    CarSelectionList* list = nullptr;
    float position = 0.0F;
};

void BM_CarListScrollFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    CarList cars(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cars.ScrollFrame();
    }
    state.counters["rows"] = static_cast<double>(cars.list->data.size());
    state.counters["cells"] = static_cast<double>(cars.list->scrollerView->CellViewCount());
}

void BM_CarListFrameWithoutScrolling(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    CarList cars(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cars.runtime.Tick(1.0 / 60.0);
    }
}

}  // namespace

// 5: the baseline of five cars; 0: every catalogue car.
BENCHMARK(BM_CarListFrameWithoutScrolling)
    ->Arg(BASELINE_ROWS)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarListScrollFrame)->Arg(BASELINE_ROWS)->Arg(0)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
