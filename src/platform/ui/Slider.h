// Slider: a value between min and max (optionally whole numbers) set by dragging or by pressing
// anywhere on the track; it stretches its fill rect and moves its handle rect to show it.
#pragma once

#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/Selectable.h"

namespace velmora::ui {

class RectTransform;

class Slider final : public Selectable,
                     public IDragHandler,
                     public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool whole);
    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // Where the value lies between min and max, 0..1.
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    Direction direction() const { return direction_; }
    void SetDirection(Direction direction);
    RectTransform* fillRect() const { return fillRect_.get(); }
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetFillRect(RectTransform* rect);
    void SetHandleRect(RectTransform* rect);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    float ClampValue(float value) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    Axis axis() const;
    bool reversed() const;

    float minValue_ = 0.0F;
    float maxValue_ = 1.0F;
    bool wholeNumbers_ = false;
    float value_ = 0.0F;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    // Where in the handle the press began, so the handle does not jump under the finger.
    Vector2 offset_;
};

}  // namespace velmora::ui
