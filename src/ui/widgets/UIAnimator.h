// UIAnimator: the first-generation view animator. It holds named animations of up to five
// channels (anchored position, rotation, scale, size, alpha); playing one waits each enabled
// channel's start delay in game time, then sets the channel to its final value at once and raises
// the channel's end event. Durations and easing are carried in the data but not played: views use
// it for a delayed state change with a callback (UIAnimatorV2 interpolates).
#pragma once

#include <deque>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Ease.h"

namespace velmora::ui {
class CanvasGroup;
class RectTransform;
}  // namespace velmora::ui

namespace QUARVEN {

class UIAnimator : public velmora::Component {
public:
    struct Properties {
        bool animateOnEnable = false;
        int onEnableAnimationIndex = 0;
    };

    struct Time {
        // Carried in the data; this animator does not interpolate.
        float duration = 0.0F;
        float startDelay = 0.0F;
    };

    struct AnimationProperties {
        bool animate = false;
        // Carried in the data; this animator does not interpolate.
        velmora::Ease easeType = velmora::Ease::Linear;
        Time time;
        // Only the alpha channel applies `from`.
        bool applyFromPropertyBeforeStart = true;
    };

    struct Position {
        velmora::Vector3 from;
        velmora::Vector3 to;
        AnimationProperties animationProperties;
        velmora::Event<> OnAnimationEnd;
    };

    struct Rotation {
        velmora::Vector3 from;
        velmora::Vector3 to;
        AnimationProperties animationProperties;
        velmora::Event<> OnAnimationEnd;
    };

    struct Scale {
        velmora::Vector3 from = velmora::Vector3::One;
        velmora::Vector3 to = velmora::Vector3::One;
        AnimationProperties animationProperties;
        velmora::Event<> OnAnimationEnd;
    };

    struct Size {
        velmora::Vector2 from;
        velmora::Vector2 to;
        AnimationProperties animationProperties;
        velmora::Event<> OnAnimationEnd;
    };

    struct Alpha {
        float from = 0.0F;
        float to = 0.0F;
        AnimationProperties animationProperties;
        velmora::Event<> OnAnimationEnd;
    };

    struct Animation {
        // A label for the view's author; lookups go by index.
        std::string uniqueKey;
        Position position;
        Rotation rotation;
        Scale scale;
        Size size;
        Alpha alpha;
    };

    // Editor data. A deque, because its elements hold events and never move: running channel
    // routines keep pointing at them while builders append.
    Properties properties;
    std::deque<Animation> animations;

    Animation* currentAnimation = nullptr;
    velmora::Ref<velmora::GameObject> selfObject;
    velmora::Ref<velmora::ui::RectTransform> rectTransform;
    velmora::Ref<velmora::ui::CanvasGroup> canvasGroup;
    velmora::WaitForSeconds positionAnimationDelay{0.0};
    velmora::WaitForSeconds rotationAnimationDelay{0.0};
    velmora::WaitForSeconds scaleAnimationDelay{0.0};
    velmora::WaitForSeconds sizeAnimationDelay{0.0};
    velmora::WaitForSeconds alphaAnimationDelay{0.0};

    void PlayAnimation(int animationIndex);
    // Nullptr when the index is negative or not below the number of animations.
    Animation* GetAnimation(int animationIndex);

    void Awake() override;
    void OnEnable() override;

private:
    velmora::Routine AnimatePosition(Position* channel);
    velmora::Routine AnimateRotation(Rotation* channel);
    velmora::Routine AnimateScale(Scale* channel);
    velmora::Routine AnimateSize(Size* channel);
    velmora::Routine AnimateAlpha(Alpha* channel);
};

}  // namespace QUARVEN
