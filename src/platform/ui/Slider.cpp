// Slider: value clamping, the fill and handle anchors, and dragging along the track.
#include "platform/ui/Slider.h"

#include <cmath>  // std::round

#include "platform/ui/RectTransform.h"

namespace velmora::ui {

Axis Slider::axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft
               ? Axis::Horizontal
               : Axis::Vertical;
}

bool Slider::reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

float Slider::ClampValue(float value) const {
    float clamped = Mathf::Clamp(value, minValue_, maxValue_);
    if (wholeNumbers_) {
        // Halves round away from zero, so 2.5 becomes 3.
        clamped = std::round(clamped);
    }
    return clamped;
}

void Slider::SetMinValue(float value) {
    minValue_ = value;
    Set(value_, true);
    // Set returns early when the value still fits, yet its place on the track has changed: 5 of 10
    // sits at 0.5, 5 of 20 at 0.25.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::Set(float value, bool notify) {
    const float clamped = ClampValue(value);
    // Compared after clamping, so setting 12 on a slider already at its maximum of 10 raises no
    // event.
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    UpdateVisuals();
    if (notify) {
        onValueChanged.Raise(value_);
    }
}

float Slider::normalizedValue() const {
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

// Goes through SetValue, so whole-number rounding and the change event apply here too.
void Slider::SetNormalizedValue(float value) {
    SetValue(Mathf::Lerp(minValue_, maxValue_, value));
}

void Slider::SetDirection(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    // Anchors count from the left or bottom, so reversed directions mirror the fraction. A value
    // of 0.3 from right to left gives 0.7: the fill spans 0.7 to 1 and the handle sits at 0.7.
    const float position = reversed() ? 1.0F - normalizedValue() : normalizedValue();
    const Axis along = axis();
    if (RectTransform* fill = fillRect_.get()) {
        Vector2 min = Vector2::Zero;
        Vector2 max = Vector2::One;
        if (reversed()) {
            SetAxisValue(min, along, position);
        } else {
            SetAxisValue(max, along, position);
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 min = Vector2::Zero;
        Vector2 max = Vector2::One;
        // Equal min and max anchors pin the handle to one point along the track, while across it
        // the anchors still span the full width.
        SetAxisValue(min, along, position);
        SetAxisValue(max, along, position);
        handle->SetAnchors(min, max);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* track =
        handleRect_ ? handleRect_->parentRect() : (fillRect_ ? fillRect_->parentRect() : nullptr);
    if (track == nullptr) {
        track = GetComponent<RectTransform>();
    }
    const Rect rect = track->rect();
    const float length = AxisValue(rect.size(), axis());
    Vector2 local;
    if (length <= 0.0F || !track->ScreenPointToLocalPoint(eventData.position, local)) {
        return;
    }
    const float along = AxisValue(local - rect.min() - offset_, axis()) / length;
    const float fraction = Mathf::Clamp01(along);
    SetNormalizedValue(reversed() ? 1.0F - fraction : fraction);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!IsInteractable()) {
        return;
    }
    Selectable::OnPointerDown(eventData);
    offset_ = Vector2::Zero;
    RectTransform* handle = handleRect_.get();
    Vector2 local;
    if (handle != nullptr && handle->ContainsScreenPoint(eventData.position) &&
        handle->ScreenPointToLocalPoint(eventData.position, local)) {
        // A press on the handle only remembers how far from its centre it was grabbed, so the
        // value does not jump; a press elsewhere moves the value there at once.
        offset_ = local - handle->rect().center();
    } else {
        UpdateDrag(eventData);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Checked on every drag event, so disabling the slider in mid-drag stops it from following the
    // pointer.
    if (IsInteractable()) {
        UpdateDrag(eventData);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

}  // namespace velmora::ui
