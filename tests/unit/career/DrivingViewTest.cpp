// The driving view as the template builds it from its description: the objects the settings and
// scripts look for, its buttons reaching the car and camera when tapped with a finger, and the
// HUD components showing the car on the widgets the player sees.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "career/DrivingHud.h"
#include "career/DrivingView.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiQuery.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleMobileControls.h"
#include "platform/vehicle/VehicleSettings.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::VehicleScene;

class DrivingViewTest : public ::testing::Test, public VehicleScene {
protected:
    // The screen size, the mobile controls setting, the car and the camera are all in place before
    // the view is instantiated, and the template is registered before it is looked up by its path.
    // If the instantiation fails, the fatal assertion ends the set-up and the test body is not
    // run.
    void SetUp() override {
        Screen::SetSize(1280, 720);
        VehicleSettings::Instance().SetMobileControllerEnabled(true);
        Ground();
        car = &Car();
        camera = &GameObject::Create("Camera").AddComponent<VehicleCamera>();
        camera->SetTarget(car);
        VehicleSceneRegistry& registry = VehicleSceneRegistry::GetOrCreate();
        registry.RegisterPlayerVehicle(car);
        registry.RegisterPlayerCamera(camera);
        DrivingView::RegisterTemplate();
        GameObject* root = GameObject::Instantiate(std::string(DrivingView::TEMPLATE_PATH));
        ASSERT_NE(root, nullptr);
        view = root->GetComponent<DrivingView>();
        Steps(2);
    }
    // Runs even when the set-up failed, so the changed mobile controls setting does not leak into
    // other tests.
    void TearDown() override { VehicleSettings::Instance() = saved; }

    // Taps the visible widget a selector names, as the script driver does.
    void Tap(std::string_view selector) {
        // The assertions below leave only this helper: after a failed lookup the calling test goes
        // on without the tap.
        const auto widget = ui::UiQuery::Find(selector);
        ASSERT_TRUE(widget.has_value()) << selector;
        ASSERT_TRUE(widget->interactable) << selector;
        const Vector2 at = ui::UiQuery::ScreenCenter(*widget);
        // Both ends of the tap are fed before any step, so the button has to cope with a touch
        // that begins and ends within one frame.
        Input::FeedTouch(7, TouchPhase::Began, at);
        Input::FeedTouch(7, TouchPhase::Ended, at);
        Steps(3);
    }

    // The text the visible widget `selector` shows.
    static std::string Shown(std::string_view selector) {
        const auto widget = ui::UiQuery::Find(selector);
        return widget.has_value() ? widget->text : "(" + std::string(selector) + " not shown)";
    }

    // Copied while the fixture is constructed, before SetUp changes the shared settings; taken any
    // later, it would save the changed value.
    const VehicleSettings saved = VehicleSettings::Instance();
    VehicleController* car = nullptr;
    VehicleCamera* camera = nullptr;
    DrivingView* view = nullptr;
};

TEST_F(DrivingViewTest, HoldsThePedalsTheSettingsToggleAndTheSettingsSlot) {
    ASSERT_NE(view, nullptr);
    const auto gradual = ui::UiQuery::Find("GradualGasPedal");
    ASSERT_TRUE(gradual.has_value());
    EXPECT_TRUE(gradual->interactable);
    // The on/off pedal exists, hidden until the settings choose it.
    EXPECT_FALSE(ui::UiQuery::Find("GasPedal").has_value());
    // The query above does not report hidden widgets, so the pedal is reached through the
    // controls' own reference, which shows that it exists and is merely inactive.
    ASSERT_TRUE(view->mobileControls);
    EXPECT_EQ(view->mobileControls->gasPedal->gameObject().name, "GasPedal");
    EXPECT_FALSE(view->mobileControls->gasPedal->gameObject().activeSelf());
    EXPECT_TRUE(ui::UiQuery::Find("Settings Button").has_value());
    EXPECT_TRUE(ui::UiQuery::Find("HornButton").has_value());
}

