// The open world's loader hand-off, the nickname, and spawning the player's car.
#include "openworld/GameController.h"

#include "core/GameLoader.h"
#include "core/GameModeSelection.h"
#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "garage/AllVehicles.h"
#include "garage/VehicleCustomizationController.h"
#include "platform/net/MultiplayerService.h"
#include "platform/net/NetworkObjects.h"
#include "platform/net/NetworkView.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Transform.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

namespace {

velmora::MultiplayerService* Service() {
    return velmora::ServiceSlot<velmora::MultiplayerService>::Installed();
}

std::int32_t ActiveVehicleID() {
    return velmora::PreferenceStore::Current().GetInt(StaticVariables::PLAYER_SELECTED_VEHICLE_ID,
                                                      PreferenceDefaults::PLAYER_ACTIVE_VEHICLE);
}

}  // namespace

bool GameController::IsOnlineGame() {
    return GameModeSelection::IsMultiplayer();
}

std::string GameController::GetVehiclePath() {
    return std::string(StaticVariables::VEHICLES_DIRECTORY) +
           AllVehicles::GetVehicleByID(ActiveVehicleID()).vehicleDirName;
}

void GameController::Start() {
    if (GameLoader* loader = GameLoader::Instance()) {
        loader->UpdateProgress(1.0F);
    }
    const std::string nickname =
        velmora::PreferenceStore::Current()
            .GetString(StaticVariables::USER_NICKNAME,
                       std::string(PreferenceDefaults::NICKNAME_OPEN_WORLD))
            .value_or(std::string(PreferenceDefaults::NICKNAME_OPEN_WORLD));
    if (velmora::MultiplayerService* service = Service()) {
        service->SetNickname(nickname);
    }
    StartRoutine(HideLoader());
    if (!GameModeSelection::IsMultiplayer()) {
        Spawn();
        return;
    }
    if (velmora::MultiplayerService* service = Service()) {
        service->SetMessageQueueRunning(true);
    }
    StartRoutine(SpawnAfterWait());
}

velmora::Routine GameController::HideLoader() {
    while (time <= 1.0F) {
        time += 0.1F;
        co_await wait;
    }
    if (GameLoader* loader = GameLoader::Instance()) {
        loader->HideCanvas();
    }
}

velmora::Routine GameController::SpawnAfterWait() {
    co_await velmora::WaitForSeconds(MULTIPLAYER_SPAWN_WAIT_SECONDS);
    Spawn();
}

void GameController::RemovePreviousCar() {
    velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance();
    velmora::VehicleController* previous =
        registry != nullptr ? registry->activePlayerVehicle() : nullptr;
    if (previous == nullptr) {
        return;
    }
    velmora::MultiplayerService* service = Service();
    const velmora::NetworkView* view = previous->GetComponent<velmora::NetworkView>();
    auto* objects = velmora::Object::FindObjectOfType<velmora::NetworkObjects>();
    if (IsOnlineGame() && service != nullptr && service->InRoom() && view != nullptr &&
        view->isMine() && objects != nullptr) {
        objects->Destroy(*view);
        return;
    }
    previous->gameObject().SetActive(false);
    velmora::Object::Destroy(previous->gameObject());
}

velmora::GameObject* GameController::InstantiateNetworked(const velmora::Vector3& position,
                                                          const velmora::Quaternion& rotation) {
    auto* objects = velmora::Object::FindObjectOfType<velmora::NetworkObjects>();
    if (objects == nullptr) {
        velmora::Log::Error("GameController | Spawn | no networked objects in the scene");
        return nullptr;
    }
    return objects->Instantiate(GetVehiclePath(), position, rotation, 0);
}

void GameController::Spawn() {
    const std::int32_t id = ActiveVehicleID();
    velmora::VehicleSceneRegistry& registry = velmora::VehicleSceneRegistry::GetOrCreate();
    velmora::Vector3 position;
    velmora::Quaternion rotation = velmora::Quaternion::Identity;
    if (velmora::VehicleController* current = registry.activePlayerVehicle()) {
        position = current->transform().position();
        rotation = current->transform().rotation();
    }
    // Drawn even when unused, so the random sequence is the same either way.
    const int index = velmora::Random::Range(0, static_cast<int>(spawnPositions.size()));
    // A start at the origin counts as no start (vector equality: within 1e-5).
    if (position.SqrLength() < 1e-10F && index < static_cast<int>(spawnPositions.size()) &&
        spawnPositions[static_cast<std::size_t>(index)]) {
        const velmora::Transform& spawn = *spawnPositions[static_cast<std::size_t>(index)];
        position = spawn.position();
        rotation = spawn.rotation();
    }
    RemovePreviousCar();

    const velmora::Vector3 at = position + velmora::Vector3::Up * SPAWN_LIFT_M;
    velmora::Quaternion upright = rotation;
    upright.x = 0.0F;
    upright.z = 0.0F;
    upright = upright.Normalized();

    velmora::GameObject* car = nullptr;
    bool networked = false;
    if (IsOnlineGame()) {
        car = InstantiateNetworked(at, upright);
        networked = car != nullptr;
        if (!networked) {
            velmora::Log::Error(
                "GameController | Spawn | the service made no car; a local car instead");
        }
    }
    if (car == nullptr) {
        car = velmora::GameObject::Instantiate(GetVehiclePath());
        if (car == nullptr) {
            velmora::Log::Error("GameController | Spawn | no car template at " + GetVehiclePath());
            return;
        }
    }
    auto* controller = car->GetComponent<velmora::VehicleController>();
    if (controller != nullptr) {
        controller->Transport(at, upright);
    } else {
        car->transform().SetPositionAndRotation(at, upright);
    }

    if (auto* customization = car->GetComponent<VehicleCustomizationController>()) {
        customization->SetID(id);
    }
    if (auto* sync = car->GetComponent<velmora::VehicleNetworkSync>()) {
        sync->SetEnabled(networked);
    }
    if (controller != nullptr) {
        controller->semiAutomaticGear = true;
        registry.RegisterPlayerVehicle(controller);
        controller->SetControl(true);
        controller->SetEngine(false);
        if (velmora::VehicleCamera* camera = registry.activePlayerCamera()) {
            camera->SetTarget(controller);
        }
    }
    velmora::Log::Info("GameController | Spawn | vehicle " + std::to_string(id) +
                       (networked ? " through the service" : " on this device"));
    onVehicleSpawned.Raise(car->transform());
}
