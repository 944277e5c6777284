// ButtonScaleAnimator: one scale tween per pointer change, the previous one completed first.
#include "ui/ButtonScaleAnimator.h"

#include "platform/tween/TweenLibrary.h"
#include "platform/ui/RectTransform.h"

namespace QUARVEN::UISystem {

using velmora::Vector3;

// Turns pointer down and up events into short scale tweens on one rect. Both handlers pass the
// current scale to Animate, which ends the running tween before starting the next, so one tween at
// a time drives the scale.
void ButtonScaleAnimator::Awake() {
    if (!rectTransform) {
        rectTransform = GetComponent<velmora::ui::RectTransform>();
    }
}

void ButtonScaleAnimator::OnPointerDown(velmora::ui::PointerEventData& /*eventData*/) {
    if (rectTransform) {
        Animate(rectTransform->transform().localScale(), clickedScale);
    }
}

void ButtonScaleAnimator::OnPointerUp(velmora::ui::PointerEventData& /*eventData*/) {
    if (rectTransform) {
        Animate(rectTransform->transform().localScale(), defaultScale);
    }
}

void ButtonScaleAnimator::Animate(Vector3 from, Vector3 to) {
    if (scaleTween.IsActive()) {
        scaleTween.Complete();
    }
    velmora::Transform& rect = rectTransform->transform();
    rect.SetLocalScale(from);
    scaleTween =
        velmora::TweenLibrary::Scale(rect, to, animationDuration).SetEase(easeType).SetUpdate(true);
}

void ButtonScaleAnimator::OnDisable() {
    if (scaleTween.IsActive()) {
        scaleTween.Kill(true);
    }
    scaleTween = {};
}

}  // namespace QUARVEN::UISystem
