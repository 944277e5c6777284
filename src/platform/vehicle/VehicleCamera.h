// VehicleCamera: the player's camera around a car, on the object that carries the scene's
// Camera. Modes: a chase view that trails the car, an orbit around it (turned by `orbitX` and
// `orbitY`, or slowly on its own), a top-down view, and the first-person view from the driver's
// eye. It moves its own object after every frame's updates.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {

class VehicleController;

class VehicleCamera final : public Component {
public:
    enum class CameraMode { TPS, Orbit, TOP, FPS };

    CameraMode cameraMode = CameraMode::TPS;
    // Chase view: metres behind and above the car, and how fast it follows (per second).
    float tpsDistance = 6.0F;
    float tpsHeight = 2.2F;
    float tpsFollowRate = 6.0F;
    // Orbit: degrees of yaw and pitch around the car, distance, and yaw per second on its own.
    float orbitX = 0.0F;
    float orbitY = 20.0F;
    float orbitDistance = 7.0F;
    float orbitAutoSpeed = 10.0F;
    // Top-down: metres above the car, and how far ahead of it (along its heading) the view is
    // centred, so the car sits low on the screen above the controls and the way ahead shows.
    float topHeight = 22.0F;
    float topLookAhead = 4.0F;

    VehicleController* target() const { return target_.get(); }
    void SetTarget(VehicleController* vehicle);
    // Chase, orbit, top-down, first-person, then chase again.
    void ChangeCamera();
    void ChangeCamera(CameraMode mode) { cameraMode = mode; }

    void LateUpdate() override;

private:
    Ref<VehicleController> target_;
    Vector3 chasePosition_;
    bool placed_ = false;
};

}  // namespace velmora
