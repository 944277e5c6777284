// Loading the level content, placing the car and advancing through the targets.
#include "career/ParkingManager.h"

#include "career/GameSceneManager.h"
#include "career/ParkTarget.h"
#include "career/ParkingTrigger.h"
#include "career/WheelParkTriggers.h"
#include "core/GameLoader.h"
#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "garage/AllVehicles.h"
#include "garage/VehicleCustomizationController.h"
#include "platform/content/LevelContent.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Transform.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "services/AnalyticsManager.h"

namespace {

// Runs one career level from loading to the result. Start reads the chosen level and starts
// LoadLevel, which waits for the content and hands it to SetupLevel; that collects the targets,
// binds the current one and has LoadVehicle place the car. Update then watches the bound target
// and advances `currentTarget` through `Targets` until none is left, when FinishLevel reports
// success. A failed load or setup step goes through Abandon, back to the main menu.
velmora::Transform* Child(velmora::Transform* parent, std::string_view name) {
    return parent != nullptr ? parent->Find(name) : nullptr;
}

}  // namespace

void ParkingManager::Start() {
    velmora::PreferenceStore& store = velmora::PreferenceStore::Current();
    thisLevel = store.GetInt(StaticVariables::PLAYER_SELECTED_LEVEL,
                             PreferenceDefaults::PLAYER_LEVEL_SELECTED_NUMBER);
    thisLevelType = store.GetInt(StaticVariables::PLAYER_SELECTED_LEVEL_TYPE,
                                 PreferenceDefaults::PLAYER_LEVEL_SELECTED_TYPE);
    StartRoutine(LoadLevel(velmora::LevelContent::LevelAddress(thisLevelType + 1, thisLevel + 1)));
}

void ParkingManager::OnDestroy() {
    // The handle is held as long as the manager lives, since the level's objects come from it.
    if (levelLoaderAsync.IsValid()) {
        velmora::AssetLoader::Release(levelLoaderAsync);
    }
}

velmora::Routine ParkingManager::LoadLevel(std::string path) {
    if (levelLoaderAsync.IsValid()) {
        velmora::AssetLoader::Release(levelLoaderAsync);
    }
    levelLoaderAsync = velmora::AssetLoader::InstantiateAsync(path, nullptr, true);
    if (GameLoader* loader = GameLoader::Instance()) {
        loader->UpdateProgress(LOAD_PROGRESS_START +
                               LOAD_PROGRESS_SPAN * levelLoaderAsync.PercentComplete());
    }
    const velmora::AsyncOperationHandle handle = levelLoaderAsync;
    co_await handle;
    if (velmora::GameObject* level = handle.Result()) {
        currentLevel = level;
        SetupLevel();
        co_return;
    }
    Abandon("LoadLevel", "no level content at \"" + path + "\": " + handle.error());
}

void ParkingManager::SetupLevel() {
    Targets.clear();
    velmora::Transform& root = currentLevel->transform();
    for (int i = 0; i < root.childCount(); ++i) {
        velmora::GameObject& child = root.GetChild(i)->gameObject();
        if (child.name.find("Target") != std::string::npos) {
            Targets.emplace_back(child);
        }
    }
    if (Targets.empty()) {
        Abandon("SetupLevel", "the level content has no target");
        return;
    }
    for (std::size_t i = 0; i < Targets.size(); ++i) {
        Targets[i]->SetActive(i == 0);
    }
    BindTarget(static_cast<std::size_t>(currentTarget));

    velmora::Transform* start = Child(&root, "Vehicle Start Position");
    if (start == nullptr) {
        Abandon("SetupLevel", "the level content has no \"Vehicle Start Position\"");
        return;
    }
    const std::int32_t vehicleId = velmora::PreferenceStore::Current().GetInt(
        StaticVariables::PLAYER_SELECTED_VEHICLE_ID, StaticVariables::DEFAULT_VEHICLE_ID);
    const auto catalogue = AllVehicles::Instance();
    if (!catalogue || catalogue->Data.empty()) {
        Abandon("SetupLevel", "no vehicle catalogue");
        return;
    }
    const AllVehicles::AllVehiclesDatas* record = &catalogue->Data.front();
    for (const AllVehicles::AllVehiclesDatas& candidate : catalogue->Data) {
        if (candidate.vehicleID == vehicleId) {
            record = &candidate;
            break;
        }
    }
    LoadVehicle(std::string(StaticVariables::VEHICLES_DIRECTORY) + record->vehicleDirName, *start,
                vehicleId);
}

