// CarController: wheel settings for parking, the mirrored readings and the burnout rule.
#include "garage/CarController.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"

namespace QUARVEN {

void CarController::Start() {
    // Without a controller the wheels keep their own settings and FixedUpdate() leaves at its
    // first check.
    vehicleController = GetComponentInParent<velmora::VehicleController>(true);
    if (!vehicleController) {
        velmora::Log::Warning("CarController | Start | no VehicleController on " +
                              gameObject().name);
        return;
    }
    // The search starts at the controller's object, which may be a parent of this one, so wheels
    // in sibling branches are reached too.
    for (velmora::WheelCollider* wheel :
         vehicleController->gameObject().GetComponentsInChildren<velmora::WheelCollider>(true)) {
        wheel->frictionSlip = PARKING_FRICTION_SLIP;
        wheel->suspensionStiffness = PARKING_SUSPENSION_STIFFNESS;
        wheel->suspensionDamping = PARKING_SUSPENSION_DAMPING;
    }
}

void CarController::SetInRoom(bool inRoom) {
    velmora::VehicleController* vehicle = vehicleController.get();
    // Before Start() has found the controller, or when there is none, the search falls back to
    // this object and its children.
    const velmora::GameObject& car = vehicle != nullptr ? vehicle->gameObject() : gameObject();
    for (velmora::WheelCollider* wheel :
         car.GetComponentsInChildren<velmora::WheelCollider>(true)) {
        wheel->hitsVehicles = !inRoom;
    }
}

void CarController::FixedUpdate() {
    velmora::VehicleController* vehicle = vehicleController.get();
    if (vehicle == nullptr) {
        return;
    }
    // Copied before the burnout rule, so its limits are tested against this step's values, and
    // copied even when burnouts are disabled.
    speed = vehicle->speed;
    throttleInput = vehicle->throttleInput;
    brakeInput = vehicle->brakeInput;
    vehicleThrottleInput = vehicle->vehicleThrottleInput;
    vehicleBrakeInput = vehicle->vehicleBrakeInput;
    canControl = vehicle->canControl;
    direction = vehicle->direction;
    if (!enableBurnoutMode) {
        return;
    }
    // The flag makes the smoke calls run only on a change of state, not on every step.
    if (!isInBurnout) {
        // At 0.5 km/h with throttle 1.0 and brake 0.95 a burnout starts; easing the brake to 0.85
        // ends it on the next step. Both limits are inclusive, so exactly 1 km/h with both pedals
        // at 0.9 still counts.
        if (speed <= BURNOUT_MAX_SPEED && throttleInput >= BURNOUT_MIN_INPUT &&
            brakeInput >= BURNOUT_MIN_INPUT) {
            vehicle->SetTyreSmokePreview(true);
            vehicle->SetControl(true);
            isInBurnout = true;
        }
    } else if (speed > BURNOUT_MAX_SPEED || throttleInput < BURNOUT_MIN_INPUT ||
               brakeInput < BURNOUT_MIN_INPUT) {
        isInBurnout = false;
        vehicle->SetTyreSmokePreview(false);
    }
}

}  // namespace QUARVEN
