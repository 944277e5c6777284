// The car's visual components: headlights, brake callipers, ground shadow and reflection rig.
#include "garage/VehicleVisuals.h"

#include <cmath>  // std::atan2

#include "platform/render/Light.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"

using velmora::GameObject;
using velmora::Quaternion;
using velmora::Transform;
using velmora::Vector3;
using velmora::VehicleController;

namespace {

// The nearest ancestor (from the parent up) that carries a VehicleController.
VehicleController* VehicleAbove(const Transform& from) {
    // The climb starts at the parent, so a VehicleController on the object itself is not found
    // here; CarHeadlightController::Start looks on its own object first for that reason. It ends
    // with null once there is no further parent.
    for (Transform* at = from.parent(); at != nullptr; at = at->parent()) {
        if (auto* controller = at->gameObject().GetComponent<VehicleController>()) {
            return controller;
        }
    }
    return nullptr;
}

}  // namespace

// --- CarHeadlightController ------------------------------------------------------------------

void CarHeadlightController::Start() {
    // Both fields are looked up afresh here, so a light or vehicle assigned before Start is
    // replaced by what the hierarchy holds.
    mainLight = GetComponent<velmora::Light>();
    vehicle = GetComponent<VehicleController>();
    if (!vehicle) {
        vehicle = VehicleAbove(transform());
    }
}

void CarHeadlightController::Update() {
    velmora::Light* light = mainLight.get();
    const VehicleController* car = vehicle.get();
    // With either one gone the light is left as it last was; it is not switched off.
    if (light == nullptr || car == nullptr) {
        return;
    }
    if (car->highBeamHeadlightsOn) {
        light->intensity = highBeamLightIntensity;
        light->spotAngle = highBeamLightSpotAngle;
    } else if (car->lowBeamHeadlightsOn) {
        light->intensity = lowBeamLightIntensity;
        light->spotAngle = lowBeamLightSpotAngle;
    } else {
        // Zero intensity is what makes the light dark. The spot angle keeps its last value, which
        // does no harm because both beam branches set it again.
        light->intensity = 0.0F;
    }
}

// --- WheelBrakesCalliper ---------------------------------------------------------------------

void WheelBrakesCalliper::Start() {
    velmora::WheelCollider* wheel = wheelCollider.get();
    if (wheel == nullptr) {
        velmora::Log::Error("WheelBrakesCalliper | Start | no wheel collider is selected for " +
                            gameObject().name);
        return;
    }
    // Taken before the reparenting and written back after it, so the calliper stays where it was
    // placed in the world.
    const Vector3 calliperPosition = transform().position();
    GameObject& made =
        GameObject::Create("Calliper_Pivot_" + gameObject().name, &wheel->transform());
    // The pivot has to reach the wheel's centre before the calliper is hung on it. Otherwise
    // steering would swing the calliper around the wrong point.
    if (Transform* model = wheel->wheelModel()) {
        made.transform().SetPosition(model->position());
    }
    transform().SetParent(&made.transform(), true);
    transform().SetPosition(calliperPosition);
    pivot = made.transform();
    // The rest rotation that Update turns the steering angle from.
    defaultRotation = made.transform().localRotation();
}

void WheelBrakesCalliper::Update() {
    velmora::WheelCollider* wheel = wheelCollider.get();
    Transform* at = pivot.get();
    // The pivot stays unset when Start found no wheel collider.
    if (wheel == nullptr || at == nullptr) {
        return;
    }
    if (Transform* model = wheel->wheelModel()) {
        at->SetPosition(model->position());
    }
    // The world position set above is read back in the wheel collider's space, where the sideways
    // part is dropped; height and fore-and-aft travel remain.
    Vector3 local = at->localPosition();
    local.x = 0.0F;
    // Worked out from the rest rotation each frame, so angles do not add up: a steer angle of 20
    // gives 20 degrees however many frames it lasts.
    at->SetLocalPositionAndRotation(
        local, defaultRotation * Quaternion::AngleAxis(wheel->steerAngle(), Vector3::Up));
}

// --- ShadowPositioner ------------------------------------------------------------------------

void ShadowPositioner::Start() {
    if (VehicleController* controller = VehicleAbove(transform())) {
        vehicle = controller->transform();
    } else if (!vehicle) {
        SetEnabled(false);
    }
}

void ShadowPositioner::Update() {
    const Transform* car = vehicle.get();
    if (car == nullptr || (car == placedFor_ && car->changeCount() == placedAtChange_)) {
        return;
    }
    placedFor_ = car;
    placedAtChange_ = car->changeCount();
    const Vector3 at = car->position();
    newPosition.x = at.x;
    newPosition.z = at.z;
    // From a little above the car's origin, which rests on the ground (a ray starting inside the
    // ground would miss it); it still reaches RAY_LENGTH below the origin and no further.
    const Vector3 from = at + Vector3::Up * RAY_START_ABOVE;
    if (velmora::Physics::Raycast(from, Vector3::Down, RAY_LENGTH + RAY_START_ABOVE,
                                  ~IGNORED_LAYERS, raycastHit,
                                  velmora::QueryTriggerInteraction::Ignore)) {
        newPosition.y = raycastHit.point.y + GROUND_OFFSET;
    }
    // The heading from the forward axis seen from above, so a car on a slope casts a flat shadow.
    const Vector3 forward = car->forward();
    const float heading = std::atan2(forward.x, forward.z) * velmora::Mathf::Rad2Deg;
    transform().SetPositionAndRotation(newPosition, Quaternion::Euler(0.0F, heading, 0.0F));
}

// --- ReflectionPosition ----------------------------------------------------------------------

void ReflectionPosition::Update() {
    const GameObject* eye = cameraObj.get();
    if (eye == nullptr) {
        return;
    }
    const Vector3 at = eye->transform().position();
    // An eye at height 1.7 puts the object at -1.7. The object's rotation is not touched.
    transform().SetPosition({at.x, -at.y, at.z});
}
