// RectTransform: anchor and pivot arithmetic, the cached rect and canvas map, and conversions
// between local space, canvas units and screen pixels.
#include "platform/ui/RectTransform.h"

#include <algorithm>  // std::min, std::max

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"

namespace velmora::ui {

// Turns anchors, pivot, position and size difference into a local rectangle and a map to canvas
// units, computed only when someone reads them. Setters store a value and raise a flag, and the
// next read goes through Refresh, which rebuilds the cached values if anything they depend on has
// changed. Each rebuild raises version_, and a child compares that number with the one it last
// saw, so changes reach descendants when they are read instead of being pushed down. A root canvas
// takes its rectangle from the canvas size, while other rects are resolved against their nearest
// ancestor rect.
void RectTransform::SetAnchorMin(Vector2 value) {
    if (anchorMin_ != value) {
        anchorMin_ = value;
        MarkDirty();
    }
}

void RectTransform::SetAnchorMax(Vector2 value) {
    if (anchorMax_ != value) {
        anchorMax_ = value;
        MarkDirty();
    }
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void RectTransform::SetPivot(Vector2 value) {
    if (pivot_ != value) {
        pivot_ = value;
        MarkDirty();
    }
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    // Writing an equal value leaves the cache valid; otherwise each repeated write would raise the
    // version and make every descendant recompute on its next read.
    if (anchoredPosition_ != value) {
        anchoredPosition_ = value;
        MarkDirty();
    }
}

void RectTransform::SetSizeDelta(Vector2 value) {
    if (sizeDelta_ != value) {
        sizeDelta_ = value;
        MarkDirty();
    }
}

// The lower left corner measured from the lower anchor. The parent's size cancels out, so no
// refresh is needed.
Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::One - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 change = value - offsetMin();
    SetSizeDelta(sizeDelta_ - change);
    SetAnchoredPosition(anchoredPosition_ + Vector2::Scale(change, Vector2::One - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 change = value - offsetMax();
    SetSizeDelta(sizeDelta_ + change);
    // The pivot share of the growth goes into the position, which keeps the lower left corner
    // fixed.
    SetAnchoredPosition(anchoredPosition_ + Vector2::Scale(change, pivot_));
}

// The corners land exactly on the parent's corners whatever the pivot is, so the pivot is left
// alone.
void RectTransform::Stretch() {
    SetAnchors(Vector2::Zero, Vector2::One);
    SetSizeDelta(Vector2::Zero);
    SetAnchoredPosition(Vector2::Zero);
}

// Children are not told; they notice through version() when they are next read.
void RectTransform::MarkDirty() {
    dirty_ = true;
}

Rect RectTransform::rect() const {
    Refresh();
    return rect_;
}

// The reference points at the cached map, so a later refresh changes what a caller holding it
// sees.
const detail::Affine2& RectTransform::localToCanvas() const {
    Refresh();
    return world_;
}

// Refreshing first counts pending changes. As a child asks this during its own Refresh, one read
// brings the whole chain of ancestor rects up to date.
std::uint64_t RectTransform::version() const {
    Refresh();
    return version_;
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    Refresh();
    // The order is lower left, upper left, upper right, lower right in local terms; rotation can
    // put them elsewhere on the canvas.
    return {world_.Apply({rect_.xMin(), rect_.yMin()}), world_.Apply({rect_.xMin(), rect_.yMax()}),
            world_.Apply({rect_.xMax(), rect_.yMax()}), world_.Apply({rect_.xMax(), rect_.yMin()})};
}

std::array<Vector2, 4> RectTransform::GetScreenCorners() const {
    std::array<Vector2, 4> corners = GetWorldCorners();
    const Canvas* root = rootCanvas();
    for (Vector2& corner : corners) {
        // Without a root canvas the units are kept and only the vertical direction is flipped.
        corner = root != nullptr ? root->CanvasToScreen(corner) : Vector2{corner.x, -corner.y};
    }
    return corners;
}

namespace {

// Takes the extremes of all four corners because rotation or a flipped vertical axis can make any
// of them the lowest or leftmost. A square of 100 turned by 45 degrees gives bounds about 141
// wide.
Rect Bounds(const std::array<Vector2, 4>& corners) {
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const Vector2& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        bottom = std::min(bottom, corner.y);
        top = std::max(top, corner.y);
    }
    return Rect::MinMax(left, bottom, right, top);
}

}  // namespace

Rect RectTransform::worldRect() const {
    return Bounds(GetWorldCorners());
}

Rect RectTransform::screenRect() const {
    return Bounds(GetScreenCorners());
}

// Anchors that are apart already contribute part of the size. In a parent of 400 with anchors at
// 0.25 and 0.75 they give 200, so a requested 300 stores a sizeDelta of 100. With no parent rect
// the size is stored as it is.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const RectTransform* parent = parentRect();
    const float parentSize = parent != nullptr ? AxisValue(parent->rect().size(), axis) : 0.0F;
    Vector2 delta = sizeDelta_;
    SetAxisValue(delta, axis,
                 size - parentSize * (AxisValue(anchorMax_, axis) - AxisValue(anchorMin_, axis)));
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const Axis axis = edge == Edge::Top || edge == Edge::Bottom ? Axis::Vertical : Axis::Horizontal;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0F : 0.0F;
    Vector2 min = anchorMin_, max = anchorMax_, delta = sizeDelta_, position = anchoredPosition_;
    SetAxisValue(min, axis, anchor);
    SetAxisValue(max, axis, anchor);
    SetAxisValue(delta, axis, size);
    const float pivot = AxisValue(pivot_, axis);
    // The position refers to the pivot, so the part of the size between edge and pivot is added to
    // the inset, negated for the top and right edges. From the top, an inset of 10 and a size of
    // 40 with pivot 0.5 give -10 - 20 = -30. The other axis keeps its values.
    SetAxisValue(position, axis, end ? -inset - size * (1.0F - pivot) : inset + size * pivot);
    SetAnchors(min, max);
    SetSizeDelta(delta);
    SetAnchoredPosition(position);
}

RectTransform* RectTransform::parentRect() const {
    const Transform* parentTransform = transform().parent();
    // The remembered rect is reused while the direct parent is the same and the reference is still
    // alive; otherwise the search climbs past ancestors that have no RectTransform.
    if (parentTransform == seenParentTransform_ && seenParentRect_) {
        return seenParentRect_.get();
    }
    for (const Transform* at = parentTransform; at != nullptr; at = at->parent()) {
        if (RectTransform* rect = at->gameObject().GetComponent<RectTransform>()) {
            return rect;
        }
    }
    return nullptr;
}

Canvas* RectTransform::canvas() const {
    Refresh();
    return nearestCanvas_.get();
}

Canvas* RectTransform::rootCanvas() const {
    Refresh();
    return rootCanvas_.get();
}

// Only a root canvas drives its rect; one nested under another canvas is laid out by its anchors
// like any other element.
Canvas* RectTransform::DrivingCanvas() const {
    return canvas_ != nullptr && canvas_->isRootCanvas() ? canvas_ : nullptr;
}

Vector2 RectTransform::LocalToCanvas(Vector2 local) const {
    return localToCanvas().Apply(local);
}

Vector2 RectTransform::CanvasToLocal(Vector2 canvasPoint) const {
    return localToCanvas().Inverse().Apply(canvasPoint);
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
    const Canvas* root = rootCanvas();
    const Vector2 point = LocalToCanvas(local);
    return root != nullptr ? root->CanvasToScreen(point) : Vector2{point.x, -point.y};
}

// Returns false and leaves local untouched when there is no root canvas or the map cannot be
// inverted, as with a scale of zero.
bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint, Vector2& local) const {
    const Canvas* root = rootCanvas();
    const detail::Affine2& map = localToCanvas();
    if (root == nullptr || !map.Invertible()) {
        return false;
    }
    local = map.Inverse().Apply(root->ScreenToCanvas(screenPoint));
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 local;
    // The test runs in local space, so it follows the rotated shape and not its screen bounds. It
    // depends on the conversion succeeding first, which fills local.
    return ScreenPointToLocalPoint(screenPoint, local) && rect().Contains(local);
}

