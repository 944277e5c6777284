// AnimatorFadeInOutForImages: the pulse (up, straight back, again), the one-way fade with its
// pause and jump back, the start delay, the colour kept apart from alpha, and hiding that stops
// the fade until a fresh cycle starts on showing.
#include "ui/widgets/AnimatorFadeInOutForImages.h"

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "unit/ui/widgets/animators/AnimatorTestFixture.h"

namespace QUARVEN::test {
namespace {

using velmora::Color;

class AnimatorFadeInOutForImagesTest : public AnimatorTest {
protected:
    // The animator starts in the first frame, as components do.
    AnimatorFadeInOutForImages& AddFader() {
        AnimatorFadeInOutForImages& added =
            image.gameObject().AddComponent<AnimatorFadeInOutForImages>();
        return added;
    }
    float Alpha() const { return image.color().a; }

    velmora::ui::Image& image = velmora::ui::UiFactory::CreateImage("Shine", canvas.transform(),
                                                                    Color{0.2F, 0.4F, 0.6F, 1.0F});
};

constexpr float TOLERANCE = 0.06F;

TEST_F(AnimatorFadeInOutForImagesTest, DefaultsPulseUpAndStraightBackWithoutPause) {
    AddFader();
    RunUntil(0.25);
    EXPECT_NEAR(Alpha(), 0.5F, TOLERANCE);
    // Each turn is measured from the one before, so a frame of lateness does not add up.
    const double top = WaitFor([&] { return Alpha() >= 1.0F; });
    EXPECT_NEAR(top, 0.5, 0.05);
    RunFor(0.25);
    EXPECT_NEAR(Alpha(), 0.5F, TOLERANCE);
    // On the way back down, not a fresh fade up from 0.
    const float halfway = Alpha();
    RunFor(0.05);
    EXPECT_LT(Alpha(), halfway);
    const double bottom = WaitFor([&] { return Alpha() <= 0.0F; });
    EXPECT_NEAR(bottom - top, 0.5, 0.05);
    // No pause at the bottom: the next way up begins within a few frames.
    const double rising = WaitFor([&] { return Alpha() > 0.0F; });
    EXPECT_LE(rising - bottom, 0.05);
    const double nextTop = WaitFor([&] { return Alpha() >= 1.0F; });
    EXPECT_NEAR(nextTop - bottom, 0.5, 0.05);
}

TEST_F(AnimatorFadeInOutForImagesTest, AnyOtherTargetFadesOneWayPausesAndRestartsFromTheStart) {
    AnimatorFadeInOutForImages& fader = AddFader();
    fader.fadeFrom = 0.2F;
    fader.fadeTo = 0.8F;
    fader.repeatDelay = 1.0F;
    RunUntil(0.25);
    EXPECT_NEAR(Alpha(), 0.5F, TOLERANCE);
    const double top = WaitFor([&] { return Alpha() >= 0.8F; });
    EXPECT_NEAR(top, 0.5, 0.05);
    // It holds at 0.8 through the pause, then jumps to 0.2 and fades up again.
    const double restart = WaitFor([&] { return Alpha() < 0.8F; });
    EXPECT_NEAR(restart - top, 1.0, 0.05);
    EXPECT_NEAR(Alpha(), 0.2F, 0.02F);
    RunFor(0.25);
    EXPECT_NEAR(Alpha(), 0.5F, TOLERANCE);
    EXPECT_NEAR(WaitFor([&] { return Alpha() >= 0.8F; }) - restart, 0.5, 0.05);
    EXPECT_FLOAT_EQ(image.color().r, 0.2F);
    EXPECT_FLOAT_EQ(image.color().g, 0.4F);
    EXPECT_FLOAT_EQ(image.color().b, 0.6F);
}

TEST_F(AnimatorFadeInOutForImagesTest, WaitsTheStartDelayOnlyBeforeTheFirstFade) {
    AnimatorFadeInOutForImages& fader = AddFader();
    fader.startDelay = 0.5F;
    RunUntil(0.45);
    EXPECT_FLOAT_EQ(Alpha(), 1.0F);
    RunUntil(0.78);
    EXPECT_NEAR(Alpha(), 0.5F, TOLERANCE);
    // The way back and the following fade up have no delay at all.
    RunUntil(1.28);
    EXPECT_NEAR(Alpha(), 0.5F, TOLERANCE);
    RunUntil(1.78);
    EXPECT_NEAR(Alpha(), 0.5F, TOLERANCE);
}

TEST_F(AnimatorFadeInOutForImagesTest, WithoutAutoStartItWaitsForStartAnimation) {
    AnimatorFadeInOutForImages& fader = AddFader();
    fader.autoStart = false;
    RunUntil(1.0);
    EXPECT_FLOAT_EQ(Alpha(), 1.0F);
    fader.StartAnimation();
    RunFor(0.25);
    EXPECT_NEAR(Alpha(), 0.5F, TOLERANCE);
}

TEST_F(AnimatorFadeInOutForImagesTest, HidingStopsTheFadeAndShowingStartsOneFreshCycle) {
    AnimatorFadeInOutForImages& fader = AddFader();
    fader.fadeFrom = 0.2F;
    fader.fadeTo = 0.8F;
    fader.repeatDelay = 1.0F;
    RunUntil(0.25);
    image.gameObject().SetActive(false);
    const float frozen = Alpha();
    RunFor(2.0);
    EXPECT_FLOAT_EQ(Alpha(), frozen);

    // The wait is still the start delay (0): the fresh cycle begins at once from fadeFrom.
    image.gameObject().SetActive(true);
    RunFor(0.25);
    EXPECT_NEAR(Alpha(), 0.5F, TOLERANCE);
    RunFor(0.35);
    EXPECT_NEAR(Alpha(), 0.8F, TOLERANCE);

    // Hidden in the pause and shown again: one cycle after the repeat delay, not two.
    image.gameObject().SetActive(false);
    image.gameObject().SetActive(true);
    RunFor(0.9);
    EXPECT_NEAR(Alpha(), 0.8F, TOLERANCE);
    RunFor(0.35);
    EXPECT_NEAR(Alpha(), 0.5F, 2.0F * TOLERANCE);
    RunFor(0.5);
    EXPECT_NEAR(Alpha(), 0.8F, TOLERANCE);
}

}  // namespace
}  // namespace QUARVEN::test
