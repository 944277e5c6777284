// UIAnimatorV2: the view animator of the game's screens. Each animation has up to five channels
// (anchored position, rotation, scale, size, alpha); playing one starts one tween per enabled
// channel with its own from and to values, duration, easing, fixed or random start delay, and
// start and end events. By default an element plays its first animation whenever it is enabled,
// on unscaled time so it moves while the game is paused; a hidden element is always left in the
// final state of what it was playing.
#pragma once

#include <functional>  // std::function

#include <deque>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace velmora::ui {
class CanvasGroup;
class RectTransform;
}  // namespace velmora::ui

namespace QUARVEN {

class UIAnimatorV2 : public velmora::Component {
public:
    // The fields every channel shares; `from` and `to` differ per channel.
    struct Channel {
        bool animate = false;
        velmora::Ease easeType = velmora::Ease::Linear;
        float duration = 0.0F;
        float startDelay = 0.0F;
        bool useRandomStartDelay = false;
        float randomStartDelayMin = 0.0F;
        float randomStartDelayMax = 0.0F;
        bool applyFromPropertyBeforeStart = true;
        velmora::Event<> OnAnimationStart;
        velmora::Event<> OnAnimationEnd;

        // A uniform draw between the smaller and the larger random bound when random, else
        // `startDelay`.
        float GetStartDelay() const;
    };

    struct Position : Channel {
        velmora::Vector3 from;
        velmora::Vector3 to;
    };

    struct Rotation : Channel {
        velmora::Vector3 from;
        velmora::Vector3 to;
    };

    struct Scale : Channel {
        velmora::Vector3 from = velmora::Vector3::One;
        velmora::Vector3 to = velmora::Vector3::One;
    };

    struct Size : Channel {
        velmora::Vector3 from = velmora::Vector3::One;
        velmora::Vector3 to = velmora::Vector3::One;
    };

    struct Alpha : Channel {
        float from = 1.0F;
        float to = 1.0F;
    };

    struct Animation {
        Position position;
        Rotation rotation;
        Scale scale;
        Size size;
        Alpha alpha;
    };

    bool ignoreTimeScale = true;
    bool animateOnEnable = true;
    int onEnableAnimationIndex = 0;
    // Editor data. A deque, because its elements hold events and never move: running tweens
    // keep pointing at them while builders append.
    std::deque<Animation> animations;

    velmora::Ref<velmora::GameObject> selfObject;
    velmora::Ref<velmora::ui::RectTransform> rectTransform;
    velmora::Ref<velmora::ui::CanvasGroup> canvasGroup;
    velmora::Tween positionTween;
    velmora::Tween rotationTween;
    velmora::Tween scaleTween;
    velmora::Tween sizeTween;
    velmora::Tween alphaTween;
    Animation* currentAnimation = nullptr;

    // Logs an error and plays nothing for an element without animations or an index outside them.
    void PlayAnimation(int animationIndex);
    // Each starts that channel of `currentAnimation`.
    void AnimatePosition();
    void AnimateRotation();
    void AnimateScale();
    void AnimateSize();
    void AnimateAlpha();
    // Completes a delaying or running tween at once (its end event fires), then drops it.
    void DisableAndClearAnimation(velmora::Tween& tween);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The settings every channel's tween shares: the channel's curve and start delay, this
    // animator's time and lifetime, and the channel's events; `prepare` sets the property when
    // the delay is over, just before the start event.
    velmora::Tween ForChannel(velmora::Tween tween, Channel& channel,
                              std::function<void()> prepare);

    // The Euler angles the rotation tween runs through, so that 360 degrees is a full turn.
    velmora::Vector3 rotationEuler_;
};

}  // namespace QUARVEN
