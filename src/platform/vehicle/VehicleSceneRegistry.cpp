// VehicleSceneRegistry: the player vehicle and player camera of the scene.
#include "platform/vehicle/VehicleSceneRegistry.h"

#include "platform/runtime/GameObject.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace velmora {
namespace {

// A Ref, so a registry destroyed with its scene (or its runtime) reads as none.
Ref<VehicleSceneRegistry>& Current() {
    // Keeps one shared reference to the live registry and answers every lookup through it. Awake
    // sets the reference and OnDestroy clears it, while the vehicle and camera are stored on the
    // registry object itself.
    static Ref<VehicleSceneRegistry> current;
    return current;
}

}  // namespace

VehicleSceneRegistry* VehicleSceneRegistry::Instance() {
    return Current().get();
}

VehicleSceneRegistry& VehicleSceneRegistry::GetOrCreate() {
    if (VehicleSceneRegistry* live = Instance()) {
        return *live;
    }
    return GameObject::Create("VehicleSceneRegistry").AddComponent<VehicleSceneRegistry>();
}

VehicleController* VehicleSceneRegistry::activePlayerVehicle() const {
    return playerVehicle_.get();
}

VehicleCamera* VehicleSceneRegistry::activePlayerCamera() const {
    return playerCamera_.get();
}

void VehicleSceneRegistry::RegisterPlayerVehicle(VehicleController* vehicle) {
    playerVehicle_ = vehicle;
}

void VehicleSceneRegistry::RegisterPlayerCamera(VehicleCamera* camera) {
    playerCamera_ = camera;
}

bool VehicleSceneRegistry::IsPlayerVehicle(const VehicleController& vehicle) {
    const VehicleSceneRegistry* live = Instance();
    // Compares addresses, so an equal but different car does not match. With no live registry, or
    // none registered in it, the answer is false.
    return live != nullptr && live->activePlayerVehicle() == &vehicle;
}

void VehicleSceneRegistry::Awake() {
    // The registry that wakes last becomes the live one, even if another is still present.
    Current() = this;
}

void VehicleSceneRegistry::OnDestroy() {
    // An older registry that was already replaced must leave the newer one's entry alone when it
    // goes.
    if (Current().get() == this) {
        Current().Reset();
    }
}

}  // namespace velmora
