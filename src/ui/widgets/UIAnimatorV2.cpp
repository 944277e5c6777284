// UIAnimatorV2: one tween per enabled channel through the tween library; channel slots are
// completed before they are restarted and when the element is disabled.
#include "ui/widgets/UIAnimatorV2.h"

#include <algorithm>  // std::min, std::max
#include <cstddef>    // std::size_t
#include <string>
#include <utility>  // std::exchange

#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneManager.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace QUARVEN {

using velmora::Quaternion;
using velmora::Tween;
using velmora::TweenLibrary;
using velmora::Vector2;
using velmora::Vector3;
using velmora::ui::CanvasGroup;
using velmora::ui::RectTransform;

namespace {

// Position and size channels store three coordinates, while the rect transform setters take two; z
// is dropped here.
Vector2 XY(const Vector3& value) {
    return Vector2{value.x, value.y};
}

}  // namespace

float UIAnimatorV2::Channel::GetStartDelay() const {
    if (useRandomStartDelay) {
        // The bounds are sorted first, so a minimum of 2 and a maximum of 0.5 still draw between
        // 0.5 and 2. Each call draws again, which gives every start of a channel its own delay.
        return velmora::Random::Range(std::min(randomStartDelayMin, randomStartDelayMax),
                                      std::max(randomStartDelayMin, randomStartDelayMax));
    }
    return startDelay;
}

// canvasGroup may stay empty after this; it is added once an alpha channel is played.
void UIAnimatorV2::Awake() {
    selfObject = gameObject();
    rectTransform = GetComponent<RectTransform>();
    canvasGroup = GetComponent<CanvasGroup>();
}

void UIAnimatorV2::OnEnable() {
    if (animateOnEnable) {
        PlayAnimation(onEnableAnimationIndex);
    }
}

// Completing the tweens, rather than only dropping them, is what puts each channel in its final
// state. End listeners can therefore run from inside this call, position first and alpha last.
void UIAnimatorV2::OnDisable() {
    DisableAndClearAnimation(positionTween);
    DisableAndClearAnimation(rotationTween);
    DisableAndClearAnimation(scaleTween);
    DisableAndClearAnimation(sizeTween);
    DisableAndClearAnimation(alphaTween);
}

void UIAnimatorV2::PlayAnimation(int animationIndex) {
    // This test comes before the index checks, so a hidden element returns silently even when the
    // index is bad.
    if (!selfObject || !selfObject->activeInHierarchy()) {
        return;
    }
    if (animations.empty()) {
        velmora::Log::Error("[UIAnimatorV2] '" + gameObject().name + "' in scene '" +
                            velmora::SceneManager::GetActiveScene().name() +
                            "' tried to play animation index " + std::to_string(animationIndex) +
                            ", but it has no animations configured.");
        return;
    }
    if (animationIndex < 0 || static_cast<std::size_t>(animationIndex) >= animations.size()) {
        velmora::Log::Error("[UIAnimatorV2] '" + gameObject().name + "' in scene '" +
                            velmora::SceneManager::GetActiveScene().name() +
                            "' tried to play animation index " + std::to_string(animationIndex) +
                            ", but only has " + std::to_string(animations.size()) +
                            " animation(s).");
        return;
    }
    // Set only after both checks, so a rejected call leaves the previous animation current. The
    // Animate methods read their channel from here.
    currentAnimation = &animations[static_cast<std::size_t>(animationIndex)];
    if (currentAnimation->alpha.animate && !canvasGroup) {
        canvasGroup = gameObject().AddComponent<CanvasGroup>();
    }
    if (currentAnimation->position.animate) {
        AnimatePosition();
    }
    if (currentAnimation->rotation.animate) {
        AnimateRotation();
    }
    if (currentAnimation->scale.animate) {
        AnimateScale();
    }
    if (currentAnimation->size.animate) {
        AnimateSize();
    }
    if (currentAnimation->alpha.animate) {
        AnimateAlpha();
    }
}

