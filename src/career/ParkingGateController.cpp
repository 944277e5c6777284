// The barrier's opening and closing over time.
#include "career/ParkingGateController.h"

#include <algorithm>  // std::max
#include <cmath>      // std::fabs, std::fmod

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"

namespace {

// Turns the barrier arm by a clock. Trigger events choose the direction and set `seconds`, physics
// steps advance it, and both FixedUpdate and Update convert it to an angle through AngleAt.
// FixedUpdate only moves the body, while Update stores the angle, writes the transform and ends
// the motion.
constexpr float RELATIVE_TOLERANCE = 1e-6F;
// The seconds counter is read modulo a minute, as the barrier's motions are far shorter.
constexpr float WRAP_SECONDS = 60.0F;

bool SameSign(float value, float reference) {
    return reference < 0.0F ? value < 0.0F : value > 0.0F;
}

}  // namespace

float ParkingGateController::GateAngle() const {
    return angle_;
}

void ParkingGateController::Start() {
    armBody_ = gate ? gate->gameObject().GetComponent<velmora::Rigidbody>() : nullptr;
    SetAngle(0.0F);
    // With the defaults, 10 * -50 / 2000 gives -0.25 degrees per 10 milliseconds.
    angleDiff = updateRange * finalGateAnlge / (gateAnimationDuration * 1000.0F);
}

void ParkingGateController::FixedUpdate() {
    seconds += velmora::Time::fixedDeltaTime();
    velmora::Rigidbody* body = armBody_.get();
    if (body == nullptr || !gate) {
        return;
    }
    // The step carries the body to the angle this frame will show; the frame then finds the arm
    // there already.
    const velmora::Transform* pivotParent = gate->parent();
    const velmora::Quaternion parentRotation =
        pivotParent != nullptr ? pivotParent->rotation() : velmora::Quaternion::Identity;
    body->MoveRotation(parentRotation * velmora::Quaternion::Euler(
                                            0.0F, 0.0F, AngleAt(std::fmod(seconds, WRAP_SECONDS))));
}

void ParkingGateController::OnTriggerEnter(velmora::Collider& other) {
    if (other.gameObject().layer != VEHICLE_BODY_LAYER) {
        return;
    }
    // Mirroring the time keeps the angle: 0.5 s into a 2 s closing the arm is at -37.5 degrees,
    // and 1.5 s into the opening is -37.5 too.
    seconds = move_down ? gateAnimationDuration - seconds : 0.0F;
    move_up = true;
    move_down = false;
}

void ParkingGateController::OnTriggerExit(velmora::Collider& other) {
    if (other.gameObject().layer != VEHICLE_BODY_LAYER) {
        return;
    }
    seconds = move_up ? gateAnimationDuration - seconds : 0.0F;
    move_down = true;
    move_up = false;
}

bool ParkingGateController::Reached(float t) const {
    const float scale = std::max(std::fabs(t), std::fabs(gateAnimationDuration));
    return std::fabs(t - gateAnimationDuration) <= RELATIVE_TOLERANCE * scale ||
           t > gateAnimationDuration;
}

float ParkingGateController::AngleAt(float t) const {
    if (!move_up && !move_down) {
        return angle_;
    }
    if (Reached(t)) {
        return move_up ? finalGateAnlge : 0.0F;
    }
    const float share = t / gateAnimationDuration;
    const float angle = finalGateAnlge * (move_up ? share : 1.0F - share);
    return SameSign(angle, finalGateAnlge) ? angle : angle_;
}

void ParkingGateController::Update() {
    const float t = std::fmod(seconds, WRAP_SECONDS);
    if (move_up || move_down) {
        // The angle must be applied before the flags are cleared, because AngleAt returns the old
        // angle once neither flag is set.
        SetAngle(AngleAt(t));
        if (Reached(t)) {
            move_up = false;
            move_down = false;
            seconds = 0.0F;
        }
    }
    millis = t * 1000.0F;
}

void ParkingGateController::SetAngle(float degrees) {
    angle_ = degrees;
    if (gate) {
        gate->SetLocalRotation(velmora::Quaternion::Euler(0.0F, 0.0F, degrees));
    }
}
