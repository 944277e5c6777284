// The on-screen driving controls on a real car: fingers at once, the wheel and slider springs,
// the steering kinds, tilt, the steer buttons' ramp, reverse, leaving idle inputs alone, and no
// controls at all when their description cannot be read.
#include <gtest/gtest.h>

#include <cmath>  // std::sin
#include <filesystem>
#include <vector>

#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/vehicle/VehicleMobileControls.h"
#include "platform/vehicle/VehicleSettings.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::VehicleScene;
using Kind = VehicleSettings::MobileController;

// Plays fingers and tilt on the on-screen controls, built on a canvas of fixed size, and checks
// what reaches the player's car. Touch points are computed from the controls' screen rectangles,
// and each touch helper runs one step after feeding, so its effect can be checked at once. The
// steering kind lives in the shared VehicleSettings instance, which the fixture changes for each
// test and puts back in TearDown. Several tests also check that idle or hidden controls leave the
// car's inputs to others.
class VehicleMobileControlsTest : public ::testing::Test, public VehicleScene {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        settings.SetMobileControllerEnabled(true);
        settings.SetMobileController(Kind::SteeringWheel);
        Ground();
        car = &Car();
        VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(car);
        controls = &VehicleMobileControls::Build(ui::UiFactory::CreateCanvas().transform());
        Seconds(0.5F);
    }
    void TearDown() override { settings = saved; }

    static Vector2 Center(const Component& control) {
        return control.GetComponent<ui::RectTransform>()->screenRect().center();
    }
    // A point on the wheel `degrees` clockwise from 3 o'clock, at 80 % of its radius.
    Vector2 OnWheel(float degrees) const {
        // Screen y grows downwards, so a growing angle runs clockwise: 90 degrees is the bottom of
        // the wheel. Width * 0.4 is 80 % of the half width.
        const ui::Rect rect =
            controls->steeringWheel->GetComponent<ui::RectTransform>()->screenRect();
        const float r = rect.width * 0.4F;
        const float radians = degrees * Mathf::Deg2Rad;
        return rect.center() + Vector2{std::cos(radians), std::sin(radians)} * r;
    }
    void Press(Vector2 at, int finger) {
        Input::FeedTouch(finger, TouchPhase::Began, at);
        Steps(1);
    }
    void Move(Vector2 at, int finger) {
        Input::FeedTouch(finger, TouchPhase::Moved, at);
        Steps(1);
    }
    void Release(Vector2 at, int finger) {
        Input::FeedTouch(finger, TouchPhase::Ended, at);
        Steps(1);
    }
    // Drags a pressed finger round the wheel, clockwise, in 30-degree moves.
    void TurnWheel(float fromDegrees, float toDegrees, int finger) {
        // The start angle is not fed, as the finger is already there: 0 to 90 feeds 30, 60 and 90.
        // Moves far below a half turn leave no doubt which way the wheel went, and the 0.01 keeps
        // rounding from dropping the last one.
        for (float degrees = fromDegrees + 30.0F; degrees <= toDegrees + 0.01F; degrees += 30.0F) {
            Move(OnWheel(degrees), finger);
        }
    }

    VehicleSettings& settings = VehicleSettings::Instance();
    // Copied while the fixture is constructed, before SetUp changes the shared instance; a copy
    // taken later would restore the test's own values.
    const VehicleSettings saved = VehicleSettings::Instance();
    VehicleController* car = nullptr;
    VehicleMobileControls* controls = nullptr;
};

TEST_F(VehicleMobileControlsTest, WheelAndPedalHeldByTwoFingersBothReachTheCar) {
    const Vector2 pedalTop = Center(*controls->gradualGasPedal) + Vector2{0.0F, -130.0F};
    Press(pedalTop, 1);
    Press(OnWheel(0.0F), 2);
    TurnWheel(0.0F, 90.0F, 2);
    // The lock is 270 degrees, so a quarter turn gives a third of full steering.
    EXPECT_NEAR(car->steerInput, 90.0F / 270.0F, 0.01F);
    EXPECT_GT(car->throttleInput, 0.8F);
    Seconds(1.0F);
    EXPECT_GT(car->speed, 3.0F);
    // Going on round the wheel: past a half turn it keeps counting, up to the lock.
    TurnWheel(90.0F, 360.0F, 2);
    // The finger has gone 360 degrees round, but the angle stops at the lock.
    EXPECT_FLOAT_EQ(controls->steeringWheel->angleDegrees(), 270.0F);
    EXPECT_FLOAT_EQ(car->steerInput, 1.0F);
    // Lifting the steering finger leaves the pedal finger pressing.
    Release(OnWheel(0.0F), 2);
    // Time enough for the released wheel to spring back to the centre.
    Seconds(1.0F);
    EXPECT_FLOAT_EQ(car->steerInput, 0.0F);
    EXPECT_GT(car->throttleInput, 0.8F);
    EXPECT_TRUE(controls->gradualGasPedal->isHeld());
    EXPECT_EQ(controls->gradualGasPedal->fingerId(), 1);
}

