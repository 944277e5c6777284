// The stand car: spawning from the car templates, the spawn settings and the display steering.
#include "openworld/VehicleSpawner.h"

#include <string>

#include "core/StaticVariables.h"
#include "garage/AllVehicles.h"
#include "garage/VehicleCustomizationController.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Math.h"  // velmora::Mathf
#include "platform/runtime/Time.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleNetworkSync.h"

// Keeps one car on the stand: a spawn retires the old car, instantiates the new template, places
// it and then optionally applies the engine and control settings. The references to the active car
// and its components are shared by all these steps, and the physics step steers through them. They
// are empty between a failed spawn and the next successful one, which the later steps check for.
void VehicleSpawner::Start() {
    if (spawnOnStart) {
        SpawnVehicle(AllVehicles::GetPlayerSelectedVehicle().vehicleID, true);
    }
}

void VehicleSpawner::SpawnVehicle(std::int32_t vehicleID, bool applySpawnSettings) {
    const AllVehicles::AllVehiclesDatas& record = AllVehicles::GetVehicleByID(vehicleID);
    if (velmora::GameObject* old = activeVehicle.get()) {
        // Destruction waits for the end of the frame; deactivating takes the old car out of
        // physics and drawing before the new one appears at the same pose.
        old->SetActive(false);
        velmora::Object::Destroy(*old);
    }
    activeVehicle.Reset();
    activeVehicleController.Reset();
    activeVehicleCustomizationController.Reset();
    activeVehicleID = vehicleID;

    const std::string path =
        std::string(StaticVariables::VEHICLES_DIRECTORY) + record.vehicleDirName;
    velmora::GameObject* car = velmora::GameObject::Instantiate(path);
    if (car == nullptr) {
        velmora::Log::Error("VehicleSpawner | SpawnVehicle | no car template at " + path);
        return;
    }
    const velmora::Transform& stand = spawnPoint ? *spawnPoint : transform();
    activeVehicle = car;
    activeVehicleController = car->GetComponent<velmora::VehicleController>();
    activeVehicleCustomizationController = car->GetComponent<VehicleCustomizationController>();
    if (activeVehicleController) {
        activeVehicleController->Transport(stand.position(), stand.rotation());
    } else {
        car->transform().SetPositionAndRotation(stand.position(), stand.rotation());
    }
    if (activeVehicleCustomizationController) {
        activeVehicleCustomizationController->SetID(record.vehicleID);
    }
    velmora::Log::Info("VehicleSpawner | SpawnVehicle | vehicle " +
                       std::to_string(record.vehicleID) + " on the stand");
    if (applySpawnSettings) {
        SetupVehicle();
    }
}

void VehicleSpawner::SetupVehicle() {
    if (velmora::VehicleController* controller = activeVehicleController.get()) {
        controller->SetEngine(engineRunningOnSpawn);
        controller->SetControl(canControlOnSpawn);
        controller->externalController = !canControlOnSpawn;
    }
    if (activeVehicle) {
        if (auto* sync = activeVehicle->GetComponent<velmora::VehicleNetworkSync>()) {
            sync->SetEnabled(false);
        }
    }
    // Only the smoothed value is reset; `steeringAngle` keeps its target, so the wheels turn from
    // straight towards it over the next physics steps.
    steeringAngleValue = 0.0F;
}

void VehicleSpawner::FixedUpdate() {
    velmora::VehicleController* controller = activeVehicleController.get();
    if (controller == nullptr) {
        return;
    }
    steeringAngleValue +=
        (steeringAngle - steeringAngleValue) *
        velmora::Mathf::Clamp(velmora::Time::fixedDeltaTime() * STEERING_EASE_RATE, 0.0F, 1.0F);
    controller->steerInput = steeringAngleValue;
}
