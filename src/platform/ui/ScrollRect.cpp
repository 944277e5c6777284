// ScrollRect: content bounds in viewport space, dragging with rubber-band edges, and the
// per-frame inertia and elastic return on unscaled time.
#include "platform/ui/ScrollRect.h"

#include <cmath>  // std::abs, std::pow
#include <limits>

#include "platform/runtime/Time.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace velmora::ui {

namespace {

// Moves a content rect by rewriting its anchored position, driven by drags, wheel steps,
// normalized positions and a per-frame pass. UpdateBounds measures view and content in the view's
// local space; CalculateOffset and NormalizedOn read those cached bounds, so they must be
// refreshed first. Moves end in SetContentAnchoredPosition, which pins axes that are switched off
// and refreshes the bounds after a change. OnBeginDrag records the start that OnDrag measures
// from, while LateUpdate turns drag movement into velocity, applies inertia or the elastic return,
// and raises onValueChanged when something moved.
constexpr float TOLERANCE = 0.001F;

}  // namespace

void ScrollRect::SetContent(RectTransform* content) {
    content_ = content;
}

// Without an assigned viewport this object's own RectTransform is dereferenced unchecked, so one
// of the two has to exist.
RectTransform& ScrollRect::viewport() const {
    if (RectTransform* view = viewport_.get()) {
        return *view;
    }
    return *GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    viewport_ = viewport;
}

void ScrollRect::UpdateBounds() {
    const RectTransform& view = viewport();
    const Rect viewRect = view.rect();
    viewBounds_ = {viewRect.min(), viewRect.max()};
    RectTransform* content = content_.get();
    if (content == nullptr) {
        contentBounds_ = viewBounds_;
        return;
    }
    const detail::Affine2 toView = view.localToCanvas().Inverse() * content->localToCanvas();
    const Rect contentRect = content->rect();
    Vector2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (const Vector2 corner :
         {contentRect.min(), contentRect.max(), Vector2{contentRect.xMin(), contentRect.yMax()},
          Vector2{contentRect.xMax(), contentRect.yMin()}}) {
        const Vector2 p = toView.Apply(corner);
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    // Content smaller than the view is treated as filling it, placed by its pivot.
    Vector2 size = max - min;
    Vector2 center = (min + max) * 0.5F;
    const Vector2 excess = viewBounds_.size() - size;
    const Vector2 pivot = content->pivot();
    if (excess.x > 0.0F) {
        center.x -= excess.x * (pivot.x - 0.5F);
        size.x = viewBounds_.size().x;
    }
    if (excess.y > 0.0F) {
        center.y -= excess.y * (pivot.y - 0.5F);
        size.y = viewBounds_.size().y;
    }
    contentBounds_ = {center - size * 0.5F, center + size * 0.5F};
}

// Returns the correction that makes the content cover the view again after moving by `delta`, or
// zero if it still does. A content min of 30 against a view min of 0 gives -30. Gaps within
// TOLERANCE are ignored, so rounding errors do not start a return movement.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) {
        return offset;
    }
    const Vector2 min = contentBounds_.min + delta;
    const Vector2 max = contentBounds_.max + delta;
    if (horizontal) {
        const float minOffset = viewBounds_.min.x - min.x;
        const float maxOffset = viewBounds_.max.x - max.x;
        if (minOffset < -TOLERANCE) {
            offset.x = minOffset;
        } else if (maxOffset > TOLERANCE) {
            offset.x = maxOffset;
        }
    }
    if (vertical) {
        const float minOffset = viewBounds_.min.y - min.y;
        const float maxOffset = viewBounds_.max.y - max.y;
        if (maxOffset > TOLERANCE) {
            offset.y = maxOffset;
        } else if (minOffset < -TOLERANCE) {
            offset.y = minOffset;
        }
    }
    return offset;
}

// Damps an overshoot so that it approaches, but never reaches, the view size. An overshoot of 100
// in a view of 200 gives (1 - 1 / 1.275) * 200, about 43 units, with the sign of the input.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0F) {
        return 0.0F;
    }
    return (1.0F - 1.0F / (std::abs(overStretching) * 0.55F / viewSize + 1.0F)) * viewSize *
           Mathf::Sign(overStretching);
}

