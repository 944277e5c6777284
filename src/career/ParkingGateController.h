// ParkingGateController: a barrier arm that lifts while a car body (layer 8) is in its trigger and
// lowers after it leaves. The arm (`gate`) turns about its local z axis from 0 to
// `finalGateAnlge` over `gateAnimationDuration` seconds and back; an enter during the closing
// continues the opening from the current angle, and a leave during the opening the closing.
//
// When the arm's object carries a kinematic Rigidbody (a solid arm), every physics step moves that
// body to the angle of the time it has reached, so the arm sweeps through the step: a closing arm
// pushes a car out of its way instead of appearing inside it, and a lifted arm leaves the lane.
#pragma once

#include "platform/physics/Collision.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class Rigidbody;
}  // namespace velmora

class ParkingGateController final : public velmora::Component, public velmora::ITriggerHandler {
public:
    static constexpr int VEHICLE_BODY_LAYER = 8;

    velmora::Ref<velmora::Transform> gate;
    float gateAnimationDuration = 2.0F;
    float finalGateAnlge = -50.0F;
    bool move_up = false;
    bool move_down = false;
    // The angle covered per `updateRange` milliseconds.
    float angleDiff = 0.0F;
    float updateRange = 10.0F;
    // Time into the current motion, advanced every physics step.
    float seconds = 0.0F;
    float millis = 0.0F;

    // The arm's current angle about its local z axis, in degrees (0 closed).
    float GateAngle() const;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(velmora::Collider& other) override;
    void OnTriggerExit(velmora::Collider& other) override;

private:
    // True when the motion has reached its end this frame.
    bool Reached(float t) const;
    // The angle the current motion gives `t` seconds into it (the end angle once reached); the
    // current angle when there is no motion or its angle has not yet the sign of the final one.
    float AngleAt(float t) const;
    void SetAngle(float degrees);

    float angle_ = 0.0F;
    velmora::Ref<velmora::Rigidbody> armBody_;
};