// The taps build on one another: each one replaces the indicator state left by the tap before,
// with no Off in between.
TEST_F(DrivingViewTest, IndicatorButtonsReachTheCar) {
    Tap("LeftIndicatorButton");
    EXPECT_EQ(car->indicatorsOn, VehicleController::IndicatorsOn::Left);
    Tap("HazardButton");
    EXPECT_EQ(car->indicatorsOn, VehicleController::IndicatorsOn::All);
    Tap("RightIndicatorButton");
    EXPECT_EQ(car->indicatorsOn, VehicleController::IndicatorsOn::Right);
}

TEST_F(DrivingViewTest, TheHeadlightsButtonCyclesOffLowHighOff) {
    struct Case {
        bool low, high;
        bool lowAfter, highAfter;
    };
    // The first three rows make up the cycle: off, low, low with high, off. The fourth starts with
    // the high beam on alone, which the cycle itself does not produce, and there the tap changes
    // nothing.
    for (const Case c : {Case{false, false, true, false}, Case{true, false, true, true},
                         Case{true, true, false, false}, Case{false, true, false, true}}) {
        // The beams are set directly before each tap, so a failing row does not upset the ones
        // after it.
        car->lowBeamHeadlightsOn = c.low;
        car->highBeamHeadlightsOn = c.high;
        Tap("HeadlightsButton");
        EXPECT_EQ(car->lowBeamHeadlightsOn, c.lowAfter) << c.low << c.high;
        EXPECT_EQ(car->highBeamHeadlightsOn, c.highAfter) << c.low << c.high;
    }
}

TEST_F(DrivingViewTest, TheCameraButtonGoesToTheNextMode) {
    using Mode = VehicleCamera::CameraMode;
    // Each tap starts from the mode the previous one left, so the order of this list is itself
    // what is checked.
    for (const Mode next : {Mode::Orbit, Mode::TOP, Mode::FPS, Mode::TPS}) {
        Tap("CameraButton");
        EXPECT_EQ(camera->cameraMode, next);
    }
}

TEST_F(DrivingViewTest, TheDescribedWidgetsShowTheCar) {
    // The horn sounds while a finger is on its button only.
    const auto horn = ui::UiQuery::Find("HornButton");
    ASSERT_TRUE(horn.has_value());
    const Vector2 at = ui::UiQuery::ScreenCenter(*horn);
    Input::FeedTouch(3, TouchPhase::Began, at);
    Steps(2);
    EXPECT_TRUE(car->hornOn);
    Input::FeedTouch(3, TouchPhase::Ended, at);
    Steps(2);
    EXPECT_FALSE(car->hornOn);

    DriveTo(*car, 30.0F, 6.0F);
    car->throttleInput = 1.0F;
    Steps(1);
    ASSERT_GT(car->speed, 20.0F);
    EXPECT_EQ(Shown("SpeedText"), RPMDashboard::FormatSpeed(car->speed));
    EXPECT_EQ(Shown("GearText"), RPMDashboard::GearDisplay(*car));
    const Transform* needle = view->transform().Find("RPMDashboard/Needle");
    ASSERT_NE(needle, nullptr);
    EXPECT_NEAR(needle->localEulerAngles().z,
                360.0F - view->dashboard->NeedleDegrees(car->engineRPM), 0.5F);

    // The left arrow lights with the blink, the right one stays off.
    Tap("LeftIndicatorButton");
    const auto colour = [this](std::string_view path) {
        const Transform* arrow = view->transform().Find(path);
        return arrow != nullptr ? arrow->gameObject().GetComponent<ui::Image>()->color() : Color{};
    };
    bool sawLit = false;
    for (int frame = 0; frame < 60 && !sawLit; ++frame) {
        Steps(1);
        sawLit = car->IndicatorsLit();
    }
    ASSERT_TRUE(sawLit);
    EXPECT_EQ(colour("Indicators/LeftIndicatorButton/Arrow"), view->indicators->colorON);
    EXPECT_EQ(colour("Indicators/RightIndicatorButton/Arrow"), view->indicators->colorOFF);
}

}  // namespace
}  // namespace velmora
