// The tunnel's echo by check points.
#include "openworld/TunnelReverbZone.h"

#include "openworld/GameController.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/runtime/Transform.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

void TunnelReverbZone::Awake() {
    if (velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance()) {
        if (velmora::VehicleController* vehicle = registry->activePlayerVehicle()) {
            activePlayerVehicle = vehicle->transform();
            return;
        }
    }
    const velmora::Ref<TunnelReverbZone> self(this);
    // A fresh subscription replaces any earlier one of this zone.
    spawned_ = {};
    spawned_ = GameController::onVehicleSpawned.Subscribe([self](velmora::Transform& car) {
        if (self) {
            self->PlayerVehicleSpawned(car);
        }
    });
}

void TunnelReverbZone::PlayerVehicleSpawned(velmora::Transform& vehicle) {
    activePlayerVehicle = vehicle;
}

void TunnelReverbZone::FixedUpdate() {
    if (!activePlayerVehicle) {
        return;
    }
    const velmora::Vector3 at = activePlayerVehicle->position();
    bool inside = false;
    for (const auto& point : checkPoints) {
        if (point && velmora::Vector3::Distance(at, point->position()) <= checkRadius) {
            inside = true;
            break;
        }
    }
    if (audioReverbZone) {
        audioReverbZone->SetEnabled(inside);
    }
    lastValue = inside;
}
