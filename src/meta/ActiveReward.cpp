// The looping sweep of today's cell.
#include "meta/ActiveReward.h"

#include "platform/runtime/GameObject.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/RectTransform.h"

void ActiveReward::Start() {
    rectTransform = GetComponent<velmora::ui::RectTransform>();
    Animate();
}

void ActiveReward::OnDestroy() {
    move_.Kill();
}

void ActiveReward::Animate() {
    if (!rectTransform) {
        return;
    }
    rectTransform->SetAnchoredPosition(topHiddenPosition);
    const velmora::Ref<velmora::ui::RectTransform> rect = rectTransform;
    move_ = velmora::TweenLibrary::To(
                [rect] { return rect ? rect->anchoredPosition() : velmora::Vector2{}; },
                [rect](velmora::Vector2 position) {
                    if (rect) {
                        rect->SetAnchoredPosition(position);
                    }
                },
                bottomHiddenPosition, animationDurationTime)
                .SetEase(velmora::Ease::Linear)
                .OnComplete([this] { StartRoutine(AnimateAfterDelay()); });
}

velmora::Routine ActiveReward::AnimateAfterDelay() {
    co_await velmora::WaitForSeconds(animationDelayTime);
    Animate();
}
