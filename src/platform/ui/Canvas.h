// Canvas: a screen-space overlay on which the interface objects below it are drawn, in
// hierarchy order, above the 3D scene; canvases are drawn in sortingOrder (higher on top).
// Disabling the canvas component hides its tree and removes it from raycasts. A canvas under
// another canvas draws with its parent's tree unless it overrides the sorting.
//
// CanvasScaler: on the object of a root canvas, sets its scale factor from the screen size. With
// ScaleWithScreenSize and Expand (the default) the scale is min(w / refW, h / refH): the canvas
// follows the width on a screen narrower than the reference (4:3) and the height on a wider one
// (20:9), so it is never smaller than the 1920x1080 design in either direction and a layout made
// for it fits every aspect. MatchWidthOrHeight blends instead:
// exp(lerp(log(w / refW), log(h / refH), match)).
#pragma once

#include <cstdint>  // std::uint64_t

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/UiTypes.h"

namespace velmora::ui {

class CanvasScaler;
class RectTransform;

class Canvas final : public Component {
public:
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Only for a nested canvas: draw it as a sorting root of its own, above or below the rest.
    bool overrideSorting = false;

    bool isRootCanvas() const;
    // This canvas when it is a root, else the outermost canvas above it.
    Canvas* rootCanvas() const;
    // Screen pixels per canvas unit, from the root canvas.
    float scaleFactor() const;
    // The size of the root canvas in canvas units (the screen divided by the scale factor).
    Vector2 canvasSize() const;
    // The screen size in pixels the canvas draws on (the host's; 1920x1080 when none is known).
    static Vector2 ScreenSize();

    Vector2 CanvasToScreen(Vector2 canvasPoint) const;
    Vector2 ScreenToCanvas(Vector2 screenPoint) const;

    RectTransform& rectTransform() const;

    // Grows whenever the scale factor or the screen size changes.
    std::uint64_t screenVersion() const;
    // Creation order, the tie-break between canvases of equal sortingOrder.
    std::uint64_t creationIndex() const { return creationIndex_; }

    void Awake() override;
    ~Canvas() override;

private:
    void RefreshScale() const;

    int sortingOrder_ = 0;
    std::uint64_t creationIndex_ = 0;
    friend class CanvasScaler;

    Ref<RectTransform> rect_;
    Ref<CanvasScaler> scaler_;
    mutable float scaleFactor_ = 1.0F;
    mutable Vector2 screen_;
    mutable std::uint64_t screenVersion_ = 0;
};

class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { Expand, MatchWidthOrHeight };

    static constexpr Vector2 REFERENCE_RESOLUTION{1920.0F, 1080.0F};

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution = REFERENCE_RESOLUTION;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    // With MatchWidthOrHeight: 0 follows the width, 1 the height.
    float matchWidthOrHeight = 0.5F;
    // Used with ConstantPixelSize.
    float scaleFactor = 1.0F;

    float ScaleFor(Vector2 screen) const;
    static float ScaleWithScreenSize(Vector2 screen, Vector2 reference, float match);
    // The larger of the two matches: the one that keeps the whole reference on the screen.
    static float ExpandToFit(Vector2 screen, Vector2 reference);

    void Awake() override;
};

}  // namespace velmora::ui
