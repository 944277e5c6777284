// Layout groups: place and size the active children of their rect (those not ignoring layout),
// in a row (HorizontalLayoutGroup), a column (VerticalLayoutGroup) or a grid of cells
// (GridLayoutGroup), inside a padding, with spacing and an alignment for leftover room. Each
// group is also a layout element whose sizes sum its children's, so groups nest. The settings are
// plain fields: a group notices a change of them, of its rect's size or of its children's set
// in the next Layout phase and rebuilds.
#pragma once

#include <array>
#include <cstdint>  // std::uint64_t
#include <optional>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiTypes.h"

namespace velmora::ui {

class RectTransform;

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

    // Collects the children the group lays out; subclasses then add their horizontal sizes.
    void CalculateLayoutInputHorizontal() override;

    RectTransform& rectTransform() const;
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

    void OnEnable() override;
    void OnDisable() override;

    // --- For the layout phase ---
    // A hash of everything the group's result depends on besides its children's own layout.
    std::uint64_t InputSignature() const;
    std::uint64_t seenSignature = 0;

protected:
    // The settings of the subclass, for the signature.
    virtual std::uint64_t SettingsHash() const = 0;

    float GetStartOffset(Axis axis, float requiredSpaceWithoutPadding) const;
    void SetChildAlongAxis(RectTransform& child, Axis axis, float position,
                           std::optional<float> size) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                               Axis axis);
    float totalMin(Axis axis) const { return totalMin_[static_cast<int>(axis)]; }
    float totalPreferred(Axis axis) const { return totalPreferred_[static_cast<int>(axis)]; }
    float totalFlexible(Axis axis) const { return totalFlexible_[static_cast<int>(axis)]; }

    std::vector<RectTransform*> rectChildren_;

private:
    std::array<float, 2> totalMin_{};
    std::array<float, 2> totalPreferred_{};
    std::array<float, 2> totalFlexible_{};
    mutable Ref<RectTransform> rect_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0F;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    // The children placed from the last to the first (a row of a right-to-left language).
    bool reverseArrangement = false;

protected:
    std::uint64_t SettingsHash() const override;
    void CalcAlongAxis(Axis axis, bool isVertical);
    void SetChildrenAlongAxis(Axis axis, bool isVertical);

private:
    void GetChildSizes(const RectTransform& child, Axis axis, bool controlSize, bool forceExpand,
                       float& min, float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Corner startCorner = Corner::UpperLeft;
    // Horizontal fills rows first, Vertical fills columns first.
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100.0F, 100.0F};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    std::uint64_t SettingsHash() const override;

private:
    void SetCellsAlongAxis(Axis axis);
};

}  // namespace velmora::ui
