// The game manager's singleton rule and the stored display settings applied to the platform.
#include "core/GameManager.h"

#include <algorithm>  // std::find

#include "core/PreferenceKeys.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/GameServicesClient.h"
#include "platform/store/PreferenceStore.h"

using velmora::Application;
using velmora::GameServicesClient;
using velmora::PreferenceStore;

void GameManager::Awake() {
    // The root is kept across scene changes, together with everything below it.
    velmora::GameObject::DontDestroyOnLoad(transform().root().gameObject());
    if (instance) {
        velmora::GameObject::Destroy(gameObject());
    } else {
        instance = velmora::Ref<GameManager>(this);
    }
    // Also reached by a copy that has just given way, so a scene that brings its own manager still
    // gets the stored settings applied.
    ApplyGameSettings();
}

void GameManager::Start() {
    ApplyGameSettings();
    // Checked before the routine is started and again after its delay, so Initialize is called
    // only while the services are still not ready.
    if (!GameServicesClient::Current().IsInitialized()) {
        StartRoutine(InitMobileServicesLater());
    }
}

velmora::Routine GameManager::InitMobileServicesLater() {
    co_await velmora::WaitForSeconds{1.0};
    // The boot flow may have done it in the meantime.
    GameServicesClient& services = GameServicesClient::Current();
    if (!services.IsInitialized()) {
        services.Initialize();
    }
}

void GameManager::ApplyGameSettings() {
    PreferenceStore& store = PreferenceStore::Current();
    Application::SetQualityLevel(
        store.GetInt(StaticVariables::GAME_QUALITY_LEVEL, PreferenceDefaults::GAME_QUALITY_LEVEL));
    // Elsewhere the scene's own fog setting stands.
    if (EnableFogInThisScene()) {
        velmora::RenderSettings::fog =
            store.GetInt(StaticVariables::GAME_FOG, PreferenceDefaults::GAME_FOG) == 1;
    }
    if (store.GetInt(StaticVariables::GAME_FRAMERATE, PreferenceDefaults::GAME_TARGET_FRAMERATE) ==
        1) {
        Application::SetTargetFrameRate(HIGH_FRAME_RATE);
        Application::SetVSyncCount(HIGH_FRAME_RATE_SYNC_COUNT);
    } else {
        Application::SetTargetFrameRate(NORMAL_FRAME_RATE);
        Application::SetVSyncCount(NORMAL_FRAME_RATE_SYNC_COUNT);
    }
}

bool GameManager::EnableFogInThisScene() {
    currentSceneBuildInex = velmora::SceneManager::GetActiveScene().buildIndex();
    return std::find(scenesToEnableFog.begin(), scenesToEnableFog.end(), currentSceneBuildInex) !=
           scenesToEnableFog.end();
}
