// The rewarded ad's view as a player sees it mid-countdown, drawn by the headless host at
// 1280x720: the countdown ring shows its accent fill, the car in its paint is on the road in the
// middle, and the skip button is drawn once its delay has passed. VELMORA_SCREENSHOT_DIR keeps
// the picture there for a person to look at.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <algorithm>  // std::max, std::min
#include <array>
#include <cstdlib>    // std::getenv, std::abs
#include <filesystem>
#include <functional>
#include <string>

#include "platform/host/HeadlessHost.h"
#include "platform/render/Image.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/UiTheme.h"

namespace velmora {
namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

bool Near(const std::array<std::uint8_t, 4>& pixel, const Color& colour, int tolerance) {
    const float wanted[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c) {
        if (std::abs(pixel[c] - static_cast<int>(wanted[c] * 255.0F + 0.5F)) > tolerance) {
            return false;
        }
    }
    return true;
}

int CountInside(const velmora::Image& image, const ui::Rect& area, const std::function<bool(std::array<std::uint8_t, 4>)>& test) {
    int count = 0;
    for (int y = std::max(0, static_cast<int>(area.y)); y < std::min(HEIGHT, static_cast<int>(area.y + area.height)); ++y) {
        for (int x = std::max(0, static_cast<int>(area.x)); x < std::min(WIDTH, static_cast<int>(area.x + area.width)); ++x) {
            count += test(image.At(x, y)) ? 1 : 0;
        }
    }
    return count;
}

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
    const auto keepDir = std::getenv("VELMORA_SCREENSHOT_DIR");
    const std::filesystem::path shot =
        keepDir != nullptr ? std::filesystem::path(keepDir) / "rewarded-ad-view.png"
                           : std::filesystem::temp_directory_path() / ("rewarded-ad-" + std::to_string(::getpid()) + ".png");
    std::string error;
    if (!host.CaptureNextFrame(shot.string(), error)) {
        GTEST_SKIP() << "no offscreen GPU here: " << error;
    }
    ASSERT_TRUE(host.StepFrame());
    const auto image = ReadPng(shot.string());
    ASSERT_TRUE(image.has_value());
    if (keepDir == nullptr) {
        std::filesystem::remove(shot);
    }

    const auto ring = ui::UiQuery::Find("Countdown/Fill");
    const auto car = ui::UiQuery::Find("HouseAd/Car/Body");
    const auto skip = ui::UiQuery::Find("RewardedAdView/SkipButton");
    ASSERT_TRUE(ring && car && skip);
    EXPECT_EQ(ui::UiQuery::Find("RewardedAdView/CloseButton"), std::nullopt) << "the close shows before the countdown ends";

    const Color accent = ui::UiTheme::palette().accent;
    const int ringPixels = static_cast<int>(ring->screenRect.width * ring->screenRect.height);
    const int filled = CountInside(*image, ring->screenRect, [&](auto p) { return Near(p, accent, 24); });
    // Three of five seconds are left: the fill covers a good part of the ring, not all of it.
    EXPECT_GT(filled, ringPixels / 10) << "no countdown fill drawn";
    const int paint = CountInside(*image, car->screenRect, [&](auto p) { return Near(p, settings.featuredCarPaint, 24); });
    EXPECT_GT(paint, static_cast<int>(car->screenRect.width * car->screenRect.height) / 3) << "the car is not in place";
    const int label = CountInside(*image, skip->screenRect, [](auto p) { return p[0] + p[1] + p[2] > 600; });
    EXPECT_GT(label, 50) << "the skip button has no label drawn";
}

}  // namespace
}  // namespace velmora