void UIAnimatorV2::DisableAndClearAnimation(Tween& tween) {
    // The slot is cleared first, so an end listener that restarts this channel keeps its tween.
    const Tween running = std::exchange(tween, Tween{});
    // A tween that has already finished is only dropped from its slot, so its end event is not
    // raised a second time.
    if (running.IsPlaying()) {
        running.Complete();
        running.Kill();
    }
}

velmora::Tween UIAnimatorV2::ForChannel(velmora::Tween tween, Channel& channel,
                                        std::function<void()> prepare) {
    // The callbacks below keep this pointer for as long as the tween lives. The animation must
    // stay in the deque until then; appending others is fine, but removing this one while it plays
    // would leave the pointer dangling.
    Channel* shared = &channel;
    // The start delay is fetched once, while the tween is being built, so a random delay is fixed
    // for this run.
    return tween.SetEase(shared->easeType)
        .SetDelay(shared->GetStartDelay())
        .SetUpdate(ignoreTimeScale)
        .SetTarget(*this)
        .OnStart([shared, prepare = std::move(prepare)] {
            // The property is set before the event is raised, so start listeners already see the
            // element at `from`.
            prepare();
            shared->OnAnimationStart.Raise();
        })
        .OnComplete([shared] { shared->OnAnimationEnd.Raise(); });
}

void UIAnimatorV2::AnimatePosition() {
    // This method is public and can be called before PlayAnimation has chosen an animation, hence
    // the null test.
    if (currentAnimation == nullptr || !rectTransform) {
        return;
    }
    // The old tween has to finish before anything below is written, or its final value would
    // overwrite the new `from`.
    DisableAndClearAnimation(positionTween);
    // An end listener of the completed tween may have started this channel again: that one runs.
    if (positionTween.IsActive()) {
        return;
    }
    // Read after the old tween was completed, because an end listener may have changed
    // currentAnimation.
    Position* channel = &currentAnimation->position;
    // This decides only what is shown during the delay. With from x at -200 and a delay of 1, the
    // element waits at -200 when the flag is set; otherwise it waits where it was and jumps to
    // -200 when the delay ends.
    if (channel->applyFromPropertyBeforeStart) {
        rectTransform->SetAnchoredPosition(XY(channel->from));
    }
    positionTween = ForChannel(
        TweenLibrary::To(
            [this] { return rectTransform ? rectTransform->anchoredPosition() : Vector2{}; },
            [this](Vector2 value) {
                if (rectTransform) {
                    rectTransform->SetAnchoredPosition(value);
                }
            },
            XY(channel->to), channel->duration),
        *channel, [this, channel] {
            // The anchored position in all three coordinates: z is the local depth.
            if (rectTransform) {
                rectTransform->SetAnchoredPosition(XY(channel->from));
            }
            // Read back after the anchored position was set, so the new x and y are kept and only
            // z changes. The tween itself moves x and y alone.
            Vector3 local = transform().localPosition();
            local.z = channel->from.z;
            transform().SetLocalPosition(local);
        });
}

void UIAnimatorV2::AnimateRotation() {
    if (currentAnimation == nullptr) {
        return;
    }
    DisableAndClearAnimation(rotationTween);
    // An end listener of the completed tween may have started this channel again: that one runs.
    if (rotationTween.IsActive()) {
        return;
    }
    Rotation* channel = &currentAnimation->rotation;
    // Seeds the field that the tween's getter reads, so it matches the element even when `from` is
    // not applied before the delay.
    rotationEuler_ = transform().localEulerAngles();
    if (channel->applyFromPropertyBeforeStart) {
        rotationEuler_ = channel->from;
        transform().SetLocalRotation(Quaternion::Euler(channel->from));
    }
    // The tween works on the stored angles because a rotation does not remember full turns. From z
    // 0 to 360 the linear halfway value is 180, yet 0 and 360 are the same orientation and could
    // not be told apart if read from the transform.
    rotationTween =
        ForChannel(TweenLibrary::To([this] { return rotationEuler_; },
                                    [this](Vector3 value) {
                                        rotationEuler_ = value;
                                        transform().SetLocalRotation(Quaternion::Euler(value));
                                    },
                                    channel->to, channel->duration),
                   *channel, [this, channel] {
                       // The world rotation, as the views were authored against; the tween
                       // then runs through the Euler angles from `from`.
                       transform().SetRotation(Quaternion::Euler(channel->from));
                       // Keeps the getter's value in step with the rotation just set; otherwise
                       // the tween could start from the angles the element had before.
                       rotationEuler_ = channel->from;
                   });
}

