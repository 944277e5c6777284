// UIAnimator: plays an animation as up to five side-by-side channel routines, each waiting its
// start delay in game time and then setting its property to the final value.
#include "ui/widgets/UIAnimator.h"

#include <cstddef>  // std::size_t

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace QUARVEN {

using velmora::Quaternion;
using velmora::Routine;
using velmora::Vector2;
using velmora::WaitForSeconds;
using velmora::ui::CanvasGroup;
using velmora::ui::RectTransform;

// PlayAnimation returns early while selfObject is empty, so this has to run before anything can
// play. canvasGroup is not looked up here; PlayAnimation finds or adds one when an animation first
// needs it.
void UIAnimator::Awake() {
    selfObject = gameObject();
    rectTransform = GetComponent<RectTransform>();
}

void UIAnimator::OnEnable() {
    if (properties.animateOnEnable) {
        PlayAnimation(properties.onEnableAnimationIndex);
    }
}

UIAnimator::Animation* UIAnimator::GetAnimation(int animationIndex) {
    // With three animations, 0 to 2 pass while -1 and 3 give nullptr. An empty list rejects every
    // index.
    if (animationIndex < 0 || static_cast<std::size_t>(animationIndex) >= animations.size()) {
        return nullptr;
    }
    return &animations[static_cast<std::size_t>(animationIndex)];
}

void UIAnimator::PlayAnimation(int animationIndex) {
    if (!selfObject || !selfObject->activeInHierarchy()) {
        return;
    }
    // A bad index still replaces the previous value, with nullptr. Routines already waiting are
    // not affected, because each holds a pointer to its own channel and does not read
    // currentAnimation.
    currentAnimation = GetAnimation(animationIndex);
    // An index outside the list leaves nothing to play.
    if (currentAnimation == nullptr) {
        return;
    }
    Animation& animation = *currentAnimation;
    // The group has to be in place before AnimateAlpha starts, since that routine skips the alpha
    // writes without one. An existing component is reused before a new one is added.
    if (animation.alpha.animationProperties.animate && !canvasGroup) {
        canvasGroup = GetComponent<CanvasGroup>();
        if (!canvasGroup) {
            canvasGroup = gameObject().AddComponent<CanvasGroup>();
        }
    }
    if (animation.position.animationProperties.animate) {
        StartRoutine(AnimatePosition(&animation.position));
    }
    if (animation.rotation.animationProperties.animate) {
        StartRoutine(AnimateRotation(&animation.rotation));
    }
    if (animation.scale.animationProperties.animate) {
        StartRoutine(AnimateScale(&animation.scale));
    }
    if (animation.size.animationProperties.animate) {
        StartRoutine(AnimateSize(&animation.size));
    }
    if (animation.alpha.animationProperties.animate) {
        StartRoutine(AnimateAlpha(&animation.alpha));
    }
}

// The property stays untouched during the delay and then jumps to the target. Only x and y of `to`
// are used.
Routine UIAnimator::AnimatePosition(Position* channel) {
    positionAnimationDelay = WaitForSeconds{channel->animationProperties.time.startDelay};
    co_await positionAnimationDelay;
    if (rectTransform) {
        rectTransform->SetAnchoredPosition(Vector2{channel->to.x, channel->to.y});
    }
    // Raised even when there was no rectTransform to move, so a listener waiting for the end is
    // still called.
    if (!channel->OnAnimationEnd.Empty()) {
        channel->OnAnimationEnd.Raise();
    }
}

Routine UIAnimator::AnimateRotation(Rotation* channel) {
    rotationAnimationDelay = WaitForSeconds{channel->animationProperties.time.startDelay};
    co_await rotationAnimationDelay;
    // `to` holds Euler angles and is applied relative to the parent.
    transform().SetLocalRotation(Quaternion::Euler(channel->to));
    if (!channel->OnAnimationEnd.Empty()) {
        channel->OnAnimationEnd.Raise();
    }
}

Routine UIAnimator::AnimateScale(Scale* channel) {
    scaleAnimationDelay = WaitForSeconds{channel->animationProperties.time.startDelay};
    co_await scaleAnimationDelay;
    transform().SetLocalScale(channel->to);
    if (!channel->OnAnimationEnd.Empty()) {
        channel->OnAnimationEnd.Raise();
    }
}

Routine UIAnimator::AnimateSize(Size* channel) {
    sizeAnimationDelay = WaitForSeconds{channel->animationProperties.time.startDelay};
    co_await sizeAnimationDelay;
    // As with position, a missing rectTransform skips the resize but not the end event.
    if (rectTransform) {
        rectTransform->SetSizeDelta(channel->to);
    }
    if (!channel->OnAnimationEnd.Empty()) {
        channel->OnAnimationEnd.Raise();
    }
}

Routine UIAnimator::AnimateAlpha(Alpha* channel) {
    // This write comes before the wait, so the element holds `from` through the delay. With from
    // 0, to 1 and a start delay of 0.5, alpha is 0 for half a second and then becomes 1 in one
    // step.
    if (channel->animationProperties.applyFromPropertyBeforeStart && canvasGroup) {
        canvasGroup->SetAlpha(channel->from);
    }
    alphaAnimationDelay = WaitForSeconds{channel->animationProperties.time.startDelay};
    co_await alphaAnimationDelay;
    if (canvasGroup) {
        canvasGroup->SetAlpha(channel->to);
    }
    if (!channel->OnAnimationEnd.Empty()) {
        channel->OnAnimationEnd.Raise();
    }
}

}  // namespace QUARVEN
