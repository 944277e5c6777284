// Sign-in state and requests through the platform's game services.
#include "persistence/GameServicesManager.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/services/GameServicesClient.h"

bool GameServicesManager::IsInitialized() {
    return velmora::GameServicesClient::Current().IsInitialized();
}

GameServicesManager* GameServicesManager::Instance() {
    return instance.get();
}

void GameServicesManager::Initialize() {
    velmora::Log::Info("GAMESERVICES: Initializing...");
    velmora::GameServicesClient::Current().Initialize();
}

void GameServicesManager::UpdateSavedGame() {
    velmora::Log::Info(
        "GAMESERVICES: UpdateSavedGame | no cloud save slot yet; the progress stays on this "
        "device");
}

void GameServicesManager::Awake() {
    if (instance && instance.get() != this) {
        velmora::Object::Destroy(gameObject());
        return;
    }
    instance = this;
    velmora::Object::DontDestroyOnLoad(gameObject());
}
