// VehicleDesktopControls: reads the game controllers and the camera key once a frame, after
// every update, and writes what is in use to the scene's player vehicle and camera.
#include "platform/vehicle/VehicleDesktopControls.h"

#include <algorithm>  // std::max
#include <cmath>      // std::abs

#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

namespace velmora {

namespace {

// Rescales the travel beyond the dead zone to 0..1, keeping the sign.
float BeyondDeadZone(float value, float deadZone) {
    const float beyond =
        std::max(0.0F, std::abs(value) - deadZone) / std::max(0.01F, 1.0F - deadZone);
    return Mathf::Sign(value) * Mathf::Clamp01(beyond);
}

using Indicators = VehicleController::IndicatorsOn;

// Pressing a state's button again turns it off; any other state switches to it.
void ToggleIndicators(VehicleController& vehicle, Indicators state) {
    vehicle.indicatorsOn = vehicle.indicatorsOn == state ? Indicators::Off : state;
}

}  // namespace

bool VehicleDesktopControls::HornHeld() {
    return Input::GetKey(HORN_KEY) || Input::GetGamepadButton(HORN_BUTTON);
}

void VehicleDesktopControls::LateUpdate() {
    VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance();
    if (registry == nullptr) {
        return;
    }
    if (Input::GetKeyDown(CAMERA_KEY) || Input::GetGamepadButtonDown(CAMERA_BUTTON)) {
        if (VehicleCamera* camera = registry->activePlayerCamera()) {
            camera->ChangeCamera();
        }
    }
    VehicleController* vehicle = registry->activePlayerVehicle();
    if (vehicle == nullptr) {
        return;
    }

    const float steer = BeyondDeadZone(Input::GetGamepadAxis(GamepadAxis::LeftX), stickDeadZone);
    if (steer != 0.0F || written_.steer) {
        vehicle->steerInput = steer;
    }
    written_.steer = steer != 0.0F;

    const float gas =
        BeyondDeadZone(Input::GetGamepadAxis(GamepadAxis::RightTrigger), triggerDeadZone);
    const float brake =
        BeyondDeadZone(Input::GetGamepadAxis(GamepadAxis::LeftTrigger), triggerDeadZone);
    const bool pedals = gas > 0.0F || brake > 0.0F;
    if (pedals || written_.pedals) {
        vehicle->throttleInput = gas;
        vehicle->brakeInput = brake;
    }
    written_.pedals = pedals;

    const bool handbrake = Input::GetGamepadButton(HANDBRAKE_BUTTON);
    if (handbrake || written_.handbrake) {
        vehicle->handbrakeInput = handbrake ? 1.0F : 0.0F;
    }
    written_.handbrake = handbrake;

    if (Input::GetGamepadButtonDown(HORN_BUTTON)) {
        vehicle->hornOn = true;
    } else if (Input::GetGamepadButtonUp(HORN_BUTTON)) {
        vehicle->hornOn = false;
    }
    if (Input::GetGamepadButtonDown(LIGHTS_BUTTON)) {
        // Off, low beam, both beams, off again: the cycle of the keyboard's L.
        if (!vehicle->lowBeamHeadlightsOn) {
            vehicle->lowBeamHeadlightsOn = true;
            vehicle->highBeamHeadlightsOn = false;
        } else if (!vehicle->highBeamHeadlightsOn) {
            vehicle->highBeamHeadlightsOn = true;
        } else {
            vehicle->lowBeamHeadlightsOn = vehicle->highBeamHeadlightsOn = false;
        }
    }
    if (Input::GetGamepadButtonDown(LEFT_INDICATOR_BUTTON)) {
        ToggleIndicators(*vehicle, Indicators::Left);
    }
    if (Input::GetGamepadButtonDown(RIGHT_INDICATOR_BUTTON)) {
        ToggleIndicators(*vehicle, Indicators::Right);
    }
    if (Input::GetGamepadButtonDown(HAZARD_BUTTON)) {
        ToggleIndicators(*vehicle, Indicators::All);
    }
}

}  // namespace velmora
