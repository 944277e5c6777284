// The tunnel mouths' region reports.
#include "openworld/TunnelGatesManager.h"

#include "openworld/GameController.h"
#include "platform/runtime/Transform.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

void TunnelGatesManager::Awake() {
    if (velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance()) {
        if (velmora::VehicleController* vehicle = registry->activePlayerVehicle()) {
            player = vehicle->transform();
        }
    }
}

void TunnelGatesManager::OnEnable() {
    const velmora::Ref<TunnelGatesManager> self(this);
    spawned_ = GameController::onVehicleSpawned.Subscribe([self](velmora::Transform& car) {
        if (self) {
            self->OnPlayerSpawned(car);
        }
    });
}

void TunnelGatesManager::OnDisable() {
    spawned_ = {};
}

void TunnelGatesManager::OnPlayerSpawned(velmora::Transform& spawned) {
    player = spawned;
}

void TunnelGatesManager::FixedUpdate() {
    if (!player || !villageEnterArea || !cityEnterArea) {
        return;
    }
    const velmora::Vector3 at = player->position();
    vDistance = velmora::Vector3::Distance(at, villageEnterArea->position());
    cDistance = velmora::Vector3::Distance(at, cityEnterArea->position());
    if (vDistance > checkRadius && cDistance > checkRadius) {
        return;
    }
    if (mapEvent) {
        mapEvent(cDistance >= vDistance ? VILLAGE_INDEX : CITY_INDEX);
    }
}
