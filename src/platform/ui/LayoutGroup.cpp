// Layout groups: child collection, the row/column sizing of horizontal and vertical groups
// (min, preferred and flexible shares), the cell grid, and the change signature.
#include "platform/ui/LayoutGroup.h"

#include <algorithm>  // std::max, std::clamp
#include <bit>        // std::bit_cast
#include <cmath>      // std::ceil, std::floor, std::sqrt
#include <limits>

#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/UiWorld.h"

namespace velmora::ui {

namespace {

// Measures and places the children of rows, columns and grids. CalculateLayoutInputHorizontal has
// to run first, because it collects the children into rectChildren_ and the other passes reuse
// that list. Each measuring pass stores min, preferred and flexible totals for its axis, and row
// and column placement reads those totals back to divide the room. Horizontal placement comes
// before vertical measuring, since a flexible grid derives its rows from the width it ended up
// with. InputSignature stands apart from these passes and hashes the settings and the live
// hierarchy, so a change shows before anything is measured again.
void Mix(std::uint64_t& hash, std::uint64_t value) {
    // The shifts of the running hash make the result depend on order, so swapping a left padding
    // of 5 with a right padding of 10 gives another hash.
    hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
}

void Mix(std::uint64_t& hash, float value) {
    Mix(hash, static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value)));
}

void Mix(std::uint64_t& hash, Vector2 value) {
    Mix(hash, value.x);
    Mix(hash, value.y);
}

float PaddingOf(const RectOffset& padding, Axis axis) {
    return axis == Axis::Horizontal ? padding.horizontal() : padding.vertical();
}

}  // namespace

// --- LayoutGroup ---------------------------------------------------------------------------

RectTransform& LayoutGroup::rectTransform() const {
    // The lookup is repeated only while the cached reference is empty. A missing RectTransform is
    // added on the spot, so even this const call can change the game object.
    if (!rect_) {
        RectTransform* rect = GetComponent<RectTransform>();
        rect_ = rect != nullptr ? rect : &gameObject().AddComponent<RectTransform>();
    }
    return *rect_;
}

