// CarSelectionList: the garage's car list on a horizontal RecyclingScroller. It is the scroller's
// data source (one 300-unit cell per entry), reloads from the start whenever it is given a new
// list, and passes a tapped cell's car to the menu before it moves the selection to that car.
#pragma once

#include <memory>  // std::shared_ptr
#include <string>
#include <vector>

#include "garage/CarSelectionListItem.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/RecyclingScroller.h"

namespace velmora {
class Transform;
}  // namespace velmora

class CarSelectionMenu;

class CarSelectionList final : public velmora::Component,
                               public velmora::ui::IRecyclingScrollerDelegate {
public:
    // Every cell's length along the list.
    static constexpr float CELL_SIZE = 300.0F;

    // A scroll view with the scroller and this list on it, under `parent`; the caller places it.
    static CarSelectionList& Create(velmora::Transform& parent);

    std::vector<std::shared_ptr<CarListData>> data;
    velmora::Ref<CarSelectionMenu> carSelectionMenu;
    velmora::Ref<velmora::ui::RecyclingScroller> scrollerView;
    // The cell template; CarsListItem::Create unless the scene sets another.
    velmora::ui::RecyclingScroller::CellViewFactory cellViewPrefab;

    void SetListData(std::vector<std::shared_ptr<CarListData>> list);
    // Unbinds every entry, becomes the scroller's data source and reloads it at the start.
    void UpdateList();
    void ListItemSelected(CarsListItem& item);

    int GetNumberOfCells(velmora::ui::RecyclingScroller& scroller) override;
    float GetCellViewSize(velmora::ui::RecyclingScroller& scroller, int dataIndex) override;
    velmora::ui::RecyclingCellView* GetCellView(velmora::ui::RecyclingScroller& scroller,
                                                int dataIndex, int cellIndex) override;

private:
    bool PrepareScroller();
    bool cellRegistered_ = false;
};
