// The car's own visual components, placed on the car templates: headlight beams that follow the
// vehicle's light switches, brake callipers that follow a wheel's suspension and steering but not
// its spin, a ground shadow that stays under the car, and a reflection rig mirrored below the
// ground plane.
#pragma once

#include <cstdint>  // std::uint64_t

#include "platform/physics/Physics.h"  // RaycastHit
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class Light;
class VehicleController;
class WheelCollider;
}  // namespace velmora

// On an object with a (spot) Light under the car: high beam wins over low beam, neither is dark.
class CarHeadlightController final : public velmora::Component {
public:
    float lowBeamLightIntensity = 3.0F;
    float lowBeamLightSpotAngle = 140.0F;
    float highBeamLightIntensity = 5.0F;
    float highBeamLightSpotAngle = 100.0F;
    velmora::Ref<velmora::Light> mainLight;
    velmora::Ref<velmora::VehicleController> vehicle;

    void Start() override;
    void Update() override;
};

// A brake calliper: at start it hangs itself on a pivot ("Calliper_Pivot_" + its name) under the
// wheel's collider object, which then follows the wheel model's suspension travel and steering.
class WheelBrakesCalliper final : public velmora::Component {
public:
    velmora::Ref<velmora::WheelCollider> wheelCollider;
    velmora::Ref<velmora::Transform> pivot;
    velmora::Quaternion defaultRotation;

    void Start() override;
    void Update() override;
};

// The car's ground shadow: under the car at the ground's height (0.02 above it), turned with the
// car's heading only. The ray ignores the car bodies (layer 8) and layer 12. It is cast, and the
// shadow placed, only when the car's pose has changed since: a standing car costs nothing. A
// shadow with no car above it at start and none given (a parked car's) turns itself off, so it is
// never visited.
class ShadowPositioner final : public velmora::Component {
public:
    static constexpr float RAY_LENGTH = 20.0F;
    static constexpr float RAY_START_ABOVE = 0.5F;
    static constexpr float GROUND_OFFSET = 0.02F;
    static constexpr int IGNORED_LAYERS = (1 << 8) | (1 << 12);

    velmora::RaycastHit raycastHit;
    velmora::Ref<velmora::Transform> vehicle;
    velmora::Vector3 newPosition;

    void Start() override;
    void Update() override;

private:
    // The car the shadow was last placed under, and its change count then.
    const velmora::Transform* placedFor_ = nullptr;
    std::uint64_t placedAtChange_ = 0;
};

// Keeps its object at the mirror image of `cameraObj` below the ground plane y = 0.
class ReflectionPosition final : public velmora::Component {
public:
    velmora::Ref<velmora::GameObject> cameraObj;

    void Update() override;
};
