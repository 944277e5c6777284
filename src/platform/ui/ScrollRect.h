// ScrollRect: moves its content rect inside a viewport by dragging (and scrolling), with inertia
// that decays by decelerationRate per second, and edges that are elastic (pulled back with a
// spring of `elasticity` seconds), clamped or unrestricted. normalizedPosition is 0..1 per axis
// (0 = left / bottom edge of the content in view).
#pragma once

#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/EventSystem.h"

namespace velmora::ui {

class RectTransform;

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Event<Vector2> onValueChanged;

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1F;
    bool inertia = true;
    float decelerationRate = 0.135F;
    float scrollSensitivity = 1.0F;

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* content);
    // Defaults to this object's rect.
    RectTransform& viewport() const;
    void SetViewport(RectTransform* viewport);

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 velocity) { velocity_ = velocity; }
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    void StopMovement() { velocity_ = Vector2::Zero; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min;
        Vector2 max;
        Vector2 size() const { return max - min; }
    };

    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalized(float value, Axis axis);
    float NormalizedOn(Axis axis) const;
    static float RubberDelta(float overStretching, float viewSize);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Bounds viewBounds_;
    Bounds contentBounds_;
    Vector2 previousPosition_;
    Bounds previousViewBounds_;
    Bounds previousContentBounds_;
    bool hasPrevious_ = false;
};

}  // namespace velmora::ui
