// ButtonScaleAnimator: the press effect of a button; the element shrinks a little while a
// pointer is down on it and grows back when the pointer goes up, on unscaled time.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"

namespace velmora::ui {
class RectTransform;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

class ButtonScaleAnimator final : public velmora::Component,
                                  public velmora::ui::IPointerDownHandler,
                                  public velmora::ui::IPointerUpHandler {
public:
    velmora::Vector3 defaultScale{1.0F, 1.0F, 1.0F};
    velmora::Vector3 clickedScale{0.97F, 0.97F, 0.97F};
    float animationDuration = 0.1F;
    velmora::Ease easeType = velmora::Ease::OutCubic;
    velmora::Tween scaleTween;
    // Found on the same object when not assigned.
    velmora::Ref<velmora::ui::RectTransform> rectTransform;

    void OnPointerDown(velmora::ui::PointerEventData& eventData) override;
    void OnPointerUp(velmora::ui::PointerEventData& eventData) override;

    void Awake() override;
    void OnDisable() override;

private:
    void Animate(velmora::Vector3 from, velmora::Vector3 to);
};

}  // namespace QUARVEN::UISystem
