// VehicleCamera: places its object for the current mode relative to the target car.
#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>  // std::max, std::min
#include <cmath>      // std::exp

#include "platform/runtime/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace velmora {

namespace {

// Where the chase view looks: above the car's origin, about the roof.
const Vector3 CHASE_PIVOT{0.0F, 1.0F, 0.0F};

// The share of the way to a target that easing at `rate` per second covers in `dt`.
float EaseShare(float rate, float dt) {
    return 1.0F - std::exp(-std::max(0.0F, rate) * dt);
}

}  // namespace

// Places its own object around the target car after the frame's updates, computing the view afresh
// from the car's transform for the current mode. Only the chase view carries a position over
// between frames, in chasePosition_. SetTarget and the cycling ChangeCamera clear placed_, so the
// next chase update jumps to its wanted spot instead of sliding in from an old one.
void VehicleCamera::SetTarget(VehicleController* vehicle) {
    target_ = vehicle;
    placed_ = false;
}

void VehicleCamera::ChangeCamera() {
    if (lockedMode_) {
        return;
    }
    switch (cameraMode) {
        case CameraMode::TPS:
            cameraMode = CameraMode::Orbit;
            break;
        case CameraMode::Orbit:
            cameraMode = CameraMode::TOP;
            break;
        case CameraMode::TOP:
            cameraMode = CameraMode::FPS;
            break;
        case CameraMode::FPS:
            cameraMode = CameraMode::TPS;
            break;
    }
    placed_ = false;
}

void VehicleCamera::ChangeCamera(CameraMode mode) {
    if (!lockedMode_) {
        cameraMode = mode;
    }
}

void VehicleCamera::LockMode(CameraMode mode) {
    lockedMode_ = mode;
    if (cameraMode != mode) {
        cameraMode = mode;
        placed_ = false;
    }
}

float VehicleCamera::ClosedShare(const Vector3& pivot, const Vector3& wanted) const {
    const Vector3 offset = wanted - pivot;
    const float full = offset.Length();
    RaycastHit hit;
    if (full <= 1e-4F ||
        !Physics::SphereCastStatic(pivot, tpsCollisionRadius, offset / full, hit, full,
                                   tpsCollisionMask, QueryTriggerInteraction::Ignore)) {
        return 0.0F;
    }
    return Mathf::Clamp01(1.0F - hit.distance / full);
}

VehicleCamera::ChaseTarget VehicleCamera::ChasePlace(const Vector3& pivot,
                                                     const Quaternion& heading) const {
    const Vector3 behind{0.0F, tpsHeight - CHASE_PIVOT.y, -tpsDistance};
    const float reach = behind.Length();
    const float level = std::atan2(behind.y, -behind.z);
    Vector3 best = pivot + heading * behind;
    float bestClosed = ClosedShare(pivot, best);
    for (float rise = tpsRiseStepDegrees; bestClosed > 0.0F && rise <= tpsRiseMaxDegrees + 1e-3F;
         rise += tpsRiseStepDegrees) {
        const float angle = level + rise * Mathf::Deg2Rad;
        const Vector3 place =
            pivot + heading * Vector3{0.0F, reach * std::sin(angle), -reach * std::cos(angle)};
        const float closed = ClosedShare(pivot, place);
        if (closed < bestClosed) {
            best = place;
            bestClosed = closed;
        }
    }
    return {best, bestClosed <= 0.0F};
}

Vector3 VehicleCamera::ClearOfScenery(const Vector3& pivot, const Vector3& wanted, bool clear,
                                      float dt) {
    const Vector3 offset = wanted - pivot;
    const float full = offset.Length();
    if (full <= 1e-4F) {
        return wanted;
    }
    const Vector3 outward = offset / full;
    float allowed = full;
    RaycastHit hit;
    // The sphere's centre stops one radius short of the surface it meets, so the near plane
    // stays out of it.
    if (!clear && Physics::SphereCastStatic(pivot, tpsCollisionRadius, outward, hit, full,
                                            tpsCollisionMask, QueryTriggerInteraction::Ignore)) {
        allowed = std::max(std::min(tpsMinDistance, full), hit.distance);
    }
    if (!placed_) {
        chaseReach_ = allowed;
    } else if (allowed < chaseReach_) {
        chaseReach_ = Mathf::Lerp(chaseReach_, allowed, EaseShare(tpsPullInRate, dt));
        // However fast the way closes, the camera's centre never passes the surface itself.
        chaseReach_ = std::min(chaseReach_, allowed + tpsCollisionRadius);
    } else {
        chaseReach_ = Mathf::Lerp(chaseReach_, allowed, EaseShare(tpsEaseOutRate, dt));
    }
    chaseReach_ = std::min(chaseReach_, full);
    return pivot + outward * chaseReach_;
}

void VehicleCamera::LateUpdate() {
    VehicleController* vehicle = target_.get();
    if (vehicle == nullptr) {
        return;
    }
    const Transform& car = vehicle->transform();
    const Vector3 carPosition = car.position();
    const float dt = Time::deltaTime();
    if (lockedMode_) {
        cameraMode = *lockedMode_;
    }
    switch (cameraMode) {
        case CameraMode::TPS: {
            // Heading only, so the view does not pitch and roll with the body.
            const Quaternion heading = Quaternion::Euler(0.0F, car.eulerAngles().y, 0.0F);
            const Vector3 pivot = carPosition + CHASE_PIVOT;
            const ChaseTarget wanted = ChasePlace(pivot, heading);
            chasePosition_ = placed_
                                 ? Vector3::Lerp(chasePosition_, wanted.place, dt * tpsFollowRate)
                                 : wanted.place;
            transform().SetPosition(ClearOfScenery(pivot, chasePosition_, wanted.clear, dt));
            transform().LookAt(pivot);
            break;
        }
        case CameraMode::Orbit: {
            orbitX += orbitAutoSpeed * dt;
            const Quaternion around = Quaternion::Euler(orbitY, orbitX, 0.0F);
            transform().SetPosition(carPosition + around * Vector3{0.0F, 0.0F, -orbitDistance});
            transform().LookAt(carPosition);
            break;
        }
        case CameraMode::TOP: {
            // Heading up, as the chase view: the wheel turns the car the way it turns on screen.
            const Quaternion heading = Quaternion::Euler(0.0F, car.eulerAngles().y, 0.0F);
            transform().SetPosition(carPosition + heading * Vector3{0.0F, topHeight, topLookAhead});
            transform().SetRotation(Quaternion::Euler(90.0F, car.eulerAngles().y, 0.0F));
            break;
        }
        case CameraMode::FPS:
            transform().SetPositionAndRotation(
                car.TransformPoint(vehicle->definition.driverEyePosition), car.rotation());
            break;
    }
    placed_ = true;
}

}  // namespace velmora
