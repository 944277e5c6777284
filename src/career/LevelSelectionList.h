// LevelSelectionList: the level list of one career mode on a horizontal RecyclingScroller. It is
// the scroller's data source (one 423-unit cell per level), brings the first level not yet won to
// the middle of the view with an in-out sine scroll of a tenth of a second per cell index, and
// opens an unlocked level: it stores the selection, blocks the main scene's input and loads the
// parking scene behind a new loading view. Taps on locked cells do nothing.
#pragma once

#include <cstdint>  // std::int32_t
#include <vector>

#include "career/LevelsListItem.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/RecyclingScroller.h"

namespace velmora {
class Transform;
}  // namespace velmora

class LevelSelectionList final : public velmora::Component, public velmora::ui::IRecyclingScrollerDelegate {
public:
    // Every cell's length along the list.
    static constexpr float CELL_SIZE = 423.0F;
    // The jump to the main cell takes its index divided by this, in seconds.
    static constexpr float CELLS_PER_SECOND = 10.0F;
    // The main cell's start is brought to this fraction of the viewport.
    static constexpr float SCROLLER_OFFSET = 0.5F;

    // A scroll view with the scroller and this list on it, under `parent`; the caller places it.
    static LevelSelectionList& Create(velmora::Transform& parent);
    // Seconds the jump to cell `index` takes.
    static float JumpSeconds(int index) { return static_cast<float>(index) / CELLS_PER_SECOND; }

    velmora::Ref<velmora::ui::RecyclingScroller> scrollerView;
    // The cell template; LevelsListItem::Create unless the scene sets another.
    velmora::ui::RecyclingScroller::CellViewFactory cellViewPrefab;
    std::vector<LevelsListData> data;
    // The cell brought into view.
    int mainItemIndex = 0;
    // The mode shown.
    std::int32_t levelType = 0;

    void SetupList(std::vector<LevelsListData> listData, int goTo, std::int32_t type);
    // Reloads every cell from the start and scrolls to mainItemIndex.
    void UpdateList();
    void ListItemClicked(LevelsListItem& listItem);
    // Does nothing for a locked level.
    void OpenGameLevel(std::int32_t level, std::int32_t type, std::int32_t reward);

    int GetNumberOfCells(velmora::ui::RecyclingScroller& scroller) override;
    float GetCellViewSize(velmora::ui::RecyclingScroller& scroller, int dataIndex) override;
    velmora::ui::RecyclingCellView* GetCellView(velmora::ui::RecyclingScroller& scroller, int dataIndex,
                                                int cellIndex) override;

private:
    // Registers the cell template with the scroller once.
    bool PrepareScroller();
    bool cellRegistered_ = false;
};