TEST_F(VehicleMobileControlsTest, TheWheelSpringsBackSmoothlyAndThenLeavesTheInputAlone) {
    Press(OnWheel(0.0F), 3);
    TurnWheel(0.0F, 180.0F, 3);
    ASSERT_NEAR(controls->steeringWheel->angleDegrees(), 180.0F, 0.01F);
    Release(OnWheel(180.0F), 3);
    std::vector<float> angles;
    // Release has already run one step, so angles[0] is the first angle on the way back; 30 steps
    // of 0.02 s cover 0.6 s.
    for (int i = 0; i < 30; ++i) {
        angles.push_back(controls->steeringWheel->angleDegrees());
        Steps(1);
    }
    // Several frames on the way back, each nearer the centre, and none overshooting.
    EXPECT_GT(angles[3], 10.0F);
    // Equal neighbours are allowed, because the angle stays at 0 once the wheel is home.
    for (std::size_t i = 1; i < angles.size(); ++i) {
        EXPECT_LE(angles[i], angles[i - 1]);
        EXPECT_GE(angles[i], 0.0F);
    }
    EXPECT_FLOAT_EQ(controls->steeringWheel->angleDegrees(), 0.0F);
    EXPECT_FLOAT_EQ(car->steerInput, 0.0F);
    // An idle wheel does not hold the input at 0 against other drivers.
    car->steerInput = -0.4F;
    // A wheel that wrote its 0 on every step would overwrite the -0.4 here.
    Steps(5);
    EXPECT_FLOAT_EQ(car->steerInput, -0.4F);
}

TEST_F(VehicleMobileControlsTest, TheGradualPedalFollowsTheFingerAndSpringsBackToZero) {
    const Vector2 center = Center(*controls->gradualGasPedal);
    Press(center, 4);
    EXPECT_NEAR(controls->gradualGasPedal->value(), 0.5F, 0.02F);
    EXPECT_NEAR(car->throttleInput, 0.5F, 0.02F);
    // Sliding off the top keeps it at full, as a finger held on a pedal does.
    Move(center + Vector2{0.0F, -400.0F}, 4);
    EXPECT_FLOAT_EQ(controls->gradualGasPedal->value(), 1.0F);
    Release(center + Vector2{0.0F, -400.0F}, 4);
    // Taken one step after the finger lifts: a value strictly between 0 and 1 shows a spring under
    // way, not a jump to zero.
    const float justReleased = controls->gradualGasPedal->value();
    EXPECT_GT(justReleased, 0.0F);
    EXPECT_LT(justReleased, 1.0F);
    Seconds(0.3F);
    EXPECT_FLOAT_EQ(controls->gradualGasPedal->value(), 0.0F);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.0F);
}

TEST_F(VehicleMobileControlsTest, EachSteeringKindShowsOnlyItsOwnControls) {
    struct Case {
        bool enabled;
        Kind kind;
        bool wheel, buttons, tilt, pedals;
    };
    const Case cases[] = {
        {true, Kind::SteeringWheel, true, false, false, true},
        {true, Kind::TouchScreen, false, true, false, true},
        {true, Kind::Gyro, false, false, true, true},
        {false, Kind::SteeringWheel, false, false, false, false},
    };
    for (const Case& c : cases) {
        settings.SetMobileControllerEnabled(c.enabled);
        settings.SetMobileController(c.kind);
        // The groups follow the settings only when a step runs.
        Steps(1);
        // Adding 10 when disabled tells the last case from the first, which has the same kind.
        SCOPED_TRACE(static_cast<int>(c.kind) + (c.enabled ? 0 : 10));
        EXPECT_EQ(controls->steeringWheelGroup->activeSelf(), c.wheel);
        EXPECT_EQ(controls->steerButtonsGroup->activeSelf(), c.buttons);
        EXPECT_EQ(controls->tiltGroup->activeSelf(), c.tilt);
        EXPECT_EQ(controls->pedalsGroup->activeSelf(), c.pedals);
    }
}

TEST_F(VehicleMobileControlsTest, SteerButtonsRampWhileHeldAndRecentreWhenLetGo) {
    settings.SetMobileController(Kind::TouchScreen);
    // Lets the button group appear before its position is read and pressed.
    Steps(1);
    const Vector2 right = Center(*controls->steerRightButton);
    Press(right, 5);
    // Press ran the first step, so these nine make ten: 10 * 0.02 s = 0.2 s.
    Steps(9);
    // 0.2 s at 2.2 per second.
    EXPECT_NEAR(car->steerInput, 0.44F, 0.05F);
    // Unclamped, the ramp would reach about 1.54 by now, so this also checks the stop at 1.
    Seconds(0.5F);
    EXPECT_FLOAT_EQ(car->steerInput, 1.0F);
    Release(right, 5);
    // One step after the release the steering is still on its way back.
    EXPECT_GT(car->steerInput, 0.0F);
    Seconds(0.3F);
    EXPECT_FLOAT_EQ(car->steerInput, 0.0F);
}

