// RecyclingScroller: a vertical or horizontal list on the ScrollRect of its object that shows any
// number of rows while only the rows in view (plus a look-ahead margin) exist as cell views. A
// delegate answers how many rows there are, how long each one is and which cell view shows a row;
// cell views leaving the view are recycled, by identifier, for the rows coming in.
//
//     int GetNumberOfCells(RecyclingScroller&) override { return int(rows.size()); }
//     float GetCellViewSize(RecyclingScroller&, int) override { return 77.0F; }
//     RecyclingCellView* GetCellView(RecyclingScroller& scroller, int dataIndex, int) override {
//         auto* row = static_cast<RoomsListItem*>(scroller.GetCellView("RoomRow"));
//         if (row != nullptr) { row->SetData(rows[dataIndex]); }
//         return row;
//     }
//
// The scroller owns the ScrollRect's content (a child of the viewport): it anchors the content
// at the viewport's start (the top, or the left), sizes it to the whole list and places every
// cell itself, so layout controllers on the content are switched off. Scroll positions are canvas
// units from the start of the content (0 shows the first row at the start of the viewport),
// growing towards the end of the list. The list follows drags, inertia and jumps in the Layout
// phase of each frame, after every LateUpdate and before drawing; setting the position through
// this class updates it at once.
#pragma once

#include <cstdint>  // std::uint8_t
#include <deque>
#include <functional>  // std::function
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"  // FrameHookToken
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"  // IBeginDragHandler, IScrollHandler
#include "platform/ui/UiTypes.h"

namespace velmora::ui {

class RecyclingScroller;
class RectTransform;
class ScrollRect;

// The base of a row's view. The scroller sets the fields; subclasses show the row's data.
class RecyclingCellView : public Component {
public:
    // The factory it came from; a recycled cell is handed out again only for this identifier.
    std::string cellIdentifier;
    // The row it shows, -1 once recycled (still the old row while the recycle events run).
    int dataIndex = -1;
    // The cell's place in the list; the list does not loop, so it equals dataIndex.
    int cellIndex = -1;
    // True while it shows a row, false while it waits to be reused.
    bool active = false;

    // Called by RecyclingScroller::RefreshActiveCellViews: show the row's current data again.
    virtual void RefreshCellView() {}

    // nullptr when the object has no RectTransform (such a cell cannot be placed).
    RectTransform* rectTransform() const;
};

class IRecyclingScrollerDelegate {
public:
    virtual ~IRecyclingScrollerDelegate() = default;
    virtual int GetNumberOfCells(RecyclingScroller& scroller) = 0;
    // The row's length along the scroll axis, in canvas units.
    virtual float GetCellViewSize(RecyclingScroller& scroller, int dataIndex) = 0;
    // The view showing the row, normally scroller.GetCellView(identifier) bound to the row's
    // data; nullptr leaves the row empty (logged).
    virtual RecyclingCellView* GetCellView(RecyclingScroller& scroller, int dataIndex,
                                           int cellIndex) = 0;
};

class RecyclingScroller final : public Component, public IBeginDragHandler, public IScrollHandler {
public:
    enum class ScrollDirection { Vertical, Horizontal };
    // Where along a cell a scroll position is measured.
    enum class CellViewPosition { Before, After };
    // Makes a new cell view under `parent` (the content); nullptr when it cannot.
    using CellViewFactory = std::function<RecyclingCellView*(Transform& parent)>;

    // Read by ReloadData.
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    // Canvas units between two cells (negative counts as 0).
    float spacing = 0.0F;
    // Along the axis: before the first and after the last cell; across it: the cells' insets.
    RectOffset padding;
    // Canvas units before and after the viewport in which cells are made ahead of being seen.
    float lookAheadBefore = 0.0F;
    float lookAheadAfter = 0.0F;

    // After a cell is placed and bound (active true) and after it is recycled (active false).
    Event<RecyclingCellView&> cellViewVisibilityChanged;
    // Just before an active cell is recycled, while it still shows its row.
    Event<RecyclingCellView&> cellViewWillRecycle;

    // The data source. Setting it reloads at the next Layout phase unless ReloadData runs first.
    // A delegate that is a component reads as none once it is destroyed.
    IRecyclingScrollerDelegate* Delegate() const;
    void SetDelegate(IRecyclingScrollerDelegate* scrollerDelegate);

    // Registers how cells of `identifier` are made. Without a factory, GetCellView instantiates
    // the template registered under the identifier as its path.
    void RegisterCellView(std::string identifier, CellViewFactory factory);
    // A recycled cell of that identifier, or a new one; nullptr (logged) when none can be made.
    RecyclingCellView* GetCellView(std::string_view identifier);

