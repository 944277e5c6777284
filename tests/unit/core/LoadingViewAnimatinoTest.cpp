// The busy icon: clockwise turns of one second that chain for as long as it runs, a stop that
// freezes the angle, a restart from upright, and the cases where it must not spin.
#include "core/LoadingViewAnimatino.h"

#include <gtest/gtest.h>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace {

using velmora::Quaternion;
using velmora::TweenLibrary;
using velmora::ui::RectTransform;
using velmora::ui::UiFactory;

class LoadingViewAnimatinoTest : public ::testing::Test {
protected:
    // 15 frames of 1/60 s: a quarter of a second.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(1.0 / 60.0);
        }
    }
    // The busy icon with its animator, which starts in the next frame.
    LoadingViewAnimatino& MakeIcon(bool autoStart, bool withIcon = true) {
        RectTransform& icon =
            UiFactory::CreateRect("LoadingIcon", UiFactory::CreateCanvas().transform());
        auto& animator = icon.gameObject().AddComponent<LoadingViewAnimatino>();
        animator.autoStart = autoStart;
        if (withIcon) {
            animator.loadingIcon = icon;
        }
        iconRect = &icon;
        return animator;
    }
    // Degrees turned clockwise from upright, in [0, 360).
    float ClockwiseDegrees() const {
        const float z = iconRect->transform().localEulerAngles().z;
        return z < 1e-3F ? 0.0F : 360.0F - z;
    }
    float DegreesFromUpright() const {
        return Quaternion::Angle(Quaternion::Identity, iconRect->transform().localRotation());
    }

    velmora::Runtime runtime;
    RectTransform* iconRect = nullptr;
};

TEST_F(LoadingViewAnimatinoTest, TurnsClockwiseOnceASecondForAsLongAsItRuns) {
    LoadingViewAnimatino& animator = MakeIcon(true);
    Frame();
    EXPECT_FALSE(animator.isAnimationStopped);
    // Fifteen frames at 6 degrees each make 90. The tolerance of 8 leaves room for one frame of
    // slip at the start.
    Frame(15);
    EXPECT_NEAR(ClockwiseDegrees(), 90.0F, 8.0F);
    // Now about 90 frames, or 1.5 s, have passed: 540 degrees, which reads as 180. A single turn
    // that did not chain would have ended upright.
    Frame(75);
    EXPECT_NEAR(ClockwiseDegrees(), 180.0F, 12.0F) << "the second turn follows the first";
    Frame(120);
    EXPECT_TRUE(animator.rotationTween.IsActive());
    // After some three and a half turns there is still one tween, so finished turns do not pile
    // up.
    EXPECT_EQ(TweenLibrary::ActiveCount(), 1U);
}

TEST_F(LoadingViewAnimatinoTest, StopFreezesTheAngleAndARestartBeginsUpright) {
    LoadingViewAnimatino& animator = MakeIcon(true);
    Frame(19);
    animator.StopAnimation();
    const float frozen = ClockwiseDegrees();
    EXPECT_GT(frozen, 60.0F);
    EXPECT_FALSE(animator.rotationTween.IsActive());
    Frame(90);
    EXPECT_TRUE(animator.isAnimationStopped);
    EXPECT_FLOAT_EQ(ClockwiseDegrees(), frozen);

    animator.StartAnimation();
    // Checked with no frame in between: the restart itself must set the icon upright, not the
    // first update after it.
    EXPECT_LT(DegreesFromUpright(), 0.01F);
    Frame(16);
    EXPECT_NEAR(ClockwiseDegrees(), 90.0F, 8.0F);
}

TEST_F(LoadingViewAnimatinoTest, StartingWhileSpinningKeepsOneTurnGoing) {
    LoadingViewAnimatino& animator = MakeIcon(true);
    Frame(10);
    animator.StartAnimation();
    // Two and a half more turns; a second chain begun by the extra start would show up as a count
    // of 2.
    Frame(150);
    EXPECT_EQ(TweenLibrary::ActiveCount(), 1U);
    EXPECT_TRUE(animator.rotationTween.IsActive());
}

TEST_F(LoadingViewAnimatinoTest, WaitsWithoutAutoStartAndNeverSpinsWithoutAnIcon) {
    LoadingViewAnimatino& waiting = MakeIcon(false);
    Frame(30);
    EXPECT_TRUE(waiting.isAnimationStopped);
    EXPECT_LT(DegreesFromUpright(), 0.01F);
    waiting.StartAnimation();
    Frame(15);
    EXPECT_GT(DegreesFromUpright(), 45.0F);

    // The first icon keeps spinning, so the last check holds only because iconRect now points at
    // this new, unlinked one.
    LoadingViewAnimatino& iconless = MakeIcon(true, false);
    Frame();
    iconless.StartAnimation();
    Frame(30);
    // The flag records that a start was asked for, even with nothing to turn; only the tween tells
    // whether anything moves.
    EXPECT_FALSE(iconless.isAnimationStopped);
    EXPECT_FALSE(iconless.rotationTween.IsActive());
    EXPECT_LT(DegreesFromUpright(), 0.01F);
}

}  // namespace
