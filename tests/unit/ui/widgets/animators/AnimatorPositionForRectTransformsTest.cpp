// AnimatorPositionForRectTransforms: each cycle jumps to the start, slides linearly to the end,
// waits the repeat delay; the start delay comes first; hiding stops the slide and showing starts
// one fresh cycle.
#include "ui/widgets/AnimatorPositionForRectTransforms.h"

#include <gtest/gtest.h>

#include "unit/ui/widgets/animators/AnimatorTestFixture.h"

namespace QUARVEN::test {
namespace {

using velmora::Vector2;

class AnimatorPositionForRectTransformsTest : public AnimatorTest {
protected:
    AnimatorPositionForRectTransforms& AddSlider() {
        element.SetAnchoredPosition(Vector2{-7.0F, -7.0F});
        AnimatorPositionForRectTransforms& added =
            element.gameObject().AddComponent<AnimatorPositionForRectTransforms>();
        added.startPosition = Vector2{0.0F, 10.0F};
        added.endPosition = Vector2{100.0F, 10.0F};
        added.startDelay = 0.25F;
        added.repeatDelay = 0.5F;
        return added;
    }
    float X() const { return element.anchoredPosition().x; }

    velmora::ui::RectTransform& element = CreateElement("Arrow");
};

constexpr float TOLERANCE = 5.0F;

TEST_F(AnimatorPositionForRectTransformsTest, SlidesPausesAndJumpsBackEveryCycle) {
    AddSlider();
    RunUntil(0.2);
    EXPECT_EQ(element.anchoredPosition(), (Vector2{-7.0F, -7.0F}));
    RunUntil(0.5);
    EXPECT_NEAR(X(), 50.0F, TOLERANCE);
    EXPECT_FLOAT_EQ(element.anchoredPosition().y, 10.0F);
    // Each step is measured from the one before, so a frame of lateness does not add up.
    const double end = WaitFor([&] { return X() >= 100.0F; });
    EXPECT_NEAR(end, 0.75, 0.05);
    const double jump = WaitFor([&] { return X() < 100.0F; });
    EXPECT_NEAR(jump - end, 0.5, 0.05);
    EXPECT_LT(X(), 5.0F);
    RunFor(0.25);
    EXPECT_NEAR(X(), 50.0F, TOLERANCE);
    EXPECT_NEAR(WaitFor([&] { return X() >= 100.0F; }) - jump, 0.5, 0.05);
}

TEST_F(AnimatorPositionForRectTransformsTest, WithoutAutoStartItWaitsForStartAnimation) {
    AnimatorPositionForRectTransforms& slider = AddSlider();
    slider.autoStart = false;
    RunUntil(1.0);
    EXPECT_EQ(element.anchoredPosition(), (Vector2{-7.0F, -7.0F}));
    slider.StartAnimation();
    RunFor(0.5);
    EXPECT_NEAR(X(), 50.0F, TOLERANCE);
}

TEST_F(AnimatorPositionForRectTransformsTest, HidingStopsTheSlideAndShowingStartsOneFreshCycle) {
    AddSlider();
    RunUntil(0.5);
    element.gameObject().SetActive(false);
    const float frozen = X();
    RunFor(2.0);
    EXPECT_FLOAT_EQ(X(), frozen);

    // The wait is still the start delay: the element holds, then slides from the start.
    element.gameObject().SetActive(true);
    RunFor(0.2);
    EXPECT_FLOAT_EQ(X(), frozen);
    RunFor(0.3);
    EXPECT_NEAR(X(), 50.0F, TOLERANCE);
    RunFor(0.3);
    EXPECT_NEAR(X(), 100.0F, TOLERANCE);
    // Only one cycle runs: the pause after it is a full repeat delay.
    RunFor(0.35);
    EXPECT_NEAR(X(), 100.0F, TOLERANCE);
}

}  // namespace
}  // namespace QUARVEN::test