void LayoutGroup::OnEnable() {
    // With no UI world there is nothing to register with, but the rebuild is still requested.
    if (detail::UiWorld* world = detail::UiWorld::Get()) {
        world->RegisterLayoutGroup(*this);
    }
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnDisable() {
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Starts the list afresh in sibling order, which becomes the placement order. The entries are raw
// pointers that later passes use without checking again, so they hold only while the children live
// and this pass has run since the last change.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    const Transform& own = transform();
    for (int i = 0; i < own.childCount(); ++i) {
        GameObject& child = own.GetChild(i)->gameObject();
        if (!child.activeInHierarchy()) {
            continue;
        }
        RectTransform* rect = child.GetComponent<RectTransform>();
        if (rect != nullptr && !LayoutUtility::IgnoresLayout(*rect)) {
            rectChildren_.push_back(rect);
        }
    }
}

// Walks the hierarchy instead of rectChildren_, which still shows the state of the last measuring
// pass and would hide children added, removed or reordered since.
std::uint64_t LayoutGroup::InputSignature() const {
    std::uint64_t hash = SettingsHash();
    Mix(hash, padding.left);
    Mix(hash, padding.right);
    Mix(hash, padding.top);
    Mix(hash, padding.bottom);
    Mix(hash, static_cast<std::uint64_t>(childAlignment));
    Mix(hash, rectTransform().rect().size());
    const Transform& own = transform();
    for (int i = 0; i < own.childCount(); ++i) {
        const GameObject& child = own.GetChild(i)->gameObject();
        if (!child.activeInHierarchy()) {
            continue;
        }
        if (const RectTransform* rect = child.GetComponent<RectTransform>()) {
            // The id makes replacing a child or changing the sibling order alter the hash, even
            // when the sizes are equal.
            Mix(hash, rect->GetInstanceID());
            // Placement writes sizeDelta too, so a signature taken before a layout pass can differ
            // from one taken after it.
            Mix(hash, rect->sizeDelta());
            Mix(hash, static_cast<std::uint64_t>(LayoutUtility::IgnoresLayout(*rect)));
        }
    }
    return hash;
}

float LayoutGroup::GetStartOffset(Axis axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + PaddingOf(padding, axis);
    const float available = AxisValue(rectTransform().rect().size(), axis);
    const float surplus = available - required;
    const float start = axis == Axis::Horizontal ? padding.left : padding.top;
    return start + surplus * AlignmentOnAxis(childAlignment, axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, Axis axis, float position,
                                    std::optional<float> size) const {
    const float value = size.value_or(AxisValue(child.rect().size(), axis));
    child.SetInsetAndSizeFromParentEdge(
        axis == Axis::Horizontal ? RectTransform::Edge::Left : RectTransform::Edge::Top, position,
        value);
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, Axis axis) {
    // The width getters read index 0 and the height getters index 1, so the numeric values of Axis
    // have to match.
    const auto index = static_cast<std::size_t>(axis);
    totalMin_[index] = min;
    totalPreferred_[index] = preferred;
    totalFlexible_[index] = flexible;
}

// --- Horizontal and vertical ---------------------------------------------------------------

std::uint64_t HorizontalOrVerticalLayoutGroup::SettingsHash() const {
    std::uint64_t hash = 0;
    Mix(hash, spacing);
    Mix(hash, static_cast<std::uint64_t>(childForceExpandWidth) |
                  static_cast<std::uint64_t>(childForceExpandHeight) << 1 |
                  static_cast<std::uint64_t>(childControlWidth) << 2 |
                  static_cast<std::uint64_t>(childControlHeight) << 3 |
                  static_cast<std::uint64_t>(reverseArrangement) << 4);
    return hash;
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, Axis axis,
                                                    bool controlSize, bool forceExpand, float& min,
                                                    float& preferred, float& flexible) const {
    // A child whose size is not controlled reports its sizeDelta as both min and preferred, so its
    // slot cannot shrink below its own size.
    if (!controlSize) {
        min = AxisValue(child.sizeDelta(), axis);
        preferred = min;
        flexible = 0.0F;
    } else {
        LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
    }
    // Raises the share to at least 1 but keeps a larger one. This also applies to uncontrolled
    // children: their slot grows while they keep their size and are aligned inside it.
    if (forceExpand) {
        flexible = std::max(flexible, 1.0F);
    }
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(Axis axis, bool isVertical) {
    const float combinedPadding = PaddingOf(padding, axis);
    const bool controlSize = axis == Axis::Horizontal ? childControlWidth : childControlHeight;
    const bool forceExpand =
        axis == Axis::Horizontal ? childForceExpandWidth : childForceExpandHeight;
    float totalMinValue = combinedPadding;
    float totalPreferredValue = combinedPadding;
    float totalFlexibleValue = 0.0F;
    // Across the main axis the group is as big as its biggest child; along it, the sum.
    const bool alongOtherAxis = isVertical ^ (axis == Axis::Vertical);
    for (const RectTransform* child : rectChildren_) {
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMinValue = std::max(min + combinedPadding, totalMinValue);
            totalPreferredValue = std::max(preferred + combinedPadding, totalPreferredValue);
            totalFlexibleValue = std::max(flexible, totalFlexibleValue);
        } else {
            totalMinValue += min + spacing;
            totalPreferredValue += preferred + spacing;
            totalFlexibleValue += flexible;
        }
    }
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMinValue -= spacing;
        totalPreferredValue -= spacing;
    }
    totalPreferredValue = std::max(totalMinValue, totalPreferredValue);
    SetLayoutInputForAxis(totalMinValue, totalPreferredValue, totalFlexibleValue, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(Axis axis, bool isVertical) {
    const float size = AxisValue(rectTransform().rect().size(), axis);
    const bool controlSize = axis == Axis::Horizontal ? childControlWidth : childControlHeight;
    const bool forceExpand =
        axis == Axis::Horizontal ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = AlignmentOnAxis(childAlignment, axis);
    const bool alongOtherAxis = isVertical ^ (axis == Axis::Vertical);
    if (alongOtherAxis) {
        const float innerSize = size - PaddingOf(padding, axis);
        for (RectTransform* child : rectChildren_) {
            float min = 0, preferred = 0, flexible = 0;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float required = std::clamp(
                innerSize, min, flexible > 0.0F ? std::max(size, min) : std::max(preferred, min));
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                const float offsetInCell =
                    (required - AxisValue(child->sizeDelta(), axis)) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell, std::nullopt);
            }
        }
        return;
    }
    float position = axis == Axis::Horizontal ? padding.left : padding.top;
    float flexibleMultiplier = 0.0F;
    const float surplus = size - totalPreferred(axis);
    if (surplus > 0.0F) {
        if (totalFlexible(axis) == 0.0F) {
            position = GetStartOffset(axis, totalPreferred(axis) - PaddingOf(padding, axis));
        } else {
            flexibleMultiplier = surplus / totalFlexible(axis);
        }
    }
    float minMaxLerp = 0.0F;
    if (totalMin(axis) != totalPreferred(axis)) {
        minMaxLerp =
            Mathf::Clamp01((size - totalMin(axis)) / (totalPreferred(axis) - totalMin(axis)));
    }
    const std::size_t count = rectChildren_.size();
    for (std::size_t index = 0; index < count; ++index) {
        RectTransform* child = rectChildren_[reverseArrangement ? count - 1 - index : index];
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float childSize =
            Mathf::Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            const float offsetInCell =
                (childSize - AxisValue(child->sizeDelta(), axis)) * alignment;
            SetChildAlongAxis(*child, axis, position + offsetInCell, std::nullopt);
        }
        position += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(Axis::Horizontal, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(Axis::Vertical, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(Axis::Horizontal, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(Axis::Vertical, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(Axis::Horizontal, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(Axis::Vertical, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(Axis::Horizontal, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(Axis::Vertical, true);
}

// --- Grid ----------------------------------------------------------------------------------

std::uint64_t GridLayoutGroup::SettingsHash() const {
    std::uint64_t hash = 1;
    Mix(hash, static_cast<std::uint64_t>(startCorner));
    Mix(hash, static_cast<std::uint64_t>(startAxis));
    Mix(hash, cellSize);
    Mix(hash, spacing);
    Mix(hash, static_cast<std::uint64_t>(constraint));
    Mix(hash, static_cast<std::uint64_t>(constraintCount));
    return hash;
}

namespace {

// Division rounded up: 7 cells at 3 per line need (7 + 2) / 3 = 3 lines. A count of zero needs
// none.
int CeilCount(int count, int per) {
    return per <= 0 ? 0 : (count + per - 1) / per;
}

}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren_.size());
    const int fixedCount = std::max(constraintCount, 1);
    int minColumns = 1;
    int preferredColumns = 1;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = fixedCount;
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = std::max(CeilCount(count, fixedCount), 1);
    } else {
        preferredColumns =
            std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))));
    }
    const auto width = [this](int columns) {
        return padding.horizontal() + (cellSize.x + spacing.x) * static_cast<float>(columns) -
               spacing.x;
    };
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1.0F, Axis::Horizontal);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren_.size());
    const int fixedCount = std::max(constraintCount, 1);
    int minRows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = CeilCount(count, fixedCount);
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = fixedCount;
    } else {
        const float width = rectTransform().rect().width;
        const int columns = std::max(
            1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001F) /
                                           (cellSize.x + spacing.x))));
        minRows = CeilCount(count, columns);
    }
    const float height =
        padding.vertical() + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(height, height, -1.0F, Axis::Vertical);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    SetCellsAlongAxis(Axis::Horizontal);
}

