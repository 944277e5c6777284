// UIAnimatorV2: channel timelines (from at once, start after the delay, end event at the end) in
// real time also while the game is paused, animation 0 on every showing, completion when a
// channel restarts or the element is hidden, random delays, full Euler turns and the error lines.
#include "ui/widgets/UIAnimatorV2.h"

#include <gtest/gtest.h>

#include <algorithm>  // std::min, std::max

#include "platform/runtime/Log.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/CanvasGroup.h"
#include "unit/ui/widgets/animators/AnimatorTestFixture.h"

namespace QUARVEN::test {
namespace {

using velmora::Vector2;
using velmora::Vector3;
using velmora::ui::CanvasGroup;
using velmora::ui::RectTransform;

// Counts the start and end events of one channel.
struct Events {
    int starts = 0;
    int ends = 0;
    // The handlers capture `this`, so an Events object has to stay where it was built; a copy or a
    // move would leave them counting in the old object. Being declared after the counters, the
    // subscriptions are made once those are zero and are released before them.
    velmora::Event<>::Subscription start;
    velmora::Event<>::Subscription end;

    // Takes the common Channel base, so the same counter serves alpha, position and size alike.
    explicit Events(UIAnimatorV2::Channel& channel)
        : start(channel.OnAnimationStart.Subscribe([this] { ++starts; })),
          end(channel.OnAnimationEnd.Subscribe([this] { ++ends; })) {}
};

// Tests that play something follow one order: AddAnimator, which leaves the element hidden, then
// the animations and their listeners, then SetActive(true), then the play. Swapping the last two
// would ask a hidden element to play.
class UIAnimatorV2Test : public AnimatorTest {
protected:
    // Built inactive, so that the animations are set before the element is first shown.
    static UIAnimatorV2& AddAnimator(RectTransform& element, bool animateOnEnable = false) {
        element.gameObject().SetActive(false);
        UIAnimatorV2& added = element.gameObject().AddComponent<UIAnimatorV2>();
        // With false, showing the element starts nothing and the test chooses the moment with
        // PlayAnimation; with true, the showing itself has to start animation 0.
        added.animateOnEnable = animateOnEnable;
        return added;
    }

