// CarController: on every car. It mirrors the car's VehicleController readings and inputs every
// physics step and runs the burnout: standing (at most 1 km/h) with both throttle and brake held
// at 0.9 or more shows tyre smoke until the car moves or either pedal is eased.
//
// At start it sets three settings on every wheel of the car, for driving at parking speeds:
//   frictionSlip        PARKING_FRICTION_SLIP: a little more grip than the open-road tuning, so
//                       a car creeping into a bay at full lock does not wash wide;
//   suspensionStiffness PARKING_SUSPENSION_STIFFNESS: firmer springs, so the body does not dive
//                       and squat at every touch of the pedals;
//   suspensionDamping   PARKING_SUSPENSION_DAMPING: more rebound damping, so a car stopped on
//                       the brakes settles at once instead of rocking.
// In a room (SetInRoom) every wheel also stops standing on other cars (`hitsVehicles` off):
// another player's car moves in network jumps, and a wheel resting on it would throw this one.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class VehicleController;
}  // namespace velmora

namespace QUARVEN {

class CarController final : public velmora::Component {
public:
    static constexpr float PARKING_FRICTION_SLIP = 1.5F;
    static constexpr float PARKING_SUSPENSION_STIFFNESS = 38.0F;
    static constexpr float PARKING_SUSPENSION_DAMPING = 4.4F;
    // A burnout holds while the car is at most this fast (km/h) and both pedals are at least
    // this far down.
    static constexpr float BURNOUT_MAX_SPEED = 1.0F;
    static constexpr float BURNOUT_MIN_INPUT = 0.9F;

    velmora::Ref<velmora::VehicleController> vehicleController;
    bool enableBurnoutMode = true;
    bool isInBurnout = false;
    float throttleInput = 0.0F;
    float brakeInput = 0.0F;
    float speed = 0.0F;
    float vehicleThrottleInput = 0.0F;
    float vehicleBrakeInput = 0.0F;
    bool canControl = true;
    int direction = 1;

    // Whether the car is in a multiplayer room; sets every wheel's flag (see above).
    void SetInRoom(bool inRoom);

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace QUARVEN