void ParkingManager::BindTarget(std::size_t index) {
    if (index >= Targets.size() || !Targets[index]) {
        return;
    }
    Targets[index]->SetActive(true);
    velmora::Transform* parkTarget = Child(&Targets[index]->transform(), "Park Target");
    currentParkTarget =
        parkTarget != nullptr ? parkTarget->gameObject().GetComponent<ParkTarget>() : nullptr;
    if (!currentParkTarget) {
        velmora::Log::Error("ParkingManager | BindTarget | \"" + Targets[index]->name +
                            "\" has no \"Park Target\"");
        return;
    }
    velmora::Transform* area = Child(parkTarget, "Trigger Area");
    currentParkTarget->parkingTrigger =
        area != nullptr ? area->gameObject().GetComponent<ParkingTrigger>() : nullptr;
}

void ParkingManager::LoadVehicle(const std::string& path, velmora::Transform& pos,
                                 std::int32_t carID) {
    if (GameLoader* loader = GameLoader::Instance()) {
        loader->UpdateProgress(1.0F);
    }
    velmora::GameObject* car = velmora::GameObject::Instantiate(path);
    if (car == nullptr) {
        Abandon("LoadVehicle", "no vehicle template at \"" + path + "\"");
        return;
    }
    car->transform().SetPositionAndRotation(pos.position(), pos.rotation());
    auto* vehicle = car->GetComponent<velmora::VehicleController>();
    if (vehicle == nullptr) {
        Abandon("LoadVehicle", "\"" + path + "\" has no VehicleController");
        return;
    }
    velmora::VehicleSceneRegistry& registry = velmora::VehicleSceneRegistry::GetOrCreate();
    registry.RegisterPlayerVehicle(vehicle);
    if (velmora::VehicleCamera* camera = registry.activePlayerCamera()) {
        camera->SetTarget(vehicle);
    }
    vehicle->semiAutomaticGear = true;
    if (auto* customization = car->GetComponent<VehicleCustomizationController>()) {
        customization->id = carID;
        customization->ApplyCustomizations();
    }
    if (auto* sync = car->GetComponent<velmora::VehicleNetworkSync>()) {
        sync->SetEnabled(false);
    }
    // The car templates carry the wheel triggers' object; the park detection's layer keeper
    // belongs to the career, so it is put on here.
    if (velmora::Transform* wheels = car->transform().Find("WheelParkTriggers")) {
        if (wheels->gameObject().GetComponent<WheelParkTriggers>() == nullptr) {
            wheels->gameObject().AddComponent<WheelParkTriggers>();
        }
    }
    if (GameLoader* loader = GameLoader::Instance()) {
        loader->HideCanvas();
    }
    // The car waits at the start with its engine off; the first press of a pedal starts it.
    vehicle->SetEngine(false);
    vehicle->autoStartEngine = true;
    vehicle->SetControl(true);
    registry.RegisterPlayerVehicle(vehicle);
    if (velmora::Transform* mirrors = car->transform().Find("Mirrors")) {
        mirrors->gameObject().SetActive(false);
    }
    AnalyticsManager::LogEvent_LevelStart(thisLevelType, thisLevel);
}

void ParkingManager::Update() {
    if (levelFinished || !currentParkTarget || !currentParkTarget->SuccessfullyParked) {
        return;
    }
    if (const auto index = static_cast<std::size_t>(currentTarget);
        index < Targets.size() && Targets[index]) {
        Targets[index]->SetActive(false);
    }
    ++currentTarget;
    if (static_cast<std::size_t>(currentTarget) >= Targets.size()) {
        levelFinished = true;
        currentParkTarget = nullptr;
        FinishLevel();
        return;
    }
    BindTarget(static_cast<std::size_t>(currentTarget));
}

void ParkingManager::FinishLevel() {
    GameSceneManager* manager =
        gameSceneManager ? gameSceneManager.get() : GameSceneManager::Instance();
    if (manager != nullptr) {
        manager->FinishGameWithResult(true);
    }
}

void ParkingManager::Abandon(const std::string& operation, const std::string& reason) {
    velmora::Log::Error("ParkingManager | " + operation + " | " + reason +
                        "; back to the main menu");
    if (GameLoader* loader = GameLoader::Instance()) {
        loader->HideCanvas();
    }
    GameSceneManager* manager =
        gameSceneManager ? gameSceneManager.get() : GameSceneManager::Instance();
    if (manager != nullptr) {
        manager->MainMenuButtonClicked();
    }
}