// An axis that is switched off keeps its current value here, so callers may pass a full position
// without checking the flags.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = content_.get();
    if (content == nullptr) {
        return;
    }
    const Vector2 current = content->anchoredPosition();
    if (!horizontal) {
        position.x = current.x;
    }
    if (!vertical) {
        position.y = current.y;
    }
    if (position != current) {
        content->SetAnchoredPosition(position);
        // Callers go on to read the bounds in the same frame, so they must follow the move.
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = Vector2::Zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || content_ == nullptr) {
        return;
    }
    UpdateBounds();
    // Cleared first so that the previous drag's start point cannot carry over if the conversion
    // fails.
    pointerStartLocal_ = Vector2::Zero;
    viewport().ScreenPointToLocalPoint(eventData.position, pointerStartLocal_);
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || !isActiveAndEnabled() || content_ == nullptr) {
        return;
    }
    Vector2 local;
    if (!viewport().ScreenPointToLocalPoint(eventData.position, local)) {
        return;
    }
    UpdateBounds();
    // Measured from the start of the drag rather than from the last event, so errors do not add up
    // and the content finds the pointer again after an overshoot.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // The bounds describe the content where it is now, so the correction is asked for the step
    // from there to the wanted position.
    const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    // This puts the content exactly on the edge. Elastic mode then gives back a damped part of the
    // overshoot: an offset of -100 in a view of 200 ends about 43 units past the edge instead of
    // 100.
    position += offset;
    if (movementType == MovementType::Elastic) {
        // Past an edge the content follows the finger less and less.
        if (offset.x != 0.0F) {
            position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        }
        if (offset.y != 0.0F) {
            position.y -= RubberDelta(offset.y, viewBounds_.size().y);
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || content_ == nullptr) {
        return;
    }
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    // A wheel scrolls vertically; content that only scrolls sideways takes it sideways.
    if (!vertical && horizontal && std::abs(delta.y) > std::abs(delta.x)) {
        delta.x = delta.y;
        delta.y = 0.0F;
    }
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity;
    // Only clamped content is corrected at once; elastic content may overshoot here and is pulled
    // back by LateUpdate.
    if (movementType == MovementType::Clamped) {
        position += CalculateOffset(position - content_->anchoredPosition());
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2::Zero;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.get();
    if (content == nullptr) {
        return;
    }
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::Zero);
    if (!dragging_ && dt > 0.0F && (offset != Vector2::Zero || velocity_ != Vector2::Zero)) {
        Vector2 position = content->anchoredPosition();
        for (const Axis axis : {Axis::Horizontal, Axis::Vertical}) {
            const float axisOffset = AxisValue(offset, axis);
            float speed = AxisValue(velocity_, axis);
            float value = AxisValue(position, axis);
            if (movementType == MovementType::Elastic && axisOffset != 0.0F) {
                value = Mathf::SmoothDamp(value, value + axisOffset, speed, elasticity, dt);
                if (std::abs(speed) < 1.0F) {
                    speed = 0.0F;
                }
            } else if (inertia) {
                speed *= std::pow(decelerationRate, dt);
                if (std::abs(speed) < 1.0F) {
                    speed = 0.0F;
                }
                value += speed * dt;
            } else {
                speed = 0.0F;
            }
            SetAxisValue(velocity_, axis, speed);
            SetAxisValue(position, axis, value);
        }
        if (movementType == MovementType::Clamped) {
            position += CalculateOffset(position - content->anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0.0F) {
        const Vector2 newVelocity = (content->anchoredPosition() - previousPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10.0F);
    }
    const bool moved = !hasPrevious_ || content->anchoredPosition() != previousPosition_ ||
                       viewBounds_.min != previousViewBounds_.min ||
                       viewBounds_.max != previousViewBounds_.max ||
                       contentBounds_.min != previousContentBounds_.min ||
                       contentBounds_.max != previousContentBounds_.max;
    if (moved) {
        if (hasPrevious_) {
            onValueChanged.Raise(normalizedPosition());
        }
        previousPosition_ = content->anchoredPosition();
        previousViewBounds_ = viewBounds_;
        previousContentBounds_ = contentBounds_;
        hasPrevious_ = true;
    }
}

// Gives the hidden length before the view's min edge as a share of all that is hidden: content
// from -75 to 425 in a view of 0..200 gives 75 / 300 = 0.25. With nothing hidden the division
// would be by about zero, so the result is just 0 or 1.
float ScrollRect::NormalizedOn(Axis axis) const {
    const float contentSize = AxisValue(contentBounds_.size(), axis);
    const float viewSize = AxisValue(viewBounds_.size(), axis);
    const float viewMin = AxisValue(viewBounds_.min, axis);
    const float contentMin = AxisValue(contentBounds_.min, axis);
    if (contentSize <= viewSize + TOLERANCE) {
        return viewMin > contentMin ? 1.0F : 0.0F;
    }
    return (viewMin - contentMin) / (contentSize - viewSize);
}

Vector2 ScrollRect::normalizedPosition() const {
    // Refreshes the cached bounds even from this const getter, since the content may have been
    // moved or resized since the last pass.
    const_cast<ScrollRect*>(this)->UpdateBounds();
    return {NormalizedOn(Axis::Horizontal), NormalizedOn(Axis::Vertical)};
}

float ScrollRect::horizontalNormalizedPosition() const {
    return normalizedPosition().x;
}

float ScrollRect::verticalNormalizedPosition() const {
    return normalizedPosition().y;
}

void ScrollRect::SetNormalized(float value, Axis axis) {
    RectTransform* content = content_.get();
    if (content == nullptr) {
        return;
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    UpdateBounds();
    const float hidden =
        AxisValue(contentBounds_.size(), axis) - AxisValue(viewBounds_.size(), axis);
    const float wantedMin = AxisValue(viewBounds_.min, axis) - value * hidden;
    Vector2 position = content->anchoredPosition();
    SetAxisValue(position, axis,
                 AxisValue(position, axis) + wantedMin - AxisValue(contentBounds_.min, axis));
    const bool wasHorizontal = horizontal;
    const bool wasVertical = vertical;
    horizontal = horizontal || axis == Axis::Horizontal;
    vertical = vertical || axis == Axis::Vertical;
    SetContentAnchoredPosition(position);
    horizontal = wasHorizontal;
    vertical = wasVertical;
    velocity_ = Vector2::Zero;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetNormalized(position.x, Axis::Horizontal);
    SetNormalized(position.y, Axis::Vertical);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalized(value, Axis::Horizontal);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalized(value, Axis::Vertical);
}

}  // namespace velmora::ui
