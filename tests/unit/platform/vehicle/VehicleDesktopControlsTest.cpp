// Driving with a game controller: sticks and triggers past their dead zones, buttons for the
// handbrake, horn, lights, indicators and camera, a controller that goes away mid-drive, and a
// locked camera mode that no camera input leaves.
#include <gtest/gtest.h>

#include "platform/runtime/Application.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleDesktopControls.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::VehicleScene;
using Indicators = VehicleController::IndicatorsOn;

// Feeds a fake gamepad, and once a key, into Input and checks what the desktop controls then write
// to the player's car and camera. SetUp registers both in the scene registry, adds the controls
// and connects the pad. A test then feeds input and runs at least one step before it looks, since
// fed input reaches the car only in a step. A fed axis or button keeps its value until it is fed
// again.
class VehicleDesktopControlsTest : public ::testing::Test, public VehicleScene {
protected:
    void SetUp() override {
        Ground();
        car = &Car();
        GameObject& eye = GameObject::Create("Camera");
        camera = &eye.AddComponent<VehicleCamera>();
        camera->SetTarget(car);
        VehicleSceneRegistry& registry = VehicleSceneRegistry::GetOrCreate();
        registry.RegisterPlayerVehicle(car);
        registry.RegisterPlayerCamera(camera);
        GameObject::Create("Controls").AddComponent<VehicleDesktopControls>();
        Input::FeedGamepadConnected(PAD, true);
        Seconds(0.5F);
    }
    // Down and up are both fed before a step runs, so a switch has to catch the press itself; one
    // that only samples the held state would miss it.
    void Tap(GamepadButton button) {
        Input::FeedGamepadButton(PAD, button, true);
        Input::FeedGamepadButton(PAD, button, false);
        Steps(2);
    }

    static constexpr int PAD = 11;
    VehicleController* car = nullptr;
    VehicleCamera* camera = nullptr;
};

TEST_F(VehicleDesktopControlsTest, SticksAndTriggersDriveBeyondTheirDeadZones) {
    struct Case {
        float stick, rightTrigger, leftTrigger;
        float steer, throttle, brake;
    };
    // Dead zones: 0.18 on the stick, 0.04 on the triggers; the rest is rescaled to 0..1.
    const Case cases[] = {
        {0.1F, 0.02F, 0.0F, 0.0F, 0.0F, 0.0F},
        {0.59F, 0.52F, 0.0F, 0.5F, 0.5F, 0.0F},
        {-1.0F, 1.0F, 0.0F, -1.0F, 1.0F, 0.0F},
        {0.0F, 0.0F, 0.76F, 0.0F, 0.0F, 0.75F},
    };
    // The stick gives (0.59 - 0.18) / 0.82 = 0.5, the right trigger (0.52 - 0.04) / 0.96 = 0.5 and
    // the left one 0.72 / 0.96 = 0.75. The sign of the stick survives the rescaling.
    for (const Case& c : cases) {
        // All three axes are fed in each case, or a value from the case before would still be
        // held.
        Input::FeedGamepadAxis(PAD, GamepadAxis::LeftX, c.stick);
        Input::FeedGamepadAxis(PAD, GamepadAxis::RightTrigger, c.rightTrigger);
        Input::FeedGamepadAxis(PAD, GamepadAxis::LeftTrigger, c.leftTrigger);
        Steps(1);
        EXPECT_NEAR(car->steerInput, c.steer, 0.01F) << c.stick;
        EXPECT_NEAR(car->throttleInput, c.throttle, 0.01F) << c.rightTrigger;
        EXPECT_NEAR(car->brakeInput, c.brake, 0.01F) << c.leftTrigger;
    }
}

TEST_F(VehicleDesktopControlsTest, APadThatGoesAwayReleasesTheCarOnceAndThenLeavesItAlone) {
    Input::FeedGamepadAxis(PAD, GamepadAxis::RightTrigger, 1.0F);
    Seconds(1.0F);
    ASSERT_GT(car->speed, 2.0F);
    Input::FeedGamepadButton(PAD, GamepadButton::A, true);
    Steps(1);
    ASSERT_FLOAT_EQ(car->handbrakeInput, 1.0F);
    // No axis or button release is fed, so the zeros below must come from noticing the lost pad.
    Input::FeedGamepadConnected(PAD, false);
    Steps(2);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.0F);
    EXPECT_FLOAT_EQ(car->handbrakeInput, 0.0F);
    // Stands for another driver's input: zeroing the car on each step without a pad would wipe it
    // out.
    car->throttleInput = 0.6F;
    Steps(3);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.6F);
}

