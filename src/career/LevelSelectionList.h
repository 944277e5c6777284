// LevelSelectionList: the level list of one career mode on a horizontal RecyclingScroller. It is
// the scroller's data source (one 423-unit cell per level), brings the first level not yet won to
// the middle of the view with an in-out sine scroll of a tenth of a second per cell index, and
// opens an unlocked level: it stores the selection, blocks the main scene's input and loads the
// parking scene behind a new loading view. A tap on a locked cell opens nothing; it shows for a
// few seconds why the level is locked ("Win level 4 first").
#pragma once

#include <cstdint>  // std::int32_t
#include <string>
#include <string_view>
#include <vector>

#include "career/LevelsListItem.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/RecyclingScroller.h"

namespace velmora {
class Transform;
namespace ui {
class Text;
}  // namespace ui
}  // namespace velmora

class LevelSelectionList final : public velmora::Component,
                                 public velmora::ui::IRecyclingScrollerDelegate {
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
    // Set in the scene: the line that says why a tapped level is locked.
    velmora::Ref<velmora::ui::Text> lockedLevelMessage;

    static constexpr float LOCKED_MESSAGE_SECONDS = 2.5F;
    static constexpr std::string_view WIN_PREVIOUS_TERM = "Win level {level} first";
    // Why the level is locked, translated: the level before it is to be won, or, for the first
    // level of a closed mode, the mode's warning.
    static std::string LockedReason(std::int32_t type, std::int32_t level);

    void SetupList(std::vector<LevelsListData> listData, int goTo, std::int32_t type);
    // Reloads every cell from the start and scrolls to mainItemIndex.
    void UpdateList();
    void ListItemClicked(LevelsListItem& listItem);
    // For a locked level, only says why it is locked.
    void OpenGameLevel(std::int32_t level, std::int32_t type, std::int32_t reward);

    // Hides the locked-level line once its time is up.
    void Update() override;

    int GetNumberOfCells(velmora::ui::RecyclingScroller& scroller) override;
    float GetCellViewSize(velmora::ui::RecyclingScroller& scroller, int dataIndex) override;
    velmora::ui::RecyclingCellView* GetCellView(velmora::ui::RecyclingScroller& scroller,
                                                int dataIndex, int cellIndex) override;

private:
    // Registers the cell template with the scroller once.
    bool PrepareScroller();
    bool cellRegistered_ = false;
    float lockedMessageSecondsLeft_ = 0.0F;
};