void UIAnimatorV2::AnimateScale() {
    if (currentAnimation == nullptr) {
        return;
    }
    DisableAndClearAnimation(scaleTween);
    // An end listener of the completed tween may have started this channel again: that one runs.
    if (scaleTween.IsActive()) {
        return;
    }
    Scale* channel = &currentAnimation->scale;
    // Without the flag the element keeps its present scale through the delay, and the prepare
    // callback then sets `from`.
    if (channel->applyFromPropertyBeforeStart) {
        transform().SetLocalScale(channel->from);
    }
    scaleTween =
        ForChannel(TweenLibrary::To([this] { return transform().localScale(); },
                                    [this](Vector3 value) { transform().SetLocalScale(value); },
                                    channel->to, channel->duration),
                   *channel, [this, channel] { transform().SetLocalScale(channel->from); });
}

void UIAnimatorV2::AnimateSize() {
    if (currentAnimation == nullptr || !rectTransform) {
        return;
    }
    DisableAndClearAnimation(sizeTween);
    // An end listener of the completed tween may have started this channel again: that one runs.
    if (sizeTween.IsActive()) {
        return;
    }
    // The channel's values are written to the size delta, which equals the real size only when the
    // anchors are together; with stretched anchors it is added to the anchored area.
    Size* channel = &currentAnimation->size;
    if (channel->applyFromPropertyBeforeStart) {
        rectTransform->SetSizeDelta(XY(channel->from));
    }
    sizeTween = ForChannel(
        TweenLibrary::To([this] { return rectTransform ? rectTransform->sizeDelta() : Vector2{}; },
                         [this](Vector2 value) {
                             if (rectTransform) {
                                 rectTransform->SetSizeDelta(value);
                             }
                         },
                         XY(channel->to), channel->duration),
        *channel, [this, channel] {
            if (rectTransform) {
                rectTransform->SetSizeDelta(XY(channel->from));
            }
        });
}

void UIAnimatorV2::AnimateAlpha() {
    if (currentAnimation == nullptr) {
        return;
    }
    // PlayAnimation already adds a missing group, but this method can also be called directly.
    // From here on the group is used without a test until the callbacks.
    if (!canvasGroup) {
        canvasGroup = gameObject().AddComponent<CanvasGroup>();
    }
    DisableAndClearAnimation(alphaTween);
    // An end listener of the completed tween may have started this channel again: that one runs.
    if (alphaTween.IsActive()) {
        return;
    }
    Alpha* channel = &currentAnimation->alpha;
    if (channel->applyFromPropertyBeforeStart) {
        canvasGroup->SetAlpha(channel->from);
    }
    // The callbacks test canvasGroup on each call because they run later, over the tween's life.
    // Without a group the getter reports 0 and the setter does nothing.
    alphaTween =
        ForChannel(TweenLibrary::To([this] { return canvasGroup ? canvasGroup->alpha() : 0.0F; },
                                    [this](float value) {
                                        if (canvasGroup) {
                                            canvasGroup->SetAlpha(value);
                                        }
                                    },
                                    channel->to, channel->duration),
                   *channel, [this, channel] {
                       if (canvasGroup) {
                           canvasGroup->SetAlpha(channel->from);
                       }
                   });
}

}  // namespace QUARVEN
