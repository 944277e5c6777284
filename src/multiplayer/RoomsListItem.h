// RoomsListItem: one recycled row of the rooms list: the room's name and its players as
// "count/limit"; a tap on the row reports its room through `roomSelected`.
#pragma once

#include <functional>  // std::function
#include <string_view>

#include "multiplayer/RoomsListData.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/RecyclingScroller.h"

namespace velmora {
class GameObject;
class Transform;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace velmora

class RoomsListItem final : public velmora::ui::RecyclingCellView {
public:
    // The identifier the list registers the row template under.
    static constexpr std::string_view CELL_IDENTIFIER = "RoomsListItem";

    // The row template (content/ui/RoomsListItem.json) with its button bound.
    static RoomsListItem& Create(velmora::Transform& parent);

    velmora::Ref<velmora::ui::Text> roomName;
    velmora::Ref<velmora::ui::Text> playersCount;
    // Shown on the row of the selected room.
    velmora::Ref<velmora::GameObject> selectedMark;
    // Part of the row's look; nothing shows or hides it.
    velmora::Ref<velmora::ui::Image> lockImage;
    RoomsListData listData;
    std::function<void(const RoomsListData&)> roomSelected;

    void SetData(const RoomsListData& data);
    void SetSelected(bool selected);
    // Bound to the row's button.
    void ItemClicked();

    void RefreshCellView() override { SetData(listData); }

private:
    velmora::Event<>::Subscription click_;
};
