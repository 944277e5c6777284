// Region skies and the respawn on the nearest road point.
#include "openworld/MapManager.h"

#include <cmath>  // std::fmod

#include "openworld/RespawnPointsManager.h"
#include "openworld/TunnelGatesManager.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Transform.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

MapManager* MapManager::Instance() {
    return instance.get();
}

void MapManager::Awake() {
    instance = this;
    EnableMap(activeMapIndex);
    if (tunnelGatesManager) {
        const velmora::Ref<MapManager> self(this);
        tunnelGatesManager->mapEvent = [self](int index) {
            if (self && index != self->activeMapIndex) {
                self->activeMapIndex = index;
                self->EnableMap(index);
            }
        };
    }
}

void MapManager::EnableMap(int index) {
    if (index < 0 || index >= static_cast<int>(mapRegions.size())) {
        velmora::Log::Error("MapManager | EnableMap | no region " + std::to_string(index));
        return;
    }
    const GameMap& region = mapRegions[static_cast<std::size_t>(index)];
    velmora::RenderSettings::skybox = region.skybox;
    velmora::RenderSettings::fogColor = region.fogColor;
    velmora::RenderSettings::fogStartDistance = region.fogStartDistance;
    velmora::RenderSettings::fogEndDistance = region.fogEndDistance;
    velmora::RenderSettings::ambientLight = region.ambientLight;
    velmora::Log::Info("MapManager | EnableMap | region " + std::to_string(index));
}

void MapManager::ResetPlayerPositionToNearestRoadPoint() {
    velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance();
    velmora::VehicleController* car =
        registry != nullptr ? registry->activePlayerVehicle() : nullptr;
    if (car == nullptr || activeMapIndex < 0 ||
        activeMapIndex >= static_cast<int>(mapRegions.size())) {
        return;
    }
    const RespawnPointsManager* points =
        mapRegions[static_cast<std::size_t>(activeMapIndex)].respawnPointsManager.get();
    if (points == nullptr) {
        return;
    }
    const velmora::Vector3 at = car->transform().position();
    const velmora::Transform* nearest = nullptr;
    float nearestDistance = 0.0F;
    for (const auto& point : points->points) {
        if (!point) {
            continue;
        }
        const float distance = velmora::Vector3::Distance(at, point->position());
        // Strictly nearer: the first of equally near points stays.
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = point.get();
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr) {
        return;
    }
    float yaw = std::fmod(car->transform().eulerAngles().y, 360.0F);
    if (yaw < 0.0F) {
        yaw += 360.0F;
    }
    const velmora::Quaternion upright = velmora::Quaternion::Euler(0.0F, yaw, 0.0F);
    car->Transport(nearest->position(), upright);
    if (velmora::Rigidbody* body = car->rigidbody()) {
        body->SetPosition(nearest->position());
        body->SetRotation(upright);
        body->SetVelocity(velmora::Vector3::Zero);
        body->SetAngularVelocity(velmora::Vector3::Zero);
    }
    velmora::Physics::SyncTransforms();
}
