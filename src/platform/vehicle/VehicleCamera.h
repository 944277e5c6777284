// VehicleCamera: the player's camera around a car, on the object that carries the scene's
// Camera. Modes: a chase view that trails the car, an orbit around it (turned by `orbitX` and
// `orbitY`, or slowly on its own), a top-down view, and the first-person view from the driver's
// eye. It moves its own object after every frame's updates.
//
// The chase view keeps out of the scenery: a sphere swept from the point it looks at to where it
// wants to be, against static colliders only (not the cars, nor triggers), pulls it in quickly in
// front of what is in the way, and it eases back out slowly once the way is clear. When the way to
// the place behind the car is clear, the trailing position on its way there is taken as clear too:
// one sweep a frame in open space.
//
// A locked mode (LockMode) holds whatever asks for another one, every input alike.
#pragma once

#include <optional>

#include "platform/physics/Physics.h"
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
    // Chase view against the scenery: the sphere kept clear around the camera (metres), the
    // nearest it comes to the point it looks at, the layers that stop it, and how fast (per
    // second) it pulls in and eases back out.
    float tpsCollisionRadius = 0.3F;
    float tpsMinDistance = 1.2F;
    int tpsCollisionMask = Physics::DefaultRaycastLayers;
    float tpsPullInRate = 25.0F;
    float tpsEaseOutRate = 2.0F;
    // Blocked behind, the chase view swings up over the car at its full distance (in these steps
    // of degrees, up to the last) instead of pressing against the car's roof.
    float tpsRiseStepDegrees = 15.0F;
    float tpsRiseMaxDegrees = 75.0F;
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
    // Chase, orbit, top-down, first-person, then chase again; nothing while a mode is locked.
    void ChangeCamera();
    void ChangeCamera(CameraMode mode);
    // Switches to `mode` and keeps it there until Unlock, whoever asks for another.
    void LockMode(CameraMode mode);
    void Unlock() { lockedMode_.reset(); }
    std::optional<CameraMode> lockedMode() const { return lockedMode_; }

    void LateUpdate() override;

private:
    // The chase place behind the car, swung up over it as far as the scenery asks, and whether
    // the way to it is clear.
    struct ChaseTarget {
        Vector3 place;
        bool clear = false;
    };
    // The chase position pulled in front of the scenery between `pivot` and `wanted`; with
    // `clear` the way is taken as open without a sweep of its own.
    Vector3 ClearOfScenery(const Vector3& pivot, const Vector3& wanted, bool clear, float dt);
    // The share (0 to 1) of the way from `pivot` to `wanted` that the scenery closes.
    float ClosedShare(const Vector3& pivot, const Vector3& wanted) const;
    ChaseTarget ChasePlace(const Vector3& pivot, const Quaternion& heading) const;

    Ref<VehicleController> target_;
    Vector3 chasePosition_;
    // How far from the point it looks at the chase view is now.
    float chaseReach_ = 0.0F;
    std::optional<CameraMode> lockedMode_;
    bool placed_ = false;
};

}  // namespace velmora
