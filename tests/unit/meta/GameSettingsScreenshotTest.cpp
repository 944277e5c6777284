// The in-game settings menu as a player sees it over the driving view, drawn by the headless
// host at 1280x720 with the driving options open: the stored tilt steering and on/off pedal
// carry the accent frame and the others do not, and the skip entry shows its gold price.
// VELMORA_SCREENSHOT_DIR keeps the picture there for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>  // std::max, std::min
#include <string>

#include "career/DrivingView.h"
#include "meta/GameSettingsMenu.h"
#include "platform/host/HeadlessHost.h"
#include "platform/localization/LocalizationService.h"
#include "platform/render/Image.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/UiTheme.h"
#include "platform/vehicle/VehicleSettings.h"
#include "unit/platform/ui/ScreenshotProbe.h"

namespace velmora {
namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

using ui::test::Near;

// Accent pixels on the frame around a card: the band just outside its rect.
int FramePixels(const velmora::Image& image, const ui::Rect& card) {
    const Color accent = ui::UiTheme::palette().accent;
    int count = 0;
    const int top = std::max(0, static_cast<int>(card.y) - 4);
    const int bottom = std::min(HEIGHT - 1, static_cast<int>(card.y + card.height) + 3);
    for (int x = std::max(0, static_cast<int>(card.x) + 10);
         x < std::min(WIDTH, static_cast<int>(card.x + card.width) - 10); ++x) {
        count += Near(image.At(x, top), accent, 30) ? 1 : 0;
        count += Near(image.At(x, bottom), accent, 30) ? 1 : 0;
    }
    return count;
}

TEST(GameSettingsScreenshotTest, TheDrivingOptionsMarkTheStoredTiltAndOnOffPedal) {
    const VehicleSettings saved = VehicleSettings::Instance();
    ASSERT_TRUE(LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
    MemoryPreferenceStore store;
    ScopedPreferenceStore storeScope(store);
    store.SetInt("DRIVING_CONTROLLER_TYPE", 2);
    store.SetInt("DRIVING_CONTROLLER_PEDAL_TYPE", 1);
    Runtime runtime;
    HeadlessHost host(runtime, WIDTH, HEIGHT);
    GameObject& drivingView = DrivingView::Build(nullptr);
    GameSettingsMenu& menu =
        GameSettingsMenu::Build(nullptr, GameSettingsMenu::CAREER_SCENE_NUMBER, &drivingView);
    ASSERT_TRUE(host.StepFrame());
    // As the level's manager opens it.
    menu.SettingsMenuCanvas->SetEnabled(true);
    menu.OpenMenu();
    drivingView.SetActive(false);
    menu.DrivingOptionsClicked();
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_TRUE(host.StepFrame());
    }

    const ui::test::Screenshot shot = ui::test::CaptureNextFrame(host, "game-settings.png");
    if (!shot.skipReason.empty()) {
        VehicleSettings::Instance() = saved;
        GTEST_SKIP() << shot.skipReason;
    }
    ASSERT_TRUE(shot.image.has_value());
    const velmora::Image& image = *shot.image;

    const auto rect = [](std::string_view selector) {
        const auto widget = ui::UiQuery::Find(selector);
        EXPECT_TRUE(widget.has_value()) << selector;
        return widget ? widget->screenRect : ui::Rect{};
    };
    EXPECT_GT(FramePixels(image, rect("Driving Options Contents/Tilt")), 100)
        << "the stored steering kind is not framed";
    EXPECT_EQ(FramePixels(image, rect("Driving Options Contents/Steering Wheel")), 0);
    EXPECT_EQ(FramePixels(image, rect("Driving Options Contents/Buttons")), 0);
    EXPECT_GT(FramePixels(image, rect("Driving Options Contents/Simple Pedal")), 100);
    EXPECT_EQ(FramePixels(image, rect("Driving Options Contents/Gradual Pedal")), 0);
    EXPECT_TRUE(ui::UiQuery::Find("Skip Level Button/Price").has_value());
    EXPECT_FALSE(ui::UiQuery::Find("GasPedal").has_value())
        << "the driving view is hidden while the menu is open";
    VehicleSettings::Instance() = saved;
}

}  // namespace
}  // namespace velmora
