// The busy icon's spin: each turn restarts from upright, so a stopped and restarted icon never
// resumes from the angle it was frozen at.
#include "core/LoadingViewAnimatino.h"

#include "platform/tween/TweenLibrary.h"
#include "platform/ui/RectTransform.h"

using velmora::Ease;
using velmora::Quaternion;
using velmora::Ref;
using velmora::RotateMode;
using velmora::Tween;
using velmora::TweenLibrary;

namespace {

constexpr float TURN_SECONDS = 1.0F;
// Negative about the view axis: clockwise as the player looks at the screen.
constexpr float TURN_DEGREES = -360.0F;

}  // namespace

void LoadingViewAnimatino::Start() {
    if (autoStart && gameObject().activeInHierarchy()) {
        isAnimationStopped = false;
        Spin();
    }
}

void LoadingViewAnimatino::StartAnimation() {
    isAnimationStopped = false;
    Spin();
}

void LoadingViewAnimatino::StopAnimation() {
    isAnimationStopped = true;
    if (rotationTween.IsActive()) {
        rotationTween.Kill();
        rotationTween = Tween{};
    }
}

void LoadingViewAnimatino::Spin() {
    if (!loadingIcon) {
        return;
    }
    // A turn still under way (StartAnimation while spinning) would otherwise chain a second spin.
    rotationTween.Kill();
    rotationTween = Tween{};
    velmora::Transform& icon = loadingIcon->transform();
    icon.SetLocalRotation(Quaternion::Identity);
    const Ref<LoadingViewAnimatino> self(this);
    rotationTween = TweenLibrary::LocalRotate(icon, {0.0F, 0.0F, TURN_DEGREES}, TURN_SECONDS,
                                              RotateMode::FastBeyond360)
                        .SetEase(Ease::Linear)
                        .OnComplete([self] {
                            if (!self) {
                                return;
                            }
                            self->rotationTween = Tween{};
                            if (!self->isAnimationStopped) {
                                self->Spin();
                            }
                        });
}