TEST_F(VehicleMobileControlsTest, TiltSteersBeyondTheDeadZoneUpToFullLock) {
    settings.SetMobileController(Kind::Gyro);
    // Gravity as the device would feel it: upright gives (0, -1, 0), and a positive roll moves it
    // towards +x, which steers right.
    const auto roll = [](float degrees) {
        const float r = degrees * Mathf::Deg2Rad;
        return Vector3{std::sin(r), -std::cos(r), 0.0F};
    };
    struct Case {
        float rollDegrees;
        float steer;
    };
    // Dead zone 2 degrees, full lock at 28.
    for (const Case c : {Case{1.5F, 0.0F}, Case{15.0F, 0.5F}, Case{-15.0F, -0.5F},
                         Case{40.0F, 1.0F}, Case{0.0F, 0.0F}}) {
        // 15 degrees gives (15 - 2) / (28 - 2) = 0.5, and 40 is clamped to 1. The closing 0
        // follows full lock, so the centre must be written back too, within a single step.
        Input::FeedAcceleration(roll(c.rollDegrees));
        Steps(1);
        EXPECT_NEAR(car->steerInput, c.steer, 0.01F) << c.rollDegrees;
    }
}

TEST_F(VehicleMobileControlsTest, ReverseMakesTheGasDriveBackwardsAndTheBrakeHolds) {
    controls->reverseButton->Press();
    ASSERT_TRUE(controls->reverseSelected());
    const Vector2 pedalTop = Center(*controls->gradualGasPedal) + Vector2{0.0F, -130.0F};
    Press(pedalTop, 1);
    // With reverse selected the gas pedal feeds the brake input, since that is the pedal that
    // drives this car backwards; the throttle would brake it.
    EXPECT_FLOAT_EQ(car->throttleInput, 0.0F);
    EXPECT_GT(car->brakeInput, 0.8F);
    Seconds(2.0F);
    EXPECT_EQ(car->direction, -1);
    EXPECT_LT(car->ForwardSpeed(), -0.5F);
    Release(pedalTop, 1);
    const Vector2 brake = Center(*controls->brakeButton);
    Press(brake, 2);
    // The button sends the hold value because an ordinary brake press would go on driving the car
    // backwards, as the gas pedal has just done.
    EXPECT_FLOAT_EQ(car->brakeInput, VehicleMobileControls::HOLD_BRAKE_INPUT);
    Seconds(2.0F);
    EXPECT_LT(car->speed, 0.5F);
    // Held at a standstill the brake never turns the gearbox round.
    EXPECT_EQ(car->direction, -1);
    Release(brake, 2);
    // Unlike the sliding pedal, the button drops to zero in the very step of the release.
    EXPECT_FLOAT_EQ(car->brakeInput, 0.0F);
}

TEST_F(VehicleMobileControlsTest,
       TheReverseIconIsLitWhileReverseIsSelectedAndAsDescribedOtherwise) {
    const Color described = controls->reverseIcon->color();
    controls->reverseButton->Press();
    EXPECT_EQ(controls->reverseIcon->color(), ui::UiTheme::palette().warning);
    controls->reverseButton->Press();
    EXPECT_EQ(controls->reverseIcon->color(), described);
}

TEST_F(VehicleMobileControlsTest, DisabledControlsNeverWriteTheCar) {
    // Read while the pedal is still shown, before the next lines hide it.
    const Vector2 pedal = Center(*controls->gradualGasPedal);
    settings.SetMobileControllerEnabled(false);
    Steps(1);
    // Set only after the step that hides the controls, so the check covers the steps in which they
    // are already off.
    car->throttleInput = 0.3F;
    // The pedal is hidden; a press where it was changes nothing.
    Press(pedal, 1);
    Steps(3);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.3F);
    // The hidden pedal did not register the press at all, rather than merely keeping it from the
    // car.
    EXPECT_FLOAT_EQ(controls->gas(), 0.0F);
    Release(pedal, 1);
}

// Without the description's file there is nothing to press: the error names the file, and the
// car is left to the keyboard, a game controller or a script.
class VehicleMobileControlsWithoutFileTest : public ::testing::Test, public VehicleScene {
protected:
    void SetUp() override {
        Application::SetContentPath("/nonexistent");
        VehicleSettings::Instance().SetMobileControllerEnabled(true);
        Ground();
        car = &Car();
        VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(car);
    }
    void TearDown() override {
        Application::SetContentPath(previousContent);
        VehicleSettings::Instance() = saved;
    }

    const std::filesystem::path previousContent = Application::contentPath();
    const VehicleSettings saved = VehicleSettings::Instance();
    VehicleController* car = nullptr;
};

TEST_F(VehicleMobileControlsWithoutFileTest, BuildsNoControlsAndLeavesTheCarAlone) {
    LogCapture log;
    VehicleMobileControls& controls =
        VehicleMobileControls::Build(ui::UiFactory::CreateCanvas().transform());
    EXPECT_EQ(log.Count(LogLevel::Error, "platform/VehicleControls"), 1U);
    EXPECT_EQ(controls.transform().childCount(), 0);
    EXPECT_FALSE(controls.steeringWheel);
    car->throttleInput = 0.4F;
    car->steerInput = -0.5F;
    Steps(3);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.4F);
    EXPECT_FLOAT_EQ(car->steerInput, -0.5F);
}

}  // namespace
}  // namespace velmora
