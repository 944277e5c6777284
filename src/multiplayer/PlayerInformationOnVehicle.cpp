#include "multiplayer/PlayerInformationOnVehicle.h"

#include "platform/runtime/Routine.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

using namespace velmora;

Vector3 PlayerInformationOnVehicle::ScaleAt(float distance) const {
    const float t = scaleStartDistance == scaleMaxDistance
                        ? 0.0F
                        : Mathf::Clamp01((distance - scaleStartDistance) /
                                         (scaleMaxDistance - scaleStartDistance));
    return defaultScale + (maxScale - defaultScale) * t;
}

void PlayerInformationOnVehicle::Start() {
    if (canvas) {
        canvas->SetActive(enableOnStart);
    }
    FindCamera();
}

void PlayerInformationOnVehicle::FindCamera() {
    if (VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance()) {
        if (VehicleCamera* camera = registry->activePlayerCamera()) {
            playerCameraTransform_ = &camera->transform();
        }
    }
}

void PlayerInformationOnVehicle::ShowView() {
    StartRoutine([](PlayerInformationOnVehicle* label) -> Routine {
        co_await WaitForSeconds{label->waitTime};
        label->ShowViewAnimating();
    }(this));
}

void PlayerInformationOnVehicle::ShowViewAnimating() {
    if (canvas) {
        canvas->SetActive(true);
    }
}

void PlayerInformationOnVehicle::HideView() {
    if (canvas) {
        canvas->SetActive(false);
    }
}

bool PlayerInformationOnVehicle::showing() const {
    return canvas && canvas->activeSelf();
}

void PlayerInformationOnVehicle::Update() {
    if (!playerCameraTransform_) {
        FindCamera();
        return;
    }
    const Vector3 camera = playerCameraTransform_->position();
    distanceToCamera = Vector3::Distance(camera, transform().position());
    if (pivot) {
        pivot->SetLocalScale(ScaleAt(distanceToCamera));
    }
    const Vector3 toCamera = camera - transform().position();
    if (toCamera.SqrLength() > 1e-6F) {
        transform().SetRotation(Quaternion::LookRotation(toCamera));
    }
}
