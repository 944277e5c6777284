// The result view as a player sees it, drawn by the headless host at 1280x720: after a win the
// green title ribbon, the reward in green beside the cash note and the double-reward offer with
// its skip-ad button; after a failure the red ribbon and the three main buttons with the amber
// skip-level button, the reward of nothing in muted grey. VELMORA_SCREENSHOT_DIR keeps the pictures
// there for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "career/GameResultManager.h"
#include "platform/host/HeadlessHost.h"
#include "platform/localization/LocalizationService.h"
#include "platform/render/Image.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/UiTheme.h"
#include "unit/platform/ui/ScreenshotProbe.h"

namespace velmora {
namespace {

// Draws the result view in a headless host and judges the picture by counting pixels inside the
// screen rectangles of named widgets. No level manager takes part: each test passes a finished
// result straight to ShowResult, runs the host until the animations have reached the wanted state,
// and captures one more frame. Colours are compared with the theme's palette within a tolerance,
// so no reference picture is needed. A capture that gives a skip reason skips the test.
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

using ui::test::CountInside;
using ui::test::Near;
using ui::test::Pixel;

// The result is cut to whole pixels and serves as the base for thresholds such as half of a
// ribbon.
int Area(const ui::Rect& rect) {
    return static_cast<int>(rect.width * rect.height);
}

class GameResultScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
    }

    void Run(double seconds) {
        // Time is turned into frames at 60 per second, so 1.5 s is 90 steps. A failed step returns
        // from Run only; the calling test goes on.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
            ASSERT_TRUE(host.StepFrame());
        }
    }

    // How many pixels of `area` are within `tolerance` of `colour`.
    static int PixelsNear(const velmora::Image& image, const ui::Rect& area, const Color& colour,
                          int tolerance) {
        return CountInside(image, area, [&](const Pixel& p) { return Near(p, colour, tolerance); });
    }

    static ui::Rect Rect(std::string_view selector) {
        // A widget that isn't found fails the test but still yields an empty rectangle, so the
        // remaining checks can run.
        const auto widget = ui::UiQuery::Find(selector);
        EXPECT_TRUE(widget.has_value()) << selector;
        return widget ? widget->screenRect : ui::Rect{};
    }

    // The order of these members matters: the scope needs the store, and the host needs the
    // runtime, which must outlive it.
    MemoryPreferenceStore store;
    ScopedPreferenceStore storeScope{store};
    Runtime runtime;
    HeadlessHost host{runtime, WIDTH, HEIGHT};
    const ui::UiTheme::Palette& palette = ui::UiTheme::palette();
};

TEST_F(GameResultScreenshotTest, AWinShowsTheGreenRibbonTheRewardAndTheDoubleRewardOffer) {
    GameResultManager& view = GameResultManager::Build(nullptr);
    // The values are the win flag, mode, level, crashes, seconds and reward, with mode and level
    // counted from zero.
    view.ShowResult({true, 0, 0, 1, 42.0F, 500});
    // 5.6 s is past the 5.2 s at which the skip-ad button appears.
    Run(5.6);
    const ui::test::Screenshot shot = ui::test::CaptureNextFrame(host, "result-win.png");
    // The skip reason is checked first, because a skipped capture need not hold an image.
    if (!shot.skipReason.empty()) {
        GTEST_SKIP() << shot.skipReason;
    }
    ASSERT_TRUE(shot.image.has_value());
    const velmora::Image& image = *shot.image;
    const ui::Rect ribbon = Rect("Title Part/Ribbon");
    // Half the area is enough, since the title's letters cover part of the ribbon.
    EXPECT_GT(PixelsNear(image, ribbon, palette.success, 20), Area(ribbon) / 2)
        << "the title ribbon is not green";
    const ui::Rect title = Rect("Title Part/Title Text");
    // The three channels add up to 765 at most, so a sum above 690 means nearly white, as the
    // title's letters are.
    EXPECT_GT(CountInside(image, title, [](const Pixel& p) { return p[0] + p[1] + p[2] > 690; }),
              300)
        << "no title drawn";
    const ui::Rect reward = Rect("Reward Row/Value");
    EXPECT_GT(PixelsNear(image, reward, palette.success, 40), 150)
        << "the reward is not written in green";
    const ui::Rect note = Rect("Reward Row/Cash Icon");
    // The note has shades of its own, so a pixel counts as green when green leads both red and
    // blue by more than 60, whatever its brightness.
    EXPECT_GT(CountInside(image, note,
                          [](const Pixel& p) { return p[1] > p[0] + 60 && p[1] > p[2] + 60; }),
              Area(note) / 3)
        << "no cash note beside the reward";
    const ui::Rect offer = Rect("Watch Ad Button");
    EXPECT_GT(PixelsNear(image, offer, palette.warning, 24), Area(offer) / 2);
    EXPECT_TRUE(ui::UiQuery::Find("Skip Ad Button").has_value())
        << "the skip-ad button shows after 5.2 s";
    // The main buttons stay away until the offer is taken or declined.
    EXPECT_FALSE(ui::UiQuery::Find("Main Buttons Part/Action Button").has_value());
}

TEST_F(GameResultScreenshotTest, AFailureShowsTheRedRibbonAndTheMainButtonsWithTheSkip) {
    GameResultManager& view = GameResultManager::Build(nullptr);
    view.ShowResult({false, 1, 9, 3, 125.0F, 0});
    Run(1.5);
    const ui::test::Screenshot shot = ui::test::CaptureNextFrame(host, "result-failed.png");
    if (!shot.skipReason.empty()) {
        GTEST_SKIP() << shot.skipReason;
    }
    ASSERT_TRUE(shot.image.has_value());
    const velmora::Image& image = *shot.image;
    const ui::Rect ribbon = Rect("Title Part/Ribbon");
    EXPECT_GT(PixelsNear(image, ribbon, palette.danger, 20), Area(ribbon) / 2)
        << "the title ribbon is not red";
    const ui::Rect skip = Rect("Skip Level Button");
    EXPECT_GT(PixelsNear(image, skip, palette.warning, 24), Area(skip) / 2);
    const ui::Rect again = Rect("Action Button");
    EXPECT_GT(PixelsNear(image, again, palette.success, 24), Area(again) / 2);
    EXPECT_TRUE(ui::UiQuery::Find("text:PLAY AGAIN").has_value());
    EXPECT_TRUE(ui::UiQuery::Find("text:02:05").has_value());
    // Nothing was won: the 0 is drawn, but not in the winning green.
    const ui::Rect reward = Rect("Reward Row/Value");
    EXPECT_EQ(PixelsNear(image, reward, palette.success, 60), 0)
        << "a failure's reward is written in green";
    EXPECT_GT(PixelsNear(image, reward, palette.textMuted, 40), 30)
        << "no reward drawn in the muted grey";
    EXPECT_FALSE(ui::UiQuery::Find("Watch Ad Button").has_value());
}

}  // namespace
}  // namespace velmora
