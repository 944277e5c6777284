#include "multiplayer/CarLookController.h"

#include <optional>
#include <string>

#include "garage/CarController.h"
#include "garage/VehicleCustomizationController.h"
#include "multiplayer/NetworkChatRelay.h"
#include "multiplayer/RoomPlayersManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/net/NetworkView.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/ServiceSlot.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "platform/vehicle/VehicleSettings.h"

using namespace velmora;

namespace {

MultiplayerService* Service() {
    return ServiceSlot<MultiplayerService>::Installed();
}

bool InRoom() {
    const MultiplayerService* service = Service();
    return service != nullptr && service->IsConnected() && service->InRoom();
}

const NetworkPlayer* Owner(const CurrentRoom& room, int actor) {
    for (const NetworkPlayer& player : room.players) {
        if (player.actorNumber == actor) {
            return &player;
        }
    }
    return nullptr;
}

template <typename T>
std::optional<T> Read(const NetworkProperties& properties, const char* key) {
    const auto found = properties.find(key);
    if (found == properties.end()) {
        return std::nullopt;
    }
    if (const T* value = std::get_if<T>(&found->second)) {
        return *value;
    }
    return std::nullopt;
}

bool FirstPersonCamera() {
    const VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance();
    const VehicleCamera* camera = registry != nullptr ? registry->activePlayerCamera() : nullptr;
    return camera != nullptr && camera->cameraMode == VehicleCamera::CameraMode::FPS;
}

}  // namespace

bool CarLookController::IsRemote() const {
    return networkSync && networkSync->enabled() && view_ && !view_->isMine();
}

void CarLookController::Start() {
    networkSync = GetComponent<VehicleNetworkSync>();
    view_ = GetComponent<NetworkView>();
    auto* carController = GetComponent<QUARVEN::CarController>();
    if (carController == nullptr) {
        carController = &gameObject().AddComponent<QUARVEN::CarController>();
    }
    const bool inRoom = InRoom();
    carController->SetInRoom(inRoom);
    if (inRoom && GetComponent<NetworkChatRelay>() == nullptr) {
        gameObject().AddComponent<NetworkChatRelay>();
    }
    if (networkSync && view_) {
        std::string nickname;
        if (const MultiplayerService* service = Service()) {
            if (const auto room = service->currentRoom()) {
                if (const NetworkPlayer* owner = Owner(*room, view_->ownerActor())) {
                    nickname = owner->nickname;
                }
            }
        }
        // The own car's map arrow comes with its spawn; a remote car's icon is the manager's. A
        // view of this device's own is never another player's, whoever set the flag.
        if (networkSync->enabled() && !isPlayerVehicle && !view_->isMine()) {
            if (RoomPlayersManager* players = RoomPlayersManager::Instance()) {
                players->AddPlayer(*view_, nickname);
            }
        }
        if (playerInformationOnVehicle) {
            playerInformationOnVehicle->UpdateInformation(nickname);
            if (!view_->isMine() && networkSync->enabled()) {
                playerInformationOnVehicle->ShowView();
            } else {
                playerInformationOnVehicle->HideView();
            }
        }
    }
    am = VehicleSettings::Instance().audioMixer;
    interiorEnabled = !enableInteriorOnStart;
    for (const Ref<GameObject>& part : {exterior, interior}) {
        if (part) {
            part->SetActive(true);
        }
    }
    EnableInterior(enableInteriorOnStart);
    SetupPlayerProperties();
}

void CarLookController::SetupPlayerProperties() {
    const MultiplayerService* service = Service();
    if (service == nullptr || !service->IsConnectedAndReady() || !view_ || !view_->enabled() ||
        view_->isMine()) {
        return;
    }
    const auto room = service->currentRoom();
    const NetworkPlayer* owner = room ? Owner(*room, view_->ownerActor()) : nullptr;
    if (owner == nullptr) {
        return;
    }
    const NetworkProperties& properties = owner->customProperties;
    const auto r = Read<float>(properties, COLOR_R);
    const auto g = Read<float>(properties, COLOR_G);
    const auto b = Read<float>(properties, COLOR_B);
    const auto a = Read<float>(properties, COLOR_A);
    const auto material = Read<std::int32_t>(properties, MATERIAL);
    auto* customization = GetComponent<VehicleCustomizationController>();
    if (!r || !g || !b || !a || !material || customization == nullptr) {
        return;
    }
    customization->SetColor(Color{*r, *g, *b, *a});
    customization->SetMaterial(*material);
}

void CarLookController::EnableInterior(bool enable) {
    if (!interiorEnabled && IsRemote()) {
        return;
    }
    if (enable == interiorEnabled) {
        return;
    }
    interiorEnabled = enable;
    if (exterior) {
        EnableChildrenMeshesInParent(!enable, exterior->transform());
    }
    if (interior) {
        EnableChildrenMeshesInParent(enable, interior->transform());
    }
    for (const Ref<GameObject>& item : items) {
        if (item) {
            EnableChildrenMeshesInParent(!enable, item->transform());
        }
    }
}

void CarLookController::EnableChildrenMeshesInParent(bool enable, Transform& parent) {
    if (auto* mesh = parent.gameObject().GetComponent<MeshRenderer>()) {
        mesh->SetEnabled(enable);
    }
    for (int i = 0; i < parent.childCount(); ++i) {
        if (Transform* child = parent.GetChild(i)) {
            EnableChildrenMeshesInParent(enable, *child);
        }
    }
}

float CarLookController::InteriorVolumeStep(float current, bool interiorShown,
                                            float interiorVolume) {
    if (interiorShown && current == 0.0F) {
        return interiorVolume;
    }
    if (!interiorShown && current == interiorVolume) {
        return 0.0F;
    }
    return current;
}

void CarLookController::Update() {
    // Only a car that can show its interior sets the level: a remote car, never in interior view,
    // would turn the own car's interior level back every frame.
    if (am && !IsRemote()) {
        if (const auto mixer = am->audioMixer()) {
            float volume = 0.0F;
            if (mixer->GetFloat(VOLUME, volume)) {
                const float next = InteriorVolumeStep(volume, interiorEnabled, interiorVolume);
                if (next != volume) {
                    mixer->SetFloat(VOLUME, next);
                }
            }
        }
    }
    EnableInterior(FirstPersonCamera());
}