void RectTransform::Refresh() const {
    const Transform& own = transform();
    const Quaternion& rotation = own.localRotation();
    const Vector3& scale = own.localScale();
    if (Canvas* driving = DrivingCanvas()) {
        // A root canvas covers the screen; its pivot sits at the pivot fraction of it.
        const std::uint64_t screenVersion = driving->screenVersion();
        if (!dirty_ && screenVersion == seenParentVersion_ && seenParentTransform_ == nullptr &&
            rotation == seenRotation_ && scale == seenScale_) {
            return;
        }
        const Vector2 size = driving->canvasSize();
        rect_ = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
        world_ = detail::Affine2::FromPose(Vector2::Scale(pivot_, size), Quaternion::Identity,
                                           Vector3::One);
        seenParentVersion_ = screenVersion;
        seenParentTransform_ = nullptr;
        seenParentRect_.Reset();
        nearestCanvas_ = driving;
        rootCanvas_ = driving;
    } else {
        RectTransform* parent = parentRect();
        const Transform* parentTransform = own.parent();
        const std::uint64_t parentVersion = parent != nullptr ? parent->version() : 0;
        if (!dirty_ && parentTransform == seenParentTransform_ && parent == seenParentRect_.get() &&
            parentVersion == seenParentVersion_ && rotation == seenRotation_ &&
            scale == seenScale_) {
            return;
        }
        const Rect parentRectValue = parent != nullptr ? parent->rect_ : Rect{};
        const Vector2 anchorLow =
            parentRectValue.min() + Vector2::Scale(anchorMin_, parentRectValue.size());
        const Vector2 anchorHigh =
            parentRectValue.min() + Vector2::Scale(anchorMax_, parentRectValue.size());
        const Vector2 size = anchorHigh - anchorLow + sizeDelta_;
        const Vector2 pivotPosition =
            anchorLow + Vector2::Scale(anchorHigh - anchorLow, pivot_) + anchoredPosition_;
        rect_ = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
        const detail::Affine2 local = detail::Affine2::FromPose(pivotPosition, rotation, scale);
        world_ = parent != nullptr ? parent->world_ * local : local;
        seenParentTransform_ = parentTransform;
        seenParentRect_ = parent;
        seenParentVersion_ = parentVersion;
        if (parent != nullptr) {
            nearestCanvas_ = canvas_ != nullptr ? canvas_ : parent->nearestCanvas_.get();
            rootCanvas_ = parent->rootCanvas_;
        } else {
            // Not under any rect: a canvas here (if any) is still found by a search.
            nearestCanvas_ = gameObject().GetComponentInParent<Canvas>(true);
            rootCanvas_ = nearestCanvas_ ? nearestCanvas_->rootCanvas() : nullptr;
        }
    }
    seenRotation_ = rotation;
    seenScale_ = scale;
    dirty_ = false;
    ++version_;
}

}  // namespace velmora::ui
