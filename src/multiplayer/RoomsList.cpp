// The rooms list: rows in a recycling scroller.
#include "multiplayer/RoomsList.h"

#include <string>
#include <utility>  // std::move

#include "multiplayer/RoomsListItem.h"
#include "platform/runtime/Log.h"

using velmora::Log;
using velmora::ui::RecyclingCellView;
using velmora::ui::RecyclingScroller;

void RoomsList::SetListData(std::vector<RoomsListData> listData) {
    roomsListDatas = std::move(listData);
    UpdateList();
}

void RoomsList::UpdateList() {
    if (!scrollerView) {
        Log::Error("RoomsList | UpdateList | no scroller to show the rooms in");
        return;
    }
    if (!registered_) {
        RecyclingScroller::CellViewFactory factory = roomsListItemTemplate;
        if (!factory) {
            factory = [](velmora::Transform& content) -> RecyclingCellView* {
                return &RoomsListItem::Create(content);
            };
        }
        scrollerView->RegisterCellView(std::string(RoomsListItem::CELL_IDENTIFIER),
                                       std::move(factory));
        registered_ = true;
    }
    scrollerView->SetDelegate(this);
    scrollerView->ReloadData(scrollerView->NormalizedScrollPosition());
}

void RoomsList::RoomSelected(const RoomsListData& roomData) {
    if (roomSelected) {
        roomSelected(roomData);
    }
}

void RoomsList::SetSelectedRoom(std::optional<std::string> roomName) {
    selectedRoomName = std::move(roomName);
    if (!scrollerView) {
        return;
    }
    for (RecyclingCellView* cell : scrollerView->ActiveCellViews()) {
        if (auto* row = dynamic_cast<RoomsListItem*>(cell)) {
            row->SetSelected(row->listData.roomName == selectedRoomName);
        }
    }
}

int RoomsList::GetNumberOfCells(RecyclingScroller& /*scroller*/) {
    return static_cast<int>(roomsListDatas.size());
}

float RoomsList::GetCellViewSize(RecyclingScroller& /*scroller*/, int /*dataIndex*/) {
    return rowHeight;
}

RecyclingCellView* RoomsList::GetCellView(RecyclingScroller& scroller, int dataIndex,
                                          int /*cellIndex*/) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(roomsListDatas.size())) {
        Log::Error("RoomsList | GetCellView | no room at row " + std::to_string(dataIndex));
        return nullptr;
    }
    auto* row = dynamic_cast<RoomsListItem*>(scroller.GetCellView(RoomsListItem::CELL_IDENTIFIER));
    if (row == nullptr) {
        Log::Error("RoomsList | GetCellView | the row template is not a RoomsListItem");
        return nullptr;
    }
    row->SetData(roomsListDatas[static_cast<std::size_t>(dataIndex)]);
    row->SetSelected(row->listData.roomName == selectedRoomName);
    const velmora::Ref<RoomsList> self(*this);
    row->roomSelected = [self](const RoomsListData& data) {
        if (self) {
            self->RoomSelected(data);
        }
    };
    return row;
}
