// RectTransform: the rectangle of an interface object, next to the object's Transform. Its
// place comes from anchors (fractions of the parent rect), a pivot, an anchored position and a
// size delta; its local rotation and scale come from the Transform. The parent rect is the
// nearest RectTransform among the object's ancestors; a root canvas's rect is the whole screen.
//
// Canvas units have y up with the origin at the canvas's bottom-left corner; screen pixels have y
// down with the origin at the top left. The rect and the corners are computed on demand and
// cached until a value of this rect, of the Transform's rotation or scale, or of a parent changes.
#pragma once

#include <array>
#include <cstdint>  // std::uint64_t

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/detail/Affine2.h"

namespace velmora::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask2D;

class RectTransform final : public Component {
public:
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 value);
    void SetAnchoredPosition(Vector2 value);
    void SetSizeDelta(Vector2 value);
    // The corners' offsets from their anchors (bottom-left and top-right).
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Anchors at the parent's corners and no offsets: the rect covers its parent.
    void Stretch();

    // The rectangle in its own space, relative to the pivot.
    Rect rect() const;
    // Canvas units: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetWorldCorners() const;
    // Screen pixels, same corner order.
    std::array<Vector2, 4> GetScreenCorners() const;
    // Axis-aligned bounds of the corners, in canvas units.
    Rect worldRect() const;
    // Axis-aligned bounds of the corners in screen pixels: x, y is the top-left corner, y down.
    Rect screenRect() const;

    // Keeps the anchors and the pivot; changes the size delta so that the rect gets `size`.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge and places the rect `inset` from it with `size` along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    RectTransform* parentRect() const;
    // The nearest canvas on this object or above it; nullptr when there is none.
    Canvas* canvas() const;
    // The outermost canvas above, whose scale and screen the rect is drawn with.
    Canvas* rootCanvas() const;

    // Maps between this rect's local space and canvas units or screen pixels.
    Vector2 LocalToCanvas(Vector2 local) const;
    Vector2 CanvasToLocal(Vector2 canvasPoint) const;
    Vector2 LocalToScreen(Vector2 local) const;
    // False when the rect has collapsed (zero scale) or has no canvas.
    bool ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // Grows whenever the rect or its place on the canvas changes: what caches compare.
    std::uint64_t version() const;

    // The components of this object that the interface tree walks, when present.
    Graphic* graphic() const { return graphic_; }
    CanvasGroup* canvasGroup() const { return group_; }
    RectMask2D* mask() const { return mask_; }
    Canvas* canvasComponent() const { return canvas_; }

    // Local to canvas units.
    const detail::Affine2& localToCanvas() const;

private:
    friend class Canvas;
    friend class CanvasGroup;
    friend class Graphic;
    friend class RectMask2D;

    void MarkDirty();
    void Refresh() const;
    Canvas* DrivingCanvas() const;

    Vector2 anchorMin_{0.5F, 0.5F};
    Vector2 anchorMax_{0.5F, 0.5F};
    Vector2 pivot_{0.5F, 0.5F};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0F, 100.0F};

    Graphic* graphic_ = nullptr;
    CanvasGroup* group_ = nullptr;
    RectMask2D* mask_ = nullptr;
    Canvas* canvas_ = nullptr;

    // The cache, refreshed by Refresh().
    mutable bool dirty_ = true;
    mutable Rect rect_;
    mutable detail::Affine2 world_;
    mutable std::uint64_t version_ = 1;
    mutable const Transform* seenParentTransform_ = nullptr;
    mutable Ref<RectTransform> seenParentRect_;
    mutable std::uint64_t seenParentVersion_ = 0;
    // The nearest and the outermost canvas at or above, found again whenever the chain changes.
    mutable Ref<Canvas> nearestCanvas_;
    mutable Ref<Canvas> rootCanvas_;
    mutable Quaternion seenRotation_;
    mutable Vector3 seenScale_{1.0F, 1.0F, 1.0F};
};

}  // namespace velmora::ui