TEST_F(VehicleDesktopControlsTest, ButtonsWorkTheSwitchesAndTheCamera) {
    Input::FeedGamepadButton(PAD, VehicleDesktopControls::HORN_BUTTON, true);
    Steps(1);
    EXPECT_TRUE(car->hornOn);
    EXPECT_TRUE(VehicleDesktopControls::HornHeld());
    Input::FeedGamepadButton(PAD, VehicleDesktopControls::HORN_BUTTON, false);
    Steps(1);
    EXPECT_FALSE(car->hornOn);

    Tap(VehicleDesktopControls::LIGHTS_BUTTON);
    EXPECT_TRUE(car->lowBeamHeadlightsOn && !car->highBeamHeadlightsOn);
    Tap(VehicleDesktopControls::LIGHTS_BUTTON);
    EXPECT_TRUE(car->lowBeamHeadlightsOn && car->highBeamHeadlightsOn);
    Tap(VehicleDesktopControls::LIGHTS_BUTTON);
    EXPECT_FALSE(car->lowBeamHeadlightsOn || car->highBeamHeadlightsOn);

    Tap(VehicleDesktopControls::LEFT_INDICATOR_BUTTON);
    EXPECT_EQ(car->indicatorsOn, Indicators::Left);
    // Right replaces Left directly, without passing through Off; the hazard button likewise
    // replaces Right.
    Tap(VehicleDesktopControls::RIGHT_INDICATOR_BUTTON);
    EXPECT_EQ(car->indicatorsOn, Indicators::Right);
    Tap(VehicleDesktopControls::HAZARD_BUTTON);
    EXPECT_EQ(car->indicatorsOn, Indicators::All);
    Tap(VehicleDesktopControls::HAZARD_BUTTON);
    EXPECT_EQ(car->indicatorsOn, Indicators::Off);

    // The modes expected below are counted from this starting one.
    ASSERT_EQ(camera->cameraMode, VehicleCamera::CameraMode::TPS);
    Tap(VehicleDesktopControls::CAMERA_BUTTON);
    EXPECT_EQ(camera->cameraMode, VehicleCamera::CameraMode::Orbit);
    // The key moves on from the mode the pad button left, so both advance one shared cycle.
    Input::FeedKey(VehicleDesktopControls::CAMERA_KEY, true);
    Input::FeedKey(VehicleDesktopControls::CAMERA_KEY, false);
    Steps(2);
    EXPECT_EQ(camera->cameraMode, VehicleCamera::CameraMode::TOP);
}

// A locked first-person view (hardcore mode's driver's view) holds for the controller's Y, the
// keyboard's C and the on-screen button's call alike; unlocked, they cycle the modes again.
TEST_F(VehicleDesktopControlsTest, ALockedModeHoldsForEveryCameraInput) {
    using Mode = VehicleCamera::CameraMode;
    camera->LockMode(Mode::FPS);
    ASSERT_EQ(camera->cameraMode, Mode::FPS);
    Tap(VehicleDesktopControls::CAMERA_BUTTON);
    EXPECT_EQ(camera->cameraMode, Mode::FPS) << "the controller's Y left the locked view";
    Input::FeedKey(VehicleDesktopControls::CAMERA_KEY, true);
    Input::FeedKey(VehicleDesktopControls::CAMERA_KEY, false);
    Steps(2);
    EXPECT_EQ(camera->cameraMode, Mode::FPS) << "the C key left the locked view";
    camera->ChangeCamera();
    Steps(1);
    EXPECT_EQ(camera->cameraMode, Mode::FPS) << "the camera button left the locked view";
    camera->ChangeCamera(Mode::TOP);
    Steps(1);
    EXPECT_EQ(camera->cameraMode, Mode::FPS);
    // First person means the driver's eye, also after the attempts.
    const Vector3 eye = car->transform().TransformPoint(car->definition.driverEyePosition);
    EXPECT_LT(Vector3::Distance(camera->transform().position(), eye), 1e-3F);

    camera->Unlock();
    Tap(VehicleDesktopControls::CAMERA_BUTTON);
    EXPECT_EQ(camera->cameraMode, Mode::TPS);
    Input::FeedKey(VehicleDesktopControls::CAMERA_KEY, true);
    Input::FeedKey(VehicleDesktopControls::CAMERA_KEY, false);
    Steps(2);
    EXPECT_EQ(camera->cameraMode, Mode::Orbit);
}

}  // namespace
}  // namespace velmora