    RectTransform& element = CreateElement();
};

TEST_F(UIAnimatorV2Test, AlphaRisesAfterItsDelayAndEndsOnTimeAlsoWhilePaused) {
    // Both rounds expect the same timeline, with the game running and with it stopped, which shows
    // that the channel does not depend on the time scale when ignoreTimeScale is left as it is.
    for (const float timeScale : {1.0F, 0.0F}) {
        SCOPED_TRACE(timeScale);
        velmora::Time::SetTimeScale(timeScale);
        // Each round gets its own panel, so no canvas group or alpha is carried over from the
        // round before.
        RectTransform& panel = CreateElement();
        UIAnimatorV2& animator = AddAnimator(panel);
        UIAnimatorV2::Alpha& alpha = animator.animations.emplace_back().alpha;
        alpha.animate = true;
        alpha.from = 0.0F;
        alpha.to = 1.0F;
        alpha.duration = 0.3F;
        alpha.startDelay = 0.2F;
        Events events(alpha);
        panel.gameObject().SetActive(true);
        // The clock keeps running from one round to the next, so the times below are measured from
        // this point.
        const double start = clock;

        animator.PlayAnimation(0);
        CanvasGroup* group = panel.GetComponent<CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(group->alpha(), 0.0F);
        // The tween spans 0.2 to 0.5 s after the play. The four probes fall before the start
        // (0.17), halfway (0.35), at nine tenths (0.47) and just past the end (0.53).
        RunUntil(start + 0.17);
        EXPECT_FLOAT_EQ(group->alpha(), 0.0F);
        EXPECT_EQ(events.starts, 0);
        RunUntil(start + 0.35);
        EXPECT_EQ(events.starts, 1);
        // Even progress at 0.35 s is (0.35 - 0.2) / 0.3 = 0.5; the band from 0.3 to 0.7 leaves
        // room for frame length.
        EXPECT_GT(group->alpha(), 0.3F);
        EXPECT_LT(group->alpha(), 0.7F);
        RunUntil(start + 0.47);
        EXPECT_LT(group->alpha(), 1.0F);
        EXPECT_EQ(events.ends, 0);
        RunUntil(start + 0.53);
        EXPECT_FLOAT_EQ(group->alpha(), 1.0F);
        EXPECT_EQ(events.ends, 1);
        EXPECT_EQ(events.starts, 1);
    }
    // The last round leaves the game clock stopped, so it is set running again before the test
    // ends.
    velmora::Time::SetTimeScale(1.0F);
}

TEST_F(UIAnimatorV2Test, WithoutIgnoreTimeScaleAPauseFreezesTheChannel) {
    UIAnimatorV2& animator = AddAnimator(element);
    animator.ignoreTimeScale = false;
    UIAnimatorV2::Alpha& alpha = animator.animations.emplace_back().alpha;
    alpha.animate = true;
    alpha.from = 0.0F;
    alpha.to = 1.0F;
    alpha.duration = 0.3F;
    Events events(alpha);
    element.gameObject().SetActive(true);

    velmora::Time::SetTimeScale(0.0F);
    animator.PlayAnimation(0);
    // A whole second is more than three times the duration, yet alpha has to stay at `from` while
    // the game clock stands still.
    RunFor(1.0);
    EXPECT_FLOAT_EQ(animator.canvasGroup->alpha(), 0.0F);
    EXPECT_EQ(events.ends, 0);
    velmora::Time::SetTimeScale(1.0F);
    // 0.4 s covers the full duration of 0.3 s, so none of it may have been used up during the
    // pause.
    RunFor(0.4);
    EXPECT_FLOAT_EQ(animator.canvasGroup->alpha(), 1.0F);
    EXPECT_EQ(events.ends, 1);
}

TEST_F(UIAnimatorV2Test, PlaysAnimationZeroEachTimeTheElementIsShown) {
    UIAnimatorV2& animator = AddAnimator(element, true);
    // Entry 0 grows to 2 and entry 1 to 3, so the scale at rest names the animation that ran last.
    for (const float size : {2.0F, 3.0F}) {
        UIAnimatorV2::Scale& scale = animator.animations.emplace_back().scale;
        scale.animate = true;
        scale.from = Vector3::One;
        scale.to = Vector3{size, size, size};
        scale.duration = 0.1F;
    }

    element.gameObject().SetActive(true);
    RunFor(0.2);
    EXPECT_EQ(element.transform().localScale(), (Vector3{2.0F, 2.0F, 2.0F}));
    // Playing entry 1 moves currentAnimation off entry 0, so the next showing proves a return to
    // index 0 and not a repeat of the last one played.
    animator.PlayAnimation(1);
    RunFor(0.2);
    EXPECT_EQ(element.transform().localScale(), (Vector3{3.0F, 3.0F, 3.0F}));

    element.gameObject().SetActive(false);
    element.gameObject().SetActive(true);
    // Checked before any frame runs: the play happens within SetActive(true).
    EXPECT_EQ(animator.currentAnimation, &animator.animations[0]);
    RunFor(0.2);
    EXPECT_EQ(element.transform().localScale(), (Vector3{2.0F, 2.0F, 2.0F}));
}

TEST_F(UIAnimatorV2Test, HidingDuringTheDelayLeavesTheFinalValueAndRaisesTheEndOnce) {
    UIAnimatorV2& animator = AddAnimator(element);
    UIAnimatorV2::Position& position = animator.animations.emplace_back().position;
    position.animate = true;
    position.to = Vector3{50.0F, 60.0F, 0.0F};
    position.duration = 1.0F;
    position.startDelay = 0.5F;
    Events events(position);
    element.gameObject().SetActive(true);

    animator.PlayAnimation(0);
    RunFor(0.2);
    EXPECT_EQ(element.anchoredPosition(), Vector2::Zero);
    // Hidden 0.2 s into a delay of 0.5 s, before the tween has moved anything. The final position
    // and the end event are expected at once, with no frame in between.
    element.gameObject().SetActive(false);
    EXPECT_EQ(element.anchoredPosition(), (Vector2{50.0F, 60.0F}));
    EXPECT_EQ(events.ends, 1);
    EXPECT_FALSE(animator.positionTween.IsActive());

    // This takes the clock to 1.7 s after the play, past the 1.5 s that delay and duration would
    // have needed, so a tween that survived the hiding would show up as a second end event.
    RunFor(1.5);
    EXPECT_EQ(events.ends, 1);
    EXPECT_EQ(element.anchoredPosition(), (Vector2{50.0F, 60.0F}));
}

TEST_F(UIAnimatorV2Test, RestartingAChannelCompletesTheRunningTweenFirst) {
    UIAnimatorV2& animator = AddAnimator(element);
    UIAnimatorV2::Size& size = animator.animations.emplace_back().size;
    size.animate = true;
    size.from = Vector3{100.0F, 100.0F, 0.0F};
    size.to = Vector3{300.0F, 200.0F, 0.0F};
    size.duration = 1.0F;
    size.easeType = velmora::Ease::OutQuad;
    Events events(size);
    // Holds -1 until the first end event, then 1 if the size was already at `to` when it was
    // raised, or 0 if it was not. Later end events do not overwrite it.
    int endsBeforeRestartFrom = -1;
    auto check = size.OnAnimationEnd.Subscribe([&] {
        if (endsBeforeRestartFrom < 0) {
            endsBeforeRestartFrom = element.sizeDelta() == Vector2{300.0F, 200.0F} ? 1 : 0;
        }
    });
    element.gameObject().SetActive(true);

    animator.PlayAnimation(0);
    RunFor(0.5);
    // OutQuad at half the duration gives 1 - 0.5 * 0.5 = 0.75, so x is near 250. The checks ask
    // just for a value strictly between the two ends.
    const Vector2 midway = element.sizeDelta();
    EXPECT_GT(midway.x, 100.0F);
    EXPECT_LT(midway.x, 300.0F);

    // Within this one call the running tween jumps to 300 by 200 and raises its end event, and
    // after that `from` puts the size back to 100 by 100. In the reverse order the completion
    // would overwrite the new start.
    animator.PlayAnimation(0);
    EXPECT_EQ(events.ends, 1);
    EXPECT_EQ(endsBeforeRestartFrom, 1);
    EXPECT_EQ(element.sizeDelta(), (Vector2{100.0F, 100.0F}));
    // Long enough for the full second of the new tween, so two plays add up to two starts and two
    // ends.
    RunFor(1.1);
    EXPECT_EQ(events.ends, 2);
    EXPECT_EQ(events.starts, 2);
    EXPECT_EQ(element.sizeDelta(), (Vector2{300.0F, 200.0F}));
}

TEST_F(UIAnimatorV2Test, AnEndListenerThatRestartsTheChannelLeavesOneTweenOnIt) {
    UIAnimatorV2& animator = AddAnimator(element);
    for (const float size : {2.0F, 3.0F}) {
        UIAnimatorV2::Scale& scale = animator.animations.emplace_back().scale;
        scale.animate = true;
        scale.to = Vector3{size, size, size};
        scale.duration = 1.0F;
    }
    // A chain as views bind it: the end of the first animation plays the second.
    auto chain =
        animator.animations[0].scale.OnAnimationEnd.Subscribe([&] { animator.PlayAnimation(1); });
    element.gameObject().SetActive(true);

    animator.PlayAnimation(0);
    RunFor(0.5);
    // This call completes the running tween, whose end event plays animation 1 from inside the
    // call. The channel is thus started again before the outer call has finished, and just one
    // tween may remain on it.
    animator.PlayAnimation(0);
    EXPECT_EQ(velmora::TweenLibrary::ActiveCount(), 1U);
    EXPECT_TRUE(animator.scaleTween.IsActive());
    RunFor(1.1);
    // The survivor has to be the tween of animation 1. One of animation 0 would end after 1.0 s
    // and chain another, which would still be active at 1.1 s.
    EXPECT_EQ(velmora::TweenLibrary::ActiveCount(), 0U);
    EXPECT_EQ(element.transform().localScale(), (Vector3{3.0F, 3.0F, 3.0F}));
}

TEST_F(UIAnimatorV2Test, WithoutApplyFromThePropertyHoldsThroughTheDelayThenStartsAtFrom) {
    // This place differs from both `from` and `to`, so it shows whether the element is left alone
    // during the delay.
    element.SetAnchoredPosition(Vector2{-50.0F, -50.0F});
    UIAnimatorV2& animator = AddAnimator(element);
    UIAnimatorV2::Position& position = animator.animations.emplace_back().position;
    position.animate = true;
    position.applyFromPropertyBeforeStart = false;
    position.from = Vector3{10.0F, 20.0F, 5.0F};
    position.to = Vector3{110.0F, 20.0F, 5.0F};
    position.duration = 0.4F;
    position.startDelay = 0.3F;
    Vector3 atStart;
    auto listener = position.OnAnimationStart.Subscribe([&] {
        // Position is split over two properties: x and y come from the anchored position, z from
        // the transform.
        atStart = Vector3{element.anchoredPosition().x, element.anchoredPosition().y,
                          element.transform().localPosition().z};
    });
    element.gameObject().SetActive(true);

    animator.PlayAnimation(0);
    RunFor(0.25);
    EXPECT_EQ(element.anchoredPosition(), (Vector2{-50.0F, -50.0F}));
    // Now 0.35 s after the play, about 0.05 s into a tween of 0.4 s. Even progress gives x = 10 +
    // 100 * 0.125 = 22.5, well below the bound of 40.
    RunFor(0.1);
    EXPECT_EQ(atStart, (Vector3{10.0F, 20.0F, 5.0F}));
    EXPECT_GE(element.anchoredPosition().x, 10.0F);
    EXPECT_LT(element.anchoredPosition().x, 40.0F);
    EXPECT_FLOAT_EQ(element.transform().localPosition().z, 5.0F);
    RunFor(0.4);
    EXPECT_EQ(element.anchoredPosition(), (Vector2{110.0F, 20.0F}));
}

TEST_F(UIAnimatorV2Test, RotationTurnsThroughTheWholeEulerDifference) {
    UIAnimatorV2& animator = AddAnimator(element);
    UIAnimatorV2::Rotation& rotation = animator.animations.emplace_back().rotation;
    rotation.animate = true;
    // 360 degrees is the same orientation as 0, so a turn along the shortest way would not move at
    // all. The angle has to be interpolated as a plain number.
    rotation.to = Vector3{0.0F, 0.0F, 360.0F};
    rotation.duration = 1.0F;
    element.gameObject().SetActive(true);

    animator.PlayAnimation(0);
    // At 0.26, 0.51 and 0.76 s an even turn stands at 93.6, 183.6 and 273.6 degrees, each within
    // the tolerance of 5.
    RunFor(0.26);
    EXPECT_NEAR(element.transform().localEulerAngles().z, 90.0F, 5.0F);
    RunFor(0.25);
    EXPECT_NEAR(element.transform().localEulerAngles().z, 180.0F, 5.0F);
    RunFor(0.25);
    EXPECT_NEAR(element.transform().localEulerAngles().z, 270.0F, 5.0F);
}

TEST_F(UIAnimatorV2Test, RandomStartDelayFallsBetweenTheBoundsInEitherOrder) {
    UIAnimatorV2::Channel channel;
    channel.startDelay = 0.7F;
    EXPECT_FLOAT_EQ(channel.GetStartDelay(), 0.7F);

    channel.useRandomStartDelay = true;
    // The bounds are given in reverse, the minimum above the maximum, and the delay still has to
    // fall between 0.1 and 0.5.
    channel.randomStartDelayMin = 0.5F;
    channel.randomStartDelayMax = 0.1F;
    // Both starting values lie outside the range of delays, so the first draw replaces them.
    float lowest = 1.0F;
    float highest = 0.0F;
    for (int i = 0; i < 500; ++i) {
        const float delay = channel.GetStartDelay();
        ASSERT_GE(delay, 0.1F);
        ASSERT_LE(delay, 0.5F);
        lowest = std::min(lowest, delay);
        highest = std::max(highest, delay);
    }
    // The draws have to reach the lowest and the highest quarter of the range, which a constant or
    // a value stuck at one bound would not do.
    EXPECT_LT(lowest, 0.2F);
    EXPECT_GT(highest, 0.4F);
}

TEST_F(UIAnimatorV2Test, AMissingAnimationLogsTheElementAndSceneAndPlaysNothing) {
    velmora::SceneManager::Register({0, "Main", [] {}});
    // The expected messages name the scene, so Main is loaded and one step is run before the panel
    // is built. The fixture's own element is not used, as it was created earlier.
    velmora::SceneManager::LoadScene(0);
    RunFor(STEP);
    velmora::ui::Canvas& mainCanvas = velmora::ui::UiFactory::CreateCanvas();
    RectTransform& panel = velmora::ui::UiFactory::CreateRect("Panel", mainCanvas.transform());
    UIAnimatorV2& animator = AddAnimator(panel);
    panel.gameObject().SetActive(true);
    velmora::LogCapture log;

    animator.PlayAnimation(0);
    EXPECT_EQ(log.Count(velmora::LogLevel::Error,
                        "[UIAnimatorV2] 'Panel' in scene 'Main' tried to play animation index 0, "
                        "but it has no animations configured."),
              1U);

    // With two entries the valid indexes are 0 and 1, so 3 and -1 miss on either side and get the
    // message with the count instead of the one for an empty list.
    for (int i = 0; i < 2; ++i) {
        UIAnimatorV2::Scale& scale = animator.animations.emplace_back().scale;
        scale.animate = true;
        scale.to = Vector3{2.0F, 2.0F, 2.0F};
    }
    animator.PlayAnimation(3);
    animator.PlayAnimation(-1);
    EXPECT_EQ(log.Count(velmora::LogLevel::Error,
                        "[UIAnimatorV2] 'Panel' in scene 'Main' tried to play animation index 3, "
                        "but only has 2 animation(s)."),
              1U);
    EXPECT_EQ(
        log.Count(velmora::LogLevel::Error, "tried to play animation index -1, but only has 2"),
        1U);
    // Neither the empty list nor a bad index may leave a current animation behind, and the scale
    // stays at 1 although both entries would grow it to 2.
    EXPECT_EQ(animator.currentAnimation, nullptr);
    RunFor(0.2);
    EXPECT_EQ(panel.transform().localScale(), Vector3::One);
    // Scenes are registered through static calls, so the entry is removed here and does not reach
    // other tests.
    velmora::SceneManager::Clear();
}

}  // namespace
}  // namespace QUARVEN::test
