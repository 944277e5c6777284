// RoomsList: the rooms screen's list, the data source of its RecyclingScroller: one recycled
// RoomsListItem per room, each `rowHeight` units tall, and a tap on a row raised as
// `roomSelected`.
#pragma once

#include <functional>  // std::function
#include <optional>
#include <string>
#include <vector>

#include "multiplayer/RoomsListData.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/RecyclingScroller.h"

class RoomsList final : public velmora::Component, public velmora::ui::IRecyclingScrollerDelegate {
public:
    std::vector<RoomsListData> roomsListDatas;
    velmora::Ref<velmora::ui::RecyclingScroller> scrollerView;
    // Makes a row; by default RoomsListItem::Create.
    velmora::ui::RecyclingScroller::CellViewFactory roomsListItemTemplate;
    float rowHeight = 77.0F;
    std::function<void(const RoomsListData&)> roomSelected;
    // The room whose row is marked, none for no mark.
    std::optional<std::string> selectedRoomName;

    // Stores the rows and shows them.
    void SetListData(std::vector<RoomsListData> listData);
    // Makes this list the scroller's data source and reloads it.
    void UpdateList();
    void RoomSelected(const RoomsListData& roomData);
    // Marks the row of that room, and no other.
    void SetSelectedRoom(std::optional<std::string> roomName);

    int GetNumberOfCells(velmora::ui::RecyclingScroller& scroller) override;
    float GetCellViewSize(velmora::ui::RecyclingScroller& scroller, int dataIndex) override;
    velmora::ui::RecyclingCellView* GetCellView(velmora::ui::RecyclingScroller& scroller,
                                                int dataIndex, int cellIndex) override;

private:
    bool registered_ = false;
};
