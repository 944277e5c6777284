// LoadingViewAnimatino: the spinning busy icon of every waiting view (the loading view, the
// result view, the garage themes, the popups): one full clockwise turn per second, started by
// itself or by StartAnimation, frozen where it is by StopAnimation.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/tween/Tween.h"

namespace velmora::ui {
class RectTransform;
}  // namespace velmora::ui

class LoadingViewAnimatino final : public velmora::Component {
public:
    // The icon that turns; nothing spins without it.
    velmora::Ref<velmora::ui::RectTransform> loadingIcon;
    bool autoStart = true;
    bool isAnimationStopped = true;
    // The turn under way, or an empty handle.
    velmora::Tween rotationTween;

    void Start() override;

    void StartAnimation();
    // Leaves the icon at the angle it had.
    void StopAnimation();

private:
    void Spin();
};
