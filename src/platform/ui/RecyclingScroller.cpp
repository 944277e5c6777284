// RecyclingScroller: the row table (lengths and cumulative starts), the visible range found by
// binary search, the cell pool by identifier, and jumps, immediate or tweened.
//
// Sections: helpers; cell view; delegate and cell pool; reload; scroll position; jumps;
// visible cells; frame hook and input.
#include "platform/ui/RecyclingScroller.h"

#include <algorithm>  // std::clamp, std::max, std::count_if
#include <cmath>      // std::isfinite
#include <cstddef>    // std::size_t
#include <exception>
#include <iterator>  // std::next
#include <string>
#include <utility>  // std::move

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"  // Templates::Has
#include "platform/tween/Ease.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Layout.h"  // ILayoutController
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFactory.h"

namespace velmora::ui {

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

namespace {

// A delegate or listener that keeps scrolling the list from inside an update gets this many
// rebuilds in a row; the rest waits for the next frame.
constexpr int MAX_UPDATE_PASSES = 4;

// The first index in [0, count) for which `before` is false; `before` holds for a prefix.
template <typename Predicate>
int PartitionPoint(int count, Predicate before) {
    // Half-open search: indices below `low` satisfy `before`, those from `high` on do not. With
    // count 5 and `before` true for 0 to 2, middle goes 2, 4, 3 and the result is 3. It returns
    // `count` when `before` holds throughout, and 0 for an empty range.
    int low = 0;
    int high = count;
    while (low < high) {
        // Adding half the distance to `low` cannot overflow, as `low + high` could for large
        // indices.
        const int middle = low + (high - low) / 2;
        if (before(middle)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

std::string What(const std::exception& error) {
    return error.what();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cell view
// ---------------------------------------------------------------------------------------------

RectTransform* RecyclingCellView::rectTransform() const {
    return GetComponent<RectTransform>();
}

// ---------------------------------------------------------------------------------------------
// Delegate and cell pool
// ---------------------------------------------------------------------------------------------

IRecyclingScrollerDelegate* RecyclingScroller::Delegate() const {
    // A delegate that is also a Component is tracked through delegateComponent_; once that
    // reference is empty the raw pointer must not be used. A delegate of another kind has no such
    // tracking, so its owner has to reset it with SetDelegate before it goes away.
    if (delegateIsComponent_ && !delegateComponent_) {
        return nullptr;
    }
    return delegate_;
}

// Asks the delegate nothing yet: the rows are read by the next FrameLayout or JumpToDataIndex, so
// the delegate may still be filling its data here. Passing nullptr is allowed; the cast then gives
// null and the list becomes empty on the reload.
void RecyclingScroller::SetDelegate(IRecyclingScrollerDelegate* scrollerDelegate) {
    delegate_ = scrollerDelegate;
    auto* component = dynamic_cast<Component*>(scrollerDelegate);
    delegateComponent_ = component;
    delegateIsComponent_ = component != nullptr;
    reloadPending_ = true;
}

void RecyclingScroller::RegisterCellView(std::string identifier, CellViewFactory factory) {
    // Registering an identifier again replaces its factory. CreateCell looks here before it tries
    // a template of the same name.
    factories_[std::move(identifier)] = std::move(factory);
}

// What a delegate calls from its own GetCellView to get a cell to fill: a waiting one with the
// same identifier if there is one, otherwise a new one. The result is nullptr when creation fails.
RecyclingCellView* RecyclingScroller::GetCellView(std::string_view identifier) {
    // Cells destroyed while they waited leave empty references; with those gone, the loop below
    // can use it->get() without a null check.
    std::erase_if(recycled_, [](const Ref<RecyclingCellView>& cell) { return !cell; });
    // The most recently recycled first: its object is the likeliest to be warm.
    for (auto it = recycled_.rbegin(); it != recycled_.rend(); ++it) {
        RecyclingCellView* cell = it->get();
        if (cell->cellIdentifier == identifier) {
            // The base of a reverse iterator lies one element past the one it refers to, so step
            // once before converting. For the last of three cells, it.base() is position 3 (the
            // end) and std::next(it).base() is position 2, the cell itself.
            recycled_.erase(std::next(it).base());
            // Undoes the SetActive(false) of Recycle. From here the cell is in neither list until
            // the delegate returns it and MakeCell's result is stored in active_.
            cell->gameObject().SetActive(true);
            return cell;
        }
    }
    return CreateCell(identifier);
}

RecyclingCellView* RecyclingScroller::CreateCell(std::string_view identifier) {
    // Supplies the content object that new cells are parented to, also when this is called before
    // the first reload.
    if (!Prepare("GetCellView")) {
        return nullptr;
    }
    Transform& parent = content_->transform();
    const std::string name(identifier);
    RecyclingCellView* cell = nullptr;
    if (const auto factory = factories_.find(name); factory != factories_.end()) {
        try {
            cell = factory->second(parent);
        } catch (const std::exception& error) {
            Log::Error("RecyclingScroller | GetCellView | the factory of \"" + name +
                       "\" failed: " + What(error));
            return nullptr;
        } catch (...) {
            Log::Error("RecyclingScroller | GetCellView | the factory of \"" + name + "\" failed");
            return nullptr;
        }
        if (cell == nullptr) {
            Log::Error("RecyclingScroller | GetCellView | the factory of \"" + name +
                       "\" made no cell view");
            return nullptr;
        }
    } else {
        if (!Templates::Has(name)) {
            Log::Error("RecyclingScroller | GetCellView | no factory and no template for \"" +
                       name + "\"");
            return nullptr;
        }
        GameObject* object = Object::Instantiate(name, &parent);
        if (object == nullptr) {
            return nullptr;
        }
        cell = object->GetComponentInChildren<RecyclingCellView>(true);
        if (cell == nullptr) {
            Log::Error("RecyclingScroller | GetCellView | the template \"" + name +
                       "\" has no RecyclingCellView");
            // Without this the instance would stay under the content as an object that neither
            // list knows about.
            Object::Destroy(*object);
            return nullptr;
        }
    }
    // Place positions cells by anchors, which are fractions of the parent rect, so a cell that a
    // factory parented elsewhere has to move under the content.
    if (cell->transform().parent() != &parent) {
        cell->transform().SetParent(&parent, false);
    }
    // Overwrites whatever identifier the factory or template set, so that GetCellView finds this
    // cell again under the name it was asked for.
    cell->cellIdentifier = name;
    return cell;
}

RecyclingCellView* RecyclingScroller::AskDelegateForCell(int dataIndex) {
    IRecyclingScrollerDelegate* source = Delegate();
    if (source == nullptr) {
        return nullptr;
    }
    RecyclingCellView* cell = nullptr;
    try {
        // The index is passed twice because cell index and data index are the same here; MakeCell
        // stores both the same way.
        cell = source->GetCellView(*this, dataIndex, dataIndex);
    } catch (const std::exception& error) {
        Log::Error("RecyclingScroller | GetCellView | the delegate failed for data index " +
                   std::to_string(dataIndex) + ": " + What(error));
        return nullptr;
    } catch (...) {
        Log::Error("RecyclingScroller | GetCellView | the delegate failed for data index " +
                   std::to_string(dataIndex));
        return nullptr;
    }
    if (cell == nullptr) {
        Log::Error(
            "RecyclingScroller | GetCellView | the delegate gave no cell view for data index " +
            std::to_string(dataIndex));
    } else if (cell->active) {
        // An active cell already belongs to another row. Accepting it would move it away from that
        // row and put it in active_ twice, so the new row stays without a cell instead.
        Log::Error("RecyclingScroller | GetCellView | the delegate gave the cell of data index " +
                   std::to_string(cell->dataIndex) + " again for data index " +
                   std::to_string(dataIndex));
        return nullptr;
    }
    return cell;
}

// ---------------------------------------------------------------------------------------------
// Reload
// ---------------------------------------------------------------------------------------------

bool RecyclingScroller::Prepare(std::string_view operation) {
    // Finds what the other methods rely on: after true, scrollRect_ and content_ are both set. The
    // lookup is repeated when the reference is empty, so it does not depend on Awake having found
    // the ScrollRect.
    ScrollRect* scroll = scrollRect_.get();
    if (scroll == nullptr) {
        scroll = GetComponent<ScrollRect>();
        scrollRect_ = scroll;
    }
    if (scroll == nullptr) {
        Log::Error("RecyclingScroller | " + std::string(operation) + " | no ScrollRect on \"" +
                   gameObject().name + "\"");
        return false;
    }
    RectTransform* content = scroll->content();
    if (content == nullptr) {
        content = &UiFactory::CreateRect("Content", scroll->viewport().transform());
        scroll->SetContent(content);
    }
    // Runs when the content object is new or was swapped, not on each call; a layout controller
    // added to the same content later is not disabled here.
    if (content != content_.get()) {
        // The cells are placed here; a layout group or fitter on the content would move them.
        for (ILayoutController* controller : content->GetComponents<ILayoutController>()) {
            // A cast across the hierarchy: the interface pointer leads to the Component that can
            // be disabled.
            if (auto* component = dynamic_cast<Component*>(controller)) {
                component->SetEnabled(false);
            }
        }
        content_ = content;
    }
    return true;
}

// Builds the row table as a running sum. With top padding 10, bottom padding 10, spacing 5 and
// sizes 20, 30, 40, the starts are 10, 35, 70 and the content size is 70 + 40 + 10 = 120.
void RecyclingScroller::ReadRows() {
    sizes_.clear();
    starts_.clear();
    // Spacing, padding and direction are copied so that the table, the content and the cells
    // agree; changing the public fields takes effect at the next reload. Negative or NaN spacing
    // becomes 0, which keeps the starts in ascending order for the binary searches.
    layoutSpacing_ = spacing > 0.0F ? spacing : 0.0F;
    layoutPadding_ = padding;
    layoutDirection_ = scrollDirection;
    const bool vertical = layoutDirection_ == ScrollDirection::Vertical;
    // Summed in double: over a long list a float sum would drift, and rows would no longer meet
    // their neighbours.
    double at = vertical ? layoutPadding_.top : layoutPadding_.left;
    const double trailing = vertical ? layoutPadding_.bottom : layoutPadding_.right;
    IRecyclingScrollerDelegate* source = Delegate();
    if (source == nullptr) {
        Log::Warning("RecyclingScroller | ReloadData | no delegate; the list is empty");
        contentSize_ = at + trailing;
        return;
    }
    int count = 0;
    bool invalidSize = false;
    try {
        count = source->GetNumberOfCells(*this);
        if (count < 0) {
            Log::Warning("RecyclingScroller | ReloadData | the delegate gave " +
                         std::to_string(count) + " cells; the list is empty");
            count = 0;
        }
        // Reserved before the first row, so the two push_back calls below need no allocation. The
        // delegate can then throw only between rows, and sizes_ and starts_ keep equal lengths.
        sizes_.reserve(static_cast<std::size_t>(count));
        starts_.reserve(static_cast<std::size_t>(count));
        for (int index = 0; index < count; ++index) {
            float size = source->GetCellViewSize(*this, index);
            // A negative or NaN size would break the ascending order the visible range search
            // needs; such a row stays in the table with length 0, so data indices do not shift.
            if (!std::isfinite(size) || size < 0.0F) {
                invalidSize = true;
                size = 0.0F;
            }
            sizes_.push_back(size);
            starts_.push_back(at);
            at += static_cast<double>(size) + layoutSpacing_;
        }
    } catch (const std::exception& error) {
        Log::Error("RecyclingScroller | ReloadData | the delegate failed after " +
                   std::to_string(sizes_.size()) + " cells: " + What(error));
    } catch (...) {
        Log::Error("RecyclingScroller | ReloadData | the delegate failed after " +
                   std::to_string(sizes_.size()) + " cells");
    }
    // The rows read before a failure stay in the list.
    if (invalidSize) {
        Log::Warning(
            "RecyclingScroller | ReloadData | negative or non-finite cell sizes count as 0");
    }
    // The loop added spacing after the last row too; starting again from that row's end drops it.
    // An empty list keeps its leading padding, so its size is the two paddings.
    at = sizes_.empty() ? at : starts_.back() + sizes_.back();
    contentSize_ = at + trailing;
}

// Pins the content to the viewport edge where the list begins, with the pivot on that edge, so an
// anchored position of 0 means scrolled to the start. Needs a successful Prepare and the values
// ReadRows has just stored.
void RecyclingScroller::AnchorContent() {
    RectTransform& content = *content_;
    ScrollRect& scroll = *scrollRect_;
    const auto length = static_cast<float>(contentSize_);
    if (layoutDirection_ == ScrollDirection::Vertical) {
        content.SetAnchors({0.0F, 1.0F}, {1.0F, 1.0F});
        content.SetPivot({0.5F, 1.0F});
        // A size delta of 0 across the scroll axis, with stretched anchors, makes the content as
        // wide as its parent.
        content.SetSizeDelta({0.0F, length});
        scroll.vertical = true;
        scroll.horizontal = false;
    } else {
        content.SetAnchors({0.0F, 0.0F}, {0.0F, 1.0F});
        content.SetPivot({0.0F, 0.5F});
        content.SetSizeDelta({length, 0.0F});
        scroll.vertical = false;
        scroll.horizontal = true;
    }
}

void RecyclingScroller::ReloadData(float scrollPositionFactor) {
    // Reached when a delegate or listener asks for a reload from a callback. Rebuilding now would
    // change active_ and the row table under the running loop. The deferred run comes from
    // FrameLayout with the default position, so the factor given here is not kept.
    if (updating_) {
        Log::Warning(
            "RecyclingScroller | ReloadData | asked while the cells are being built; reloading in "
            "the "
            "Layout phase");
        reloadPending_ = true;
        return;
    }
    // Cleared before the delegate is called, so a request made during ReadRows survives to the
    // next frame. If Prepare fails, the reload is not retried, and its error not logged, on each
    // frame.
    reloadPending_ = false;
    // A running jump aims at a target computed from the old rows.
    tween_.Kill();
    if (!Prepare("ReloadData")) {
        return;
    }
    // Holds off ReloadData and UpdateVisibleCells calls from listeners and the delegate while the
    // table is half built.
    updating_ = true;
    RecycleAll();
    ReadRows();
    updating_ = false;
    // The content must have its new anchors and pivot before a position is applied, since the
    // position is measured from them.
    AnchorContent();
    const float factor =
        std::isfinite(scrollPositionFactor) ? std::clamp(scrollPositionFactor, 0.0F, 1.0F) : 0.0F;
    // The factor covers the scrollable part, not the whole content: content 1000 in a viewport of
    // 400 leaves 600, so 0.5 gives position 300. This call also builds the cells.
    ApplyScrollPosition(factor * ScrollSize());
}

// Refreshes the cells on show without asking the delegate for counts or sizes; changed rows need
// ReloadData. The try block is inside the loop, so one cell that throws does not keep the others
// from refreshing.
void RecyclingScroller::RefreshActiveCellViews() {
    for (RecyclingCellView* view : ActiveCellViews()) {
        const Ref<RecyclingCellView> cell = view;
        try {
            if (cell) {
                cell->RefreshCellView();
            }
        } catch (const std::exception& error) {
            Log::Error("RecyclingScroller | RefreshActiveCellViews | a cell failed: " +
                       What(error));
        } catch (...) {
            Log::Error("RecyclingScroller | RefreshActiveCellViews | a cell failed");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Scroll position
// ---------------------------------------------------------------------------------------------

float RecyclingScroller::ScrollPosition() const {
    const RectTransform* content = content_.get();
    if (content == nullptr) {
        return 0.0F;
    }
    // Read from the content itself, so movement by the ScrollRect is included, and not clamped.
    // With y up, scrolling down a vertical list raises the content (y grows); a horizontal list
    // moves left, so x = -120 means position 120.
    const Vector2 position = content->anchoredPosition();
    return layoutDirection_ == ScrollDirection::Vertical ? position.y : -position.x;
}

void RecyclingScroller::SetScrollPosition(float position) {
    tween_.Kill();
    ApplyScrollPosition(position);
}

// The shared path of direct positioning, reloads and tween steps. Unlike SetScrollPosition it
// leaves the tween alone, because a tween step must not kill its own tween.
void RecyclingScroller::ApplyScrollPosition(float position) {
    RectTransform* content = content_.get();
    if (content == nullptr) {
        return;
    }
    const float clamped = std::isfinite(position) ? std::clamp(position, 0.0F, ScrollSize()) : 0.0F;
    content->SetAnchoredPosition(layoutDirection_ == ScrollDirection::Vertical
                                     ? Vector2{0.0F, clamped}
                                     : Vector2{-clamped, 0.0F});
    if (ScrollRect* scroll = scrollRect_.get()) {
        // Leftover inertia would carry the content away from the position just set.
        scroll->StopMovement();
    }
    // Builds the cells at once rather than at the next frame hook; during an update it just
    // requests another pass.
    UpdateVisibleCells();
}

float RecyclingScroller::NormalizedScrollPosition() const {
    // Content that fits the viewport has nothing to scroll, and the test also avoids dividing by
    // 0.
    const float hidden = ScrollSize();
    return hidden > 0.0F ? std::clamp(ScrollPosition() / hidden, 0.0F, 1.0F) : 0.0F;
}

float RecyclingScroller::ScrollSize() const {
    // Never below 0, which the std::clamp calls with this as upper bound depend on.
    return std::max(ContentSize() - ScrollRectSize(), 0.0F);
}

float RecyclingScroller::ScrollRectSize() const {
    const ScrollRect* scroll = scrollRect_.get();
    if (scroll == nullptr) {
        return 0.0F;
    }
    const Vector2 size = scroll->viewport().rect().size();
    return layoutDirection_ == ScrollDirection::Vertical ? size.y : size.x;
}

float RecyclingScroller::ContentSize() const {
    return static_cast<float>(contentSize_);
}

float RecyclingScroller::GetScrollPositionForDataIndex(int dataIndex,
                                                       CellViewPosition position) const {
    if (dataIndex < 0 || dataIndex >= NumberOfCells()) {
        return 0.0F;
    }
    const auto index = static_cast<std::size_t>(dataIndex);
    // Measured from the content's start, leading padding included: a row at 35 with size 30 gives
    // 35 for Before and 65 otherwise. The value may exceed ScrollSize(); SetScrollPosition clamps
    // it.
    const double start = starts_[index];
    return static_cast<float>(position == CellViewPosition::Before ? start : start + sizes_[index]);
}

// ---------------------------------------------------------------------------------------------
// Jumps
// ---------------------------------------------------------------------------------------------

void RecyclingScroller::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset,
                                        bool useSpacing, std::optional<Ease> tween, float tweenTime,
                                        std::function<void()> onComplete) {
    // After SetDelegate or a deferred reload the table is out of date, and the index must be
    // checked against the new rows. During an update ReloadData would merely defer itself again,
    // so the jump uses the current table.
    if (reloadPending_ && !updating_) {
        ReloadData();
    }
    tween_.Kill();
    const int count = NumberOfCells();
    if (count == 0 || !Prepare("JumpToDataIndex")) {
        // The callback runs even though nothing can be scrolled, so a caller waiting for it can go
        // on.
        if (onComplete) {
            onComplete();
        }
        return;
    }
    if (dataIndex < 0 || dataIndex >= count) {
        Log::Warning("RecyclingScroller | JumpToDataIndex | data index " +
                     std::to_string(dataIndex) + " is outside 0.." + std::to_string(count - 1) +
                     "; clamped");
        dataIndex = std::clamp(dataIndex, 0, count - 1);
    }
    const auto index = static_cast<std::size_t>(dataIndex);
    double start = starts_[index];
    double end = start + sizes_[index];
    // Widens the row by half the gap on its inner sides; the first row has no gap before it and
    // the last none after it.
    if (useSpacing) {
        const double half = layoutSpacing_ * 0.5;
        start -= dataIndex > 0 ? half : 0.0;
        end += dataIndex < count - 1 ? half : 0.0;
    }
    // Puts the point at `cellOffset` of the row onto the point at `scrollerOffset` of the
    // viewport. For a row from 1000 to 1100, both offsets 0.5 and a viewport of 400: point 1050,
    // wanted 1050 - 200 = 850. Near the ends of the list the clamp wins and the points do not
    // meet.
    const double point = start + static_cast<double>(cellOffset) * (end - start);
    const double wanted = point - static_cast<double>(scrollerOffset) * ScrollRectSize();
    const float target = std::clamp(static_cast<float>(wanted), 0.0F, ScrollSize());

    // Written as a negation so that a NaN duration also jumps at once.
    if (!tween || !(tweenTime > 0.0F)) {
        ApplyScrollPosition(target);
        if (onComplete) {
            onComplete();
        }
        return;
    }
    if (ScrollRect* scroll = scrollRect_.get()) {
        scroll->StopMovement();
    }
    // The target is fixed when the jump starts, while the setter clamps against the current scroll
    // size and updates the cells at each step.
    tween_ =
        TweenLibrary::To([this] { return ScrollPosition(); },
                         [this](float value) { ApplyScrollPosition(value); }, target, tweenTime)
            .SetEase(*tween)
            .SetUpdate(true)
            .SetTarget(TweenTarget(static_cast<Component&>(*this)))
            .OnComplete(std::move(onComplete));
}

// ---------------------------------------------------------------------------------------------
// Visible cells
// ---------------------------------------------------------------------------------------------

int RecyclingScroller::StartDataIndex() const {
    return active_.empty() ? -1 : activeStart_;
}

int RecyclingScroller::EndDataIndex() const {
    // active_ is a run without gaps: element k belongs to row activeStart_ + k, including rows
    // whose cell is missing. Start 7 with four elements ends at 10.
    return active_.empty() ? -1 : activeStart_ + static_cast<int>(active_.size()) - 1;
}

// Also gives nullptr for a row inside the range whose cell could not be made or was destroyed.
RecyclingCellView* RecyclingScroller::GetCellViewAtDataIndex(int dataIndex) const {
    if (active_.empty() || dataIndex < activeStart_ || dataIndex > EndDataIndex()) {
        return nullptr;
    }
    return active_[static_cast<std::size_t>(dataIndex - activeStart_)].get();
}

std::vector<RecyclingCellView*> RecyclingScroller::ActiveCellViews() const {
    std::vector<RecyclingCellView*> cells;
    cells.reserve(active_.size());
    for (const Ref<RecyclingCellView>& cell : active_) {
        // Rows without a live cell are skipped, so a position in the result does not translate to
        // a data index.
        if (RecyclingCellView* view = cell.get()) {
            cells.push_back(view);
        }
    }
    return cells;
}

int RecyclingScroller::CellViewCount() const {
    const auto alive = [](const Ref<RecyclingCellView>& cell) { return static_cast<bool>(cell); };
    return static_cast<int>(std::count_if(active_.begin(), active_.end(), alive) +
                            std::count_if(recycled_.begin(), recycled_.end(), alive));
}

void RecyclingScroller::UpdateIfMoved() {
    // Exact comparison is intended: both sides come from the same computation, so an idle list
    // compares equal and costs no rebuild.
    if (ScrollPosition() != seenPosition_ || ScrollRectSize() != seenViewSize_) {
        UpdateVisibleCells();
    }
}

void RecyclingScroller::UpdateVisibleCells() {
    // A listener that scrolls during an update lands here. The content has already moved; the flag
    // makes the loop below run again with the new position instead of nesting.
    if (updating_) {
        updateAgain_ = true;
        return;
    }
    updating_ = true;
    for (int pass = 0; pass < MAX_UPDATE_PASSES; ++pass) {
        // Reset before the pass, so that a request made during it is seen afterwards. If the last
        // pass is interrupted too, seenPosition_ differs from the moved position and the next
        // frame continues.
        updateAgain_ = false;
        UpdateVisibleCellsOnce();
        if (!updateAgain_) {
            break;
        }
    }
    updating_ = false;
}

void RecyclingScroller::UpdateVisibleCellsOnce() {
    // Stored before any callback runs, so a move made by a callback shows up as a difference in
    // UpdateIfMoved.
    seenPosition_ = ScrollPosition();
    seenViewSize_ = ScrollRectSize();
    const int count = NumberOfCells();
    if (count == 0 || Delegate() == nullptr || !content_) {
        RecycleAll();
        return;
    }
    const double from = static_cast<double>(seenPosition_) - std::max(lookAheadBefore, 0.0F);
    const double to =
        static_cast<double>(seenPosition_) + seenViewSize_ + std::max(lookAheadAfter, 0.0F);
    // Row ends and starts both grow with the index, so both edges of the range are binary searches.
    const int first = PartitionPoint(count, [this, from](int i) {
        // A row that ends exactly at `from` is out, as is one that starts exactly at `to`. With
        // starts 10, 35, 70, sizes 20, 30, 40 and a range of 30 to 70, row 0 ends at 30 and row 2
        // starts at 70, so first and last are both 1.
        const auto index = static_cast<std::size_t>(i);
        return starts_[index] + sizes_[index] <= from;
    });
    // The search counts the rows starting before `to`; minus one makes that the last index, or -1
    // if there are none.
    const int last =
        PartitionPoint(count,
                       [this, to](int i) { return starts_[static_cast<std::size_t>(i)] < to; }) -
        1;
    // Happens when the range covers no row, for instance just padding or a gap: with the rows
    // above and a range of 30 to 35, first is 1 and last is 0.
    if (first > last) {
        RecycleAll();
        return;
    }
    // Rows that left the range give their cells back before new rows ask for cells.
    while (!active_.empty() && activeStart_ < first) {
        Recycle(active_.front());
        active_.pop_front();
        ++activeStart_;
    }
    while (!active_.empty() && EndDataIndex() > last) {
        Recycle(active_.back());
        active_.pop_back();
    }
    // What remains lies within first..last. After a long jump nothing does: active rows 0 to 9 and
    // a new range of 50 to 59 empty the run, which then restarts at 50.
    if (active_.empty()) {
        activeStart_ = first;
        active_.push_back(MakeCell(first));
    }
    while (activeStart_ > first) {
        // Pushed before activeStart_ goes down, so while MakeCell calls out, the run and its start
        // still match.
        active_.push_front(MakeCell(activeStart_ - 1));
        --activeStart_;
    }
    while (EndDataIndex() < last) {
        active_.push_back(MakeCell(EndDataIndex() + 1));
    }
}

Ref<RecyclingCellView> RecyclingScroller::MakeCell(int dataIndex) {
    RecyclingCellView* cell = AskDelegateForCell(dataIndex);
    if (cell == nullptr) {
        // The caller stores this empty reference as well, which keeps the index arithmetic of
        // active_ right and its loops moving. The delegate is not asked again until the row leaves
        // the range and returns, or the list reloads.
        return {};
    }
    // A delegate may hand out a recycled cell it found by itself: it is no longer waiting.
    std::erase_if(recycled_,
                  [cell](const Ref<RecyclingCellView>& waiting) { return waiting == cell; });
    if (!cell->gameObject().activeSelf()) {
        cell->gameObject().SetActive(true);
    }
    // A pooled cell may still sit under an earlier content object that Prepare has since replaced.
    if (content_ && cell->transform().parent() != &content_->transform()) {
        cell->transform().SetParent(&content_->transform(), false);
    }
    cell->dataIndex = dataIndex;
    cell->cellIndex = dataIndex;
    cell->active = true;
    Place(*cell, dataIndex);
    // Taken before the event, because a listener may destroy the cell; the reference is then empty
    // where a raw pointer would dangle. The cell is not in active_ yet while listeners run.
    Ref<RecyclingCellView> placed = cell;
    cellViewVisibilityChanged.Raise(*cell);
    return placed;
}

void RecyclingScroller::Place(RecyclingCellView& cell, int dataIndex) const {
    RectTransform* rect = cell.rectTransform();
    if (rect == nullptr) {
        Log::Error("RecyclingScroller | Place | the cell view \"" + cell.gameObject().name +
                   "\" has no RectTransform");
        return;
    }
    // `start` already holds the leading padding, so just the padding across the scroll axis is
    // applied below. For a vertical list with left 20 and right 10, the cell is 30 narrower than
    // the content and its centre shifts by (20 - 10) / 2 = 5, leaving 20 on the left and 10 on the
    // right.
    const auto index = static_cast<std::size_t>(dataIndex);
    const auto start = static_cast<float>(starts_[index]);
    const float size = sizes_[index];
    const RectOffset& inset = layoutPadding_;
    if (layoutDirection_ == ScrollDirection::Vertical) {
        rect->SetAnchors({0.0F, 1.0F}, {1.0F, 1.0F});
        rect->SetPivot({0.5F, 1.0F});
        rect->SetSizeDelta({-(inset.left + inset.right), size});
        // Negative because y points up while rows run down from the content's top edge.
        rect->SetAnchoredPosition({(inset.left - inset.right) * 0.5F, -start});
    } else {
        rect->SetAnchors({0.0F, 0.0F}, {0.0F, 1.0F});
        rect->SetPivot({0.0F, 0.5F});
        rect->SetSizeDelta({size, -(inset.top + inset.bottom)});
        rect->SetAnchoredPosition({start, (inset.bottom - inset.top) * 0.5F});
    }
}

// The reference is tested again after each event, since a listener may destroy the cell. An empty
// one, from a row without a cell, is ignored.
void RecyclingScroller::Recycle(const Ref<RecyclingCellView>& cell) {
    if (!cell) {
        return;
    }
    // Raised while the cell is still active and knows its row, so listeners can save its state.
    cellViewWillRecycle.Raise(*cell);
    if (!cell) {
        return;
    }
    cell->active = false;
    cell->gameObject().SetActive(false);
    cellViewVisibilityChanged.Raise(*cell);
    if (!cell) {
        return;
    }
    // Reset after the second event, so its listeners can still tell which row went away.
    cell->dataIndex = -1;
    cell->cellIndex = -1;
    // Added at the back, where GetCellView starts its search.
    recycled_.push_back(cell);
}

void RecyclingScroller::RecycleAll() {
    while (!active_.empty()) {
        // Copied and removed first, so listeners see a run that no longer contains the cell being
        // recycled.
        const Ref<RecyclingCellView> cell = active_.front();
        active_.pop_front();
        Recycle(cell);
    }
    activeStart_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Frame hook and input
// ---------------------------------------------------------------------------------------------

void RecyclingScroller::Awake() {
    scrollRect_ = GetComponent<ScrollRect>();
    // After every LateUpdate (the ScrollRect's inertia included) and before the canvases draw.
    layoutHook_ = Runtime::AddFrameHook(FramePhase::Layout, [this] { FrameLayout(); });
}

void RecyclingScroller::FrameLayout() {
    // A reload requested while disabled stays pending and runs in the first Layout phase after
    // enabling.
    if (!isActiveAndEnabled()) {
        return;
    }
    if (reloadPending_) {
        // A reload ends by updating the cells itself, so the check for movement is not needed in
        // that frame.
        ReloadData();
        return;
    }
    UpdateIfMoved();
}

void RecyclingScroller::OnBeginDrag(PointerEventData&) {
    // The user's drag takes over from a tweened jump, which would otherwise keep setting the
    // position against it.
    tween_.Kill();
}

void RecyclingScroller::OnScroll(PointerEventData&) {
    tween_.Kill();
}

}  // namespace velmora::ui
