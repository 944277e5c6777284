// VehicleCamera: places its object for the current mode relative to the target car.
#include "platform/vehicle/VehicleCamera.h"

#include "platform/runtime/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace velmora {

// Places its own object around the target car after the frame's updates, computing the view afresh
// from the car's transform for the current mode. Only the chase view carries a position over
// between frames, in chasePosition_. SetTarget and the cycling ChangeCamera clear placed_, so the
// next chase update jumps to its wanted spot instead of sliding in from an old one.
void VehicleCamera::SetTarget(VehicleController* vehicle) {
    target_ = vehicle;
    placed_ = false;
}

void VehicleCamera::ChangeCamera() {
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

void VehicleCamera::LateUpdate() {
    VehicleController* vehicle = target_.get();
    if (vehicle == nullptr) {
        return;
    }
    const Transform& car = vehicle->transform();
    const Vector3 carPosition = car.position();
    const float dt = Time::deltaTime();
    switch (cameraMode) {
        case CameraMode::TPS: {
            // Heading only, so the view does not pitch and roll with the body.
            const Quaternion heading = Quaternion::Euler(0.0F, car.eulerAngles().y, 0.0F);
            const Vector3 wanted = carPosition + heading * Vector3{0.0F, tpsHeight, -tpsDistance};
            // Closes a share of the remaining gap each frame: at rate 6 and 1/60 s that is 0.1 of
            // it, so the camera trails a moving car.
            chasePosition_ =
                placed_ ? Vector3::Lerp(chasePosition_, wanted, dt * tpsFollowRate) : wanted;
            transform().SetPosition(chasePosition_);
            transform().LookAt(carPosition + Vector3{0.0F, 1.0F, 0.0F});
            break;
        }
        case CameraMode::Orbit: {
            // The automatic turn adds to whatever orbitX holds, so a yaw set from outside is
            // carried on from there. At 10 degrees per second a full circle takes 36 seconds.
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
            // Set outright, since LookAt on the car would tilt the view back from its place ahead
            // of it.
            transform().SetRotation(Quaternion::Euler(90.0F, car.eulerAngles().y, 0.0F));
            break;
        }
        case CameraMode::FPS:
            transform().SetPositionAndRotation(car.TransformPoint(vehicle->definition.driverEyePosition),
                                               car.rotation());
            break;
    }
    placed_ = true;
}

}  // namespace velmora
