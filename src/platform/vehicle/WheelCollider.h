// WheelCollider: one wheel of a VehicleController seen as an object of the car. It sits on a child
// of the car at the wheel's suspension mount and stays fixed to the body; what the wheel does
// (steering, spin, ground contact, its visible model) is read from the controller, and the wheel's
// own grip, spring and damper settings and its vehicle flag are applied by the controller every
// physics step. A car's template links each one with VehicleController::SetWheelCollider.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {

class Transform;
class VehicleController;

class WheelCollider final : public Component {
public:
    // Grip (Bullet's friction slip), spring stiffness and rebound damping (both per unit of
    // chassis mass); SetWheelCollider fills them from the car's definition.
    float frictionSlip = 0.0F;
    float suspensionStiffness = 0.0F;
    float suspensionDamping = 0.0F;
    // Whether the wheel's ray may stand on colliders of the car's own layer (other cars).
    bool hitsVehicles = true;

    VehicleController* vehicle() const { return vehicle_.get(); }
    int wheelIndex() const { return wheelIndex_; }
    // The wheel's visible model (may be empty), its steering in degrees (positive to the right),
    // its spin in revolutions per minute and whether it touches the ground.
    Transform* wheelModel() const;
    float steerAngle() const;
    float rpm() const;
    bool isGrounded() const;

private:
    friend class VehicleController;

    Ref<VehicleController> vehicle_;
    int wheelIndex_ = -1;
};

}  // namespace velmora