    // Recycles every cell, asks the delegate for the rows again and scrolls to
    // scrollPositionFactor (0 start .. 1 end) of the scrollable length: pass
    // NormalizedScrollPosition() to keep the place. Stops a tweened jump.
    void ReloadData(float scrollPositionFactor = 0.0F);
    // Calls RefreshCellView on every active cell.
    void RefreshActiveCellViews();

    // Scrolls so that the point at cellOffset along the row (0 its start .. 1 its end; with
    // useSpacing the row's extent takes in half the spacing to each neighbour) sits at
    // scrollerOffset along the viewport, clamped to the content. An index outside the list is
    // clamped (logged). Tweened along `tween`'s curve, on unscaled time, when a curve and a time
    // above 0 are given (no curve: at once); the list does not loop, so the way to the row is the
    // direct one. A new jump, a set position, a reload or a drag stops a tween under way, and its
    // onComplete then never fires; otherwise onComplete fires once the row is in place.
    void JumpToDataIndex(int dataIndex, float scrollerOffset = 0.0F, float cellOffset = 0.0F,
                         bool useSpacing = true, std::optional<Ease> tween = std::nullopt,
                         float tweenTime = 0.0F, std::function<void()> onComplete = {});

    float ScrollPosition() const;
    // Clamped to [0, ScrollSize()]; stops inertia and a tweened jump.
    void SetScrollPosition(float position);
    // ScrollPosition() / ScrollSize(), 0 when nothing is hidden.
    float NormalizedScrollPosition() const;
    // How far the list scrolls: the content's length minus the viewport's, at least 0.
    float ScrollSize() const;
    // The viewport's length along the axis.
    float ScrollRectSize() const;
    // The content's length: padding, cells and spacing.
    float ContentSize() const;
    // The scroll position at which the row's start (Before) or end (After) meets the viewport's
    // start; 0 for an index outside the list.
    float GetScrollPositionForDataIndex(int dataIndex,
                                        CellViewPosition position = CellViewPosition::Before) const;

    // Rows known since the last reload.
    int NumberOfCells() const { return static_cast<int>(sizes_.size()); }
    // The range of rows with a cell, or -1 for both when none has one.
    int StartDataIndex() const;
    int EndDataIndex() const;
    // The active cell of a row, nullptr when the row has none.
    RecyclingCellView* GetCellViewAtDataIndex(int dataIndex) const;
    // The active cells in row order.
    std::vector<RecyclingCellView*> ActiveCellViews() const;
    // Cells made so far and still alive, active and recycled.
    int CellViewCount() const;
    bool IsTweening() const { return tween_.IsActive(); }

    ScrollRect* scrollRect() const { return scrollRect_.get(); }

    void Awake() override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

private:
    // Finds the scroll rect and its content, making a content when there is none.
    bool Prepare(std::string_view operation);
    void ReadRows();
    void AnchorContent();
    // Moves the content without touching a tween; the tween's setter.
    void ApplyScrollPosition(float position);
    // Brings the active cells in line with the position, when it or the viewport changed.
    void UpdateIfMoved();
    void UpdateVisibleCells();
    void UpdateVisibleCellsOnce();
    Ref<RecyclingCellView> MakeCell(int dataIndex);
    void Place(RecyclingCellView& cell, int dataIndex) const;
    void Recycle(const Ref<RecyclingCellView>& cell);
    void RecycleAll();
    RecyclingCellView* AskDelegateForCell(int dataIndex);
    RecyclingCellView* CreateCell(std::string_view identifier);
    void FrameLayout();

    IRecyclingScrollerDelegate* delegate_ = nullptr;
    // Set when the delegate is a component, so a destroyed one reads as none.
    Ref<Component> delegateComponent_;
    bool delegateIsComponent_ = false;

    Ref<ScrollRect> scrollRect_;
    Ref<RectTransform> content_;
    std::unordered_map<std::string, CellViewFactory> factories_;

    // Per row: its length, and the offset of its start from the content's start. Doubles, so
    // that the sums of 100,000 rows keep sub-unit precision.
    std::vector<float> sizes_;
    std::vector<double> starts_;
    double contentSize_ = 0.0;
    // The settings the rows were laid out with, fixed until the next reload.
    float layoutSpacing_ = 0.0F;
    RectOffset layoutPadding_;
    ScrollDirection layoutDirection_ = ScrollDirection::Vertical;

    // Cells of the rows activeStart_ .. activeStart_ + size - 1; an entry is empty for a row the
    // delegate gave no cell.
    std::deque<Ref<RecyclingCellView>> active_;
    int activeStart_ = 0;
    std::vector<Ref<RecyclingCellView>> recycled_;

    Tween tween_;
    FrameHookToken layoutHook_;
    // What the active cells were last computed for.
    float seenPosition_ = 0.0F;
    float seenViewSize_ = -1.0F;
    bool reloadPending_ = false;
    // Guards against the delegate or an event listener changing the list while it is rebuilt.
    bool updating_ = false;
    bool updateAgain_ = false;
};

}  // namespace velmora::ui
