// VehicleSpawner: the garage's stand car. It puts the active car (or the one the player browses)
// on the stand pose with its saved paint and finish, replaces it on request, and eases the front
// wheels towards a display steering angle every physics step.
#pragma once

#include <cstdint>  // std::int32_t

#include "openworld/SceneSingleton.h"
#include "platform/runtime/Ref.h"

class VehicleCustomizationController;

namespace velmora {
class GameObject;
class Transform;
class VehicleController;
}  // namespace velmora

class VehicleSpawner final : public SceneSingleton<VehicleSpawner> {
public:
    // Rate per second at which the wheels follow `steeringAngle`.
    static constexpr float STEERING_EASE_RATE = 5.0F;

    // Set in the scene. Without a spawn point the spawner's own pose is the stand's.
    velmora::Ref<velmora::Transform> spawnPoint;
    bool engineRunningOnSpawn = true;
    bool canControlOnSpawn = true;
    // The steering input the stand car is turned towards (-1 left to 1 right).
    float steeringAngle = 0.0F;
    bool spawnOnStart = true;

    velmora::Ref<velmora::GameObject> activeVehicle;
    velmora::Ref<velmora::VehicleController> activeVehicleController;
    velmora::Ref<VehicleCustomizationController> activeVehicleCustomizationController;
    // The id asked for, which may differ from the shown car's when the catalogue lacks it.
    std::int32_t activeVehicleID = 0;
    // The smoothed steering input.
    float steeringAngleValue = 0.0F;

    // Replaces the stand car with the catalogue car `vehicleID` (the first car when unknown).
    void SpawnVehicle(std::int32_t vehicleID, bool applySpawnSettings);
    // Engine, control and network flags of the stand car; the wheels start straight.
    void SetupVehicle();

    void Start() override;
    void FixedUpdate() override;
};
