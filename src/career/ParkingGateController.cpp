// The barrier's opening and closing over time.
#include "career/ParkingGateController.h"

#include <algorithm>  // std::max
#include <cmath>      // std::fabs, std::fmod

#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"

namespace {

constexpr float RELATIVE_TOLERANCE = 1e-6F;
// The seconds counter is read modulo a minute, as the barrier's motions are far shorter.
constexpr float WRAP_SECONDS = 60.0F;

bool SameSign(float value, float reference) { return reference < 0.0F ? value < 0.0F : value > 0.0F; }

}  // namespace

float ParkingGateController::GateAngle() const { return angle_; }

void ParkingGateController::Start() {
    SetAngle(0.0F);
    angleDiff = updateRange * finalGateAnlge / (gateAnimationDuration * 1000.0F);
}

void ParkingGateController::FixedUpdate() { seconds += velmora::Time::fixedDeltaTime(); }

void ParkingGateController::OnTriggerEnter(velmora::Collider& other) {
    if (other.gameObject().layer != VEHICLE_BODY_LAYER) {
        return;
    }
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
    return std::fabs(t - gateAnimationDuration) <= RELATIVE_TOLERANCE * scale || t > gateAnimationDuration;
}

void ParkingGateController::Update() {
    const float t = std::fmod(seconds, WRAP_SECONDS);
    if (move_up) {
        if (Reached(t)) {
            move_up = false;
            seconds = 0.0F;
            SetAngle(finalGateAnlge);
        } else if (const float angle = finalGateAnlge * t / gateAnimationDuration; SameSign(angle, finalGateAnlge)) {
            SetAngle(angle);
        }
    }
    if (move_down) {
        if (Reached(t)) {
            move_down = false;
            seconds = 0.0F;
            SetAngle(0.0F);
        } else if (const float angle = finalGateAnlge * (1.0F - t / gateAnimationDuration);
                   SameSign(angle, finalGateAnlge)) {
            SetAngle(angle);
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
