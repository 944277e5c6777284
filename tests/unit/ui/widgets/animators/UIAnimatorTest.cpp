// UIAnimator: channels jump to their final values after their own start delays in game time and
// then raise their end events; only alpha applies `from`; an inactive element plays nothing.
#include "ui/widgets/UIAnimator.h"

#include <gtest/gtest.h>

#include "platform/runtime/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "unit/ui/widgets/animators/AnimatorTestFixture.h"

namespace QUARVEN::test {
namespace {

using velmora::Vector2;
using velmora::Vector3;
using velmora::ui::CanvasGroup;

// Plays UIAnimator entries on a live element and reads the element back before and after each
// delay. A test appends an entry to the animations list, fills in the channels it needs and sets
// their animate flag, then calls PlayAnimation or switches the element off and on. Simulated time
// is then advanced, and the transform, canvas group and end events are compared with the expected
// state. Everything on a channel has to be set before the play, because the delay counts from that
// call.
class UIAnimatorTest : public AnimatorTest {
protected:
    velmora::ui::RectTransform& element = CreateElement();
    // Initialised after element, since members are built in declaration order and this one needs
    // the game object of the first.
    UIAnimator& animator = element.gameObject().AddComponent<UIAnimator>();
};

TEST_F(UIAnimatorTest, ScaleStaysUntilItsDelayThenJumpsAndRaisesTheEndEvent) {
    // The starting 0.5 differs from both `from` (0) and `to` (1), so the check during the delay
    // tells holding still apart from applying `from` or jumping early.
    element.transform().SetLocalScale(Vector3{0.5F, 0.5F, 0.5F});
    UIAnimator::Scale& scale = animator.animations.emplace_back().scale;
    scale.from = Vector3::Zero;
    scale.to = Vector3::One;
    scale.animationProperties.animate = true;
    scale.animationProperties.time.startDelay = 0.5F;
    int ends = 0;
    Vector3 scaleAtEnd;
    auto listener = scale.OnAnimationEnd.Subscribe([&] {
        ++ends;
        // The scale is read inside the handler to prove the order: the final value must already be
        // on the transform when the end event is raised.
        scaleAtEnd = element.transform().localScale();
    });

    animator.PlayAnimation(0);
    // 0.45 and 0.55 lie 0.05 s on either side of the 0.5 s delay, which leaves room for the length
    // of a frame.
    RunUntil(0.45);
    EXPECT_EQ(element.transform().localScale(), (Vector3{0.5F, 0.5F, 0.5F}));
    EXPECT_EQ(ends, 0);

    RunUntil(0.55);
    EXPECT_EQ(element.transform().localScale(), Vector3::One);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(scaleAtEnd, Vector3::One);
    EXPECT_EQ(animator.currentAnimation, &animator.animations[0]);

    // One more second shows that the end event is not raised again once the channel has finished.
    RunFor(1.0);
    EXPECT_EQ(ends, 1);
}

TEST_F(UIAnimatorTest, AlphaAppliesFromAtOnceOnlyWhenAsked) {
    struct Case {
        bool applyFrom;
        // Alpha expected from the play until the delay runs out: 0.0 when `from` is applied at
        // once, otherwise the 0.4 set beforehand.
        float alphaDuringDelay;
    };
    for (const Case& c : {Case{true, 0.0F}, Case{false, 0.4F}}) {
        SCOPED_TRACE(c.applyFrom);
        // Both rounds share one element, so a group added in the first round is found again in the
        // second.
        CanvasGroup* group = element.GetComponent<CanvasGroup>();
        if (group == nullptr) {
            group = &element.gameObject().AddComponent<CanvasGroup>();
        }
        // The previous round ends with alpha at 1, so the starting value has to be set again.
        group->SetAlpha(0.4F);
        // Clearing the list makes the new entry index 0 again, the one played below.
        animator.animations.clear();
        UIAnimator::Alpha& alpha = animator.animations.emplace_back().alpha;
        alpha.from = 0.0F;
        alpha.to = 1.0F;
        alpha.animationProperties.animate = true;
        alpha.animationProperties.applyFromPropertyBeforeStart = c.applyFrom;
        alpha.animationProperties.time.startDelay = 0.3F;

        animator.PlayAnimation(0);
        EXPECT_FLOAT_EQ(group->alpha(), c.alphaDuringDelay);
        // 0.25 s is still inside the 0.3 s delay, and the further 0.1 s brings the total to 0.35
        // s, just past it.
        RunFor(0.25);
        EXPECT_FLOAT_EQ(group->alpha(), c.alphaDuringDelay);
        RunFor(0.1);
        EXPECT_FLOAT_EQ(group->alpha(), 1.0F);
    }
}

TEST_F(UIAnimatorTest, AlphaAddsACanvasGroupWhenTheElementHasNone) {
    UIAnimator::Alpha& alpha = animator.animations.emplace_back().alpha;
    alpha.to = 1.0F;
    alpha.animationProperties.animate = true;

    animator.PlayAnimation(0);
    // No frame runs between the play and these checks, so the group has to be added within
    // PlayAnimation itself. Alpha 0 shows that `to` is not written in that same call, although no
    // delay is set here.
    ASSERT_NE(element.GetComponent<CanvasGroup>(), nullptr);
    EXPECT_EQ(animator.canvasGroup.get(), element.GetComponent<CanvasGroup>());
    EXPECT_FLOAT_EQ(element.GetComponent<CanvasGroup>()->alpha(), 0.0F);
}

TEST_F(UIAnimatorTest, ChannelsRunSideBySideWithTheirOwnDelays) {
    UIAnimator::Animation& animation = animator.animations.emplace_back();
    animation.position.to = Vector3{40.0F, -20.0F, 7.0F};
    animation.position.animationProperties.animate = true;
    animation.position.animationProperties.time.startDelay = 0.2F;
    animation.size.to = Vector2{300.0F, 50.0F};
    animation.size.animationProperties.animate = true;
    animation.size.animationProperties.time.startDelay = 0.4F;
    animation.rotation.to = Vector3{0.0F, 0.0F, 90.0F};
    // A channel that does not animate never moves, whatever its values.
    animation.scale.to = Vector3{3.0F, 3.0F, 3.0F};
    int positionEnds = 0;
    int sizeEnds = 0;
    auto positionListener = animation.position.OnAnimationEnd.Subscribe([&] { ++positionEnds; });
    auto sizeListener = animation.size.OnAnimationEnd.Subscribe([&] { ++sizeEnds; });

    animator.PlayAnimation(0);
    // At 0.3 s the position delay of 0.2 s is over and the size delay of 0.4 s is not, so one
    // channel has moved and ended while the other still holds 100 by 100.
    RunUntil(0.3);
    EXPECT_EQ(element.anchoredPosition(), (Vector2{40.0F, -20.0F}));
    EXPECT_EQ(element.sizeDelta(), (Vector2{100.0F, 100.0F}));
    EXPECT_EQ(positionEnds, 1);
    EXPECT_EQ(sizeEnds, 0);

    RunUntil(0.5);
    EXPECT_EQ(element.sizeDelta(), (Vector2{300.0F, 50.0F}));
    EXPECT_EQ(sizeEnds, 1);
    EXPECT_EQ(element.transform().localScale(), Vector3::One);
    EXPECT_EQ(element.transform().localEulerAngles(), Vector3::Zero);
}

TEST_F(UIAnimatorTest, DelaysRunInGameTime) {
    UIAnimator::Scale& scale = animator.animations.emplace_back().scale;
    scale.to = Vector3{2.0F, 2.0F, 2.0F};
    scale.animationProperties.animate = true;
    scale.animationProperties.time.startDelay = 0.1F;

    // With the time scale at 0 the delay of 0.1 s makes no progress, even though 0.5 s of frames
    // pass. It runs out only after the scale is back at 1.
    velmora::Time::SetTimeScale(0.0F);
    animator.PlayAnimation(0);
    RunFor(0.5);
    EXPECT_EQ(element.transform().localScale(), Vector3::One);
    velmora::Time::SetTimeScale(1.0F);
    RunFor(0.2);
    EXPECT_EQ(element.transform().localScale(), (Vector3{2.0F, 2.0F, 2.0F}));
}

TEST_F(UIAnimatorTest, AnInactiveElementOrAMissingIndexPlaysNothing) {
    UIAnimator::Scale& scale = animator.animations.emplace_back().scale;
    scale.to = Vector3{2.0F, 2.0F, 2.0F};
    scale.animationProperties.animate = true;
    int ends = 0;
    auto listener = scale.OnAnimationEnd.Subscribe([&] { ++ends; });

    element.gameObject().SetActive(false);
    animator.PlayAnimation(0);
    // With a single entry the valid index is 0, so -1 and 1 are the nearest misses on either side.
    animator.PlayAnimation(-1);
    animator.PlayAnimation(1);
    EXPECT_EQ(animator.currentAnimation, nullptr);
    element.gameObject().SetActive(true);
    // The element is active again here, so this call is refused for its index alone.
    animator.PlayAnimation(5);
    RunFor(0.5);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(element.transform().localScale(), Vector3::One);
    EXPECT_EQ(animator.GetAnimation(0), &animator.animations[0]);
    EXPECT_EQ(animator.GetAnimation(1), nullptr);
    EXPECT_EQ(animator.GetAnimation(-1), nullptr);
}

TEST_F(UIAnimatorTest, PlaysTheChosenAnimationWhenEnabled) {
    // The two entries have different targets, 2 and 3, so the final scale tells which of them was
    // played.
    animator.animations.emplace_back().scale.to = Vector3{2.0F, 2.0F, 2.0F};
    animator.animations[0].scale.animationProperties.animate = true;
    animator.animations.emplace_back().scale.to = Vector3{3.0F, 3.0F, 3.0F};
    animator.animations[1].scale.animationProperties.animate = true;
    animator.properties.animateOnEnable = true;
    animator.properties.onEnableAnimationIndex = 1;

    // The element is already active, so it has to be switched off and on for the enable to happen
    // with the properties in place.
    element.gameObject().SetActive(false);
    element.gameObject().SetActive(true);
    RunFor(0.1);
    EXPECT_EQ(element.transform().localScale(), (Vector3{3.0F, 3.0F, 3.0F}));
}

}  // namespace
}  // namespace QUARVEN::test
