// The car list: the scroller's data source and the selection of a tapped car.
#include "garage/CarSelectionList.h"

#include <string>
#include <utility>  // std::move

#include "garage/CarSelectionMenu.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFactory.h"

using velmora::Log;
using velmora::Ref;
using velmora::ui::RecyclingCellView;
using velmora::ui::RecyclingScroller;

namespace {

// Room before the first and after the last cell.
constexpr float LIST_PADDING = 12.0F;

}  // namespace

CarSelectionList& CarSelectionList::Create(velmora::Transform& parent) {
    velmora::ui::ScrollRect& scroll = velmora::ui::UiFactory::CreateScrollView("Car List", parent);
    scroll.horizontal = true;
    scroll.vertical = false;
    // The cells float over the garage; the list's own area stays invisible but takes drags.
    scroll.GetComponent<velmora::ui::Image>()->SetColor({0.0F, 0.0F, 0.0F, 0.0F});
    auto& scroller = scroll.gameObject().AddComponent<RecyclingScroller>();
    scroller.scrollDirection = RecyclingScroller::ScrollDirection::Horizontal;
    scroller.padding = velmora::ui::RectOffset{LIST_PADDING, LIST_PADDING, 0.0F, 0.0F};
    scroller.lookAheadBefore = CELL_SIZE;
    scroller.lookAheadAfter = CELL_SIZE;
    auto& list = scroll.gameObject().AddComponent<CarSelectionList>();
    list.scrollerView = scroller;
    return list;
}

bool CarSelectionList::PrepareScroller() {
    if (!scrollerView) {
        Log::Error("CarSelectionList | UpdateList | no scroller to show the cars in");
        return false;
    }
    if (!cellRegistered_) {
        RecyclingScroller::CellViewFactory factory = cellViewPrefab;
        if (!factory) {
            factory = [](velmora::Transform& content) -> RecyclingCellView* {
                return &CarsListItem::Create(content);
            };
        }
        scrollerView->RegisterCellView(std::string(CarsListItem::CELL_IDENTIFIER),
                                       std::move(factory));
        cellRegistered_ = true;
    }
    return true;
}

void CarSelectionList::SetListData(std::vector<std::shared_ptr<CarListData>> list) {
    data = std::move(list);
    UpdateList();
}

void CarSelectionList::UpdateList() {
    for (const std::shared_ptr<CarListData>& entry : data) {
        entry->selectedChanged = nullptr;
        entry->boundCell = nullptr;
    }
    if (!PrepareScroller()) {
        return;
    }
    scrollerView->SetDelegate(this);
    scrollerView->ReloadData(0.0F);
}

int CarSelectionList::GetNumberOfCells(RecyclingScroller& /*scroller*/) {
    return static_cast<int>(data.size());
}

float CarSelectionList::GetCellViewSize(RecyclingScroller& /*scroller*/, int /*dataIndex*/) {
    return CELL_SIZE;
}

RecyclingCellView* CarSelectionList::GetCellView(RecyclingScroller& scroller, int dataIndex,
                                                 int /*cellIndex*/) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(data.size())) {
        Log::Error("CarSelectionList | GetCellView | no car at row " + std::to_string(dataIndex));
        return nullptr;
    }
    auto* cell = dynamic_cast<CarsListItem*>(scroller.GetCellView(CarsListItem::CELL_IDENTIFIER));
    if (cell == nullptr) {
        Log::Error("CarSelectionList | GetCellView | the cell template is not a CarsListItem");
        return nullptr;
    }
    cell->SetData(data[static_cast<std::size_t>(dataIndex)]);
    const Ref<CarSelectionList> self(*this);
    cell->selected = [self](CarsListItem& item) {
        if (self) {
            self->ListItemSelected(item);
        }
    };
    return cell;
}

void CarSelectionList::ListItemSelected(CarsListItem& item) {
    if (!item._data) {
        return;
    }
    const std::int32_t id = item._data->car_id;
    if (carSelectionMenu) {
        carSelectionMenu->VehicleSelected(id);
    }
    for (const std::shared_ptr<CarListData>& entry : data) {
        entry->SetSelected(entry->car_id == id);
    }
}
