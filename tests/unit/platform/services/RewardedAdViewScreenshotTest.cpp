// The rewarded ad's view as a player sees it mid-countdown, drawn by the headless host at
// 1280x720: the countdown ring shows its accent fill, the car in its paint is on the road in the
// middle, and the skip button is drawn once its delay has passed. VELMORA_SCREENSHOT_DIR keeps
// the picture there for a person to look at.
#include <gtest/gtest.h>

#include <optional>

#include "platform/host/HeadlessHost.h"
#include "platform/render/Image.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/UiTheme.h"
#include "unit/platform/ui/ScreenshotProbe.h"

namespace velmora {
namespace {

using ui::test::CountInside;
using ui::test::Near;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

TEST(RewardedAdViewScreenshotTest, MidCountdownTheViewShowsTheRingTheCarAndTheSkipButton) {
    Runtime runtime;
    HeadlessHost host(runtime, WIDTH, HEIGHT);
    LocalAdNetworkSettings settings;
    settings.initDelaySeconds = 0.0;
    settings.loadDelaySeconds = 0.0;
    LocalAdNetwork network(settings);
    network.Initialize("velmora01", std::nullopt);
    ASSERT_TRUE(host.StepFrame());
    auto ad = network.CreateRewardedAd("rewarded00000001");
    ad->Load();
    ASSERT_TRUE(host.StepFrame());
    ASSERT_TRUE(ad->IsReady());
    ad->Show();
    // 2.5 s in: the car has arrived, the skip button is offered and 3 s are left.
    for (int frame = 0; frame < 150; ++frame) {
        ASSERT_TRUE(host.StepFrame());
    }
    const ui::test::Screenshot shot = ui::test::CaptureNextFrame(host, "rewarded-ad-view.png");
    if (!shot.skipReason.empty()) {
        GTEST_SKIP() << shot.skipReason;
    }
    ASSERT_TRUE(shot.image.has_value());
    const velmora::Image& image = *shot.image;

    const auto ring = ui::UiQuery::Find("Countdown/Fill");
    const auto car = ui::UiQuery::Find("HouseAd/Car/Body");
    const auto skip = ui::UiQuery::Find("RewardedAdView/SkipButton");
    ASSERT_TRUE(ring && car && skip);
    EXPECT_EQ(ui::UiQuery::Find("RewardedAdView/CloseButton"), std::nullopt)
        << "the close shows before the countdown ends";

    const Color accent = ui::UiTheme::palette().accent;
    const int ringPixels = static_cast<int>(ring->screenRect.width * ring->screenRect.height);
    const int filled =
        CountInside(image, ring->screenRect, [&](auto p) { return Near(p, accent, 24); });
    // Three of five seconds are left: the fill covers a good part of the ring, not all of it.
    EXPECT_GT(filled, ringPixels / 10) << "no countdown fill drawn";
    const int paint = CountInside(image, car->screenRect,
                                  [&](auto p) { return Near(p, settings.featuredCarPaint, 24); });
    EXPECT_GT(paint, static_cast<int>(car->screenRect.width * car->screenRect.height) / 3)
        << "the car is not in place";
    const int label =
        CountInside(image, skip->screenRect, [](auto p) { return p[0] + p[1] + p[2] > 600; });
    EXPECT_GT(label, 50) << "the skip button has no label drawn";
}

}  // namespace
}  // namespace velmora