void GridLayoutGroup::SetLayoutVertical() {
    SetCellsAlongAxis(Axis::Vertical);
}

void GridLayoutGroup::SetCellsAlongAxis(Axis axis) {
    // The horizontal pass only sizes the cells; the vertical pass places them, once the width is
    // known.
    if (axis == Axis::Horizontal) {
        for (RectTransform* child : rectChildren_) {
            child->SetAnchors({0.0F, 1.0F}, {0.0F, 1.0F});
            child->SetSizeDelta(cellSize);
        }
        return;
    }
    const int count = static_cast<int>(rectChildren_.size());
    if (count == 0) {
        return;
    }
    const Vector2 size = rectTransform().rect().size();
    const auto fit = [](float available, float cell, float gap) {
        return cell + gap <= 0.0F ? std::numeric_limits<int>::max()
                                  : std::max(1, static_cast<int>(std::floor(
                                                    (available + gap + 0.001F) / (cell + gap))));
    };
    int cellCountX = 1;
    int cellCountY = 1;
    const int fixedCount = std::max(constraintCount, 1);
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = fixedCount;
        cellCountY = std::max(1, CeilCount(count, cellCountX));
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = fixedCount;
        cellCountX = std::max(1, CeilCount(count, cellCountY));
    } else {
        cellCountX = fit(size.x - padding.horizontal(), cellSize.x, spacing.x);
        cellCountY = fit(size.y - padding.vertical(), cellSize.y, spacing.y);
    }
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis = 0;
    int actualX = 0;
    int actualY = 0;
    if (startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, CeilCount(count, cellsPerMainAxis));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, CeilCount(count, cellsPerMainAxis));
    }
    const Vector2 required{
        static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
        static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y};
    const Vector2 start{GetStartOffset(Axis::Horizontal, required.x),
                        GetStartOffset(Axis::Vertical, required.y)};
    for (int i = 0; i < count; ++i) {
        int x = 0;
        int y = 0;
        if (startAxis == Axis::Horizontal) {
            x = i % cellsPerMainAxis;
            y = i / cellsPerMainAxis;
        } else {
            x = i / cellsPerMainAxis;
            y = i % cellsPerMainAxis;
        }
        if (cornerX == 1) {
            x = actualX - 1 - x;
        }
        if (cornerY == 1) {
            y = actualY - 1 - y;
        }
        RectTransform& child = *rectChildren_[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, Axis::Horizontal,
                          start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(child, Axis::Vertical,
                          start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

}  // namespace velmora::ui
