// AnimatorPositionForRectTransforms: a cycle waits `waitDelay`, puts the element at the start
// position and tweens its anchored position linearly to the end; the next cycle follows at once.
#include "ui/widgets/AnimatorPositionForRectTransforms.h"

#include "platform/tween/TweenLibrary.h"
#include "platform/ui/RectTransform.h"

namespace QUARVEN {

using velmora::Routine;
using velmora::Vector2;
using velmora::WaitForSeconds;

void AnimatorPositionForRectTransforms::Start() {
    rectTransform = GetComponent<velmora::ui::RectTransform>();
    waitDelay = WaitForSeconds{startDelay};
    started_ = true;
    if (autoStart && gameObject().activeInHierarchy()) {
        StartAnimation();
    }
}

void AnimatorPositionForRectTransforms::OnEnable() {
    // The first enabling comes before Start, which starts the first cycle itself.
    if (started_ && autoStart && gameObject().activeInHierarchy()) {
        StartAnimation();
    }
}

void AnimatorPositionForRectTransforms::OnDisable() {
    slideTween_.Kill();
}

void AnimatorPositionForRectTransforms::StartAnimation() {
    StartRoutine(Cycle());
}

Routine AnimatorPositionForRectTransforms::Cycle() {
    co_await waitDelay;
    if (!rectTransform) {
        co_return;
    }
    slideTween_.Kill();
    rectTransform->SetAnchoredPosition(startPosition);
    slideTween_ =
        velmora::TweenLibrary::To(
            [this] { return rectTransform ? rectTransform->anchoredPosition() : startPosition; },
            [this](Vector2 value) {
                if (rectTransform) {
                    rectTransform->SetAnchoredPosition(value);
                }
            },
            endPosition, animationDuration)
            .SetEase(velmora::Ease::Linear)
            .SetTarget(*this)
            .OnComplete([this] {
                waitDelay = WaitForSeconds{repeatDelay};
                StartAnimation();
            });
}

}  // namespace QUARVEN
