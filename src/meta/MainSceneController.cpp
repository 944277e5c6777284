// The garage scene's controller: arrival, the daily gift gate, the ways out, the sign-in view,
// the input blocker and the garage look.
#include "meta/MainSceneController.h"

#include <string>

#include "core/GameLoader.h"
#include "core/GameModeSelection.h"
#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "garage/Currency.h"
#include "meta/DailyRewardsCalendar.h"
#include "meta/SettingsManager.h"
#include "meta/VehicleAudioMute.h"
#include "persistence/GameServicesManager.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/LocalClock.h"
#include "platform/runtime/Log.h"
#include "platform/services/GameServicesClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/PreferenceStore.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Canvas.h"
#include "ui/CloseOnBack.h"
#include "ui/QuitConfirmation.h"

MainSceneController* MainSceneController::Instance() {
    return instance.get();
}

void MainSceneController::Awake() {
    instance = this;
    using velmora::ScriptState;
    fields_.push_back(ScriptState::Publish("cash", []() -> ScriptState::Value {
        return static_cast<double>(QUARVEN::Economy::CurrencyManager::CashCurrency().GetBalance());
    }));
    fields_.push_back(ScriptState::Publish("gold", []() -> ScriptState::Value {
        return static_cast<double>(QUARVEN::Economy::CurrencyManager::GoldCurrency().GetBalance());
    }));
    fields_.push_back(ScriptState::Publish("dailyGiftsClaimed", []() -> ScriptState::Value {
        return static_cast<double>(velmora::PreferenceStore::Current().GetInt(
            PreferenceKeys::LAST_REWARD, PreferenceDefaults::LAST_REWARD));
    }));
}

void MainSceneController::OnEnable() {
    servicesSubscription_ = GameServicesManager::OnGameServicesCompletedTasks.Subscribe(
        [this](bool successful) { OnGameServicesCompletedTasks(successful); });
    // A back press that no panel or screen used has reached the root: ask before quitting.
    back_ = QUARVEN::UISystem::BackNavigation::Register(QUARVEN::UISystem::BackLayer::Scene, [] {
        QUARVEN::UISystem::QuitConfirmation::Show();
        return true;
    });
}

void MainSceneController::OnDisable() {
    servicesSubscription_.Reset();
    back_.Reset();
}

void MainSceneController::Start() {
    if (signInRequiredView &&
        signInRequiredView->GetComponent<QUARVEN::UISystem::CloseOnBack>() == nullptr) {
        signInRequiredView->AddComponent<QUARVEN::UISystem::CloseOnBack>();
    }
    if (GameLoader::Instance() != nullptr) {
        StartRoutine(HideLoader());
    }
    // Cars in the garage are silent whatever the sound settings say.
    VehicleAudioMute::MuteVehicleAudio();
    SettingsManager::MuteCarsSounds();
    // A build without game services has no synchronisation to wait for.
    const bool noGameServices =
        velmora::ServiceSlot<velmora::GameServicesClient>::Installed() == nullptr;
    if (GameServicesManager::hasCompletedTasks || noGameServices) {
        CheckDailyRewards();
    }
}

void MainSceneController::OnGameServicesCompletedTasks(bool /*successful*/) {
    // A failed synchronisation still lets the player claim today's gift.
    CheckDailyRewards();
}

velmora::Routine MainSceneController::HideLoader() {
    if (GameLoader* loader = GameLoader::Instance()) {
        loader->UpdateProgress(1.0F);
    }
    co_await _waitForSeconds1;
    // Fetched anew because the loader may have gone during the second of waiting; a pointer kept
    // across the co_await could dangle.
    if (GameLoader* loader = GameLoader::Instance()) {
        loader->HideCanvas();
    }
}

std::string MainSceneController::TodaysDateStamp() {
    return DailyRewardsCalendar::DateStamp(velmora::LocalClock::Now());
}

void MainSceneController::CheckDailyRewards() {
    if (DailyRewardsCalendar::Today().status == DailyRewardsCalendar::Status::Offered) {
        StartRoutine(LoadDailyRewards());
    }
}

velmora::Routine MainSceneController::LoadDailyRewards() {
    co_await _waitForSeconds1;
    if (dailyRewardsLoaderAsync.IsValid()) {
        // Gone from the screen now, destroyed at the end of the frame: never two calendars.
        if (velmora::GameObject* previous = dailyRewardsLoaderAsync.Result()) {
            previous->SetActive(false);
        }
        velmora::AssetLoader::Release(dailyRewardsLoaderAsync);
    }
    dailyRewardsLoaderAsync =
        velmora::AssetLoader::InstantiateAsync(StaticVariables::GAMEOBJECT_DAILY_REWARDS);
    const velmora::AsyncOperationHandle handle = dailyRewardsLoaderAsync;
    co_await handle;
    if (handle.IsValid() && handle.Result() == nullptr) {
        velmora::Log::Warning("MainSceneController | CheckDailyRewards | no daily gift calendar: " +
                              handle.error());
    }
}

void MainSceneController::OnDestroy() {
    if (dailyRewardsLoaderAsync.IsValid()) {
        velmora::AssetLoader::Release(dailyRewardsLoaderAsync);
    }
}

void MainSceneController::BlockUI() {
    if (UIBlock) {
        UIBlock->SetActive(true);
    }
}

void MainSceneController::SignInClicked() {
    if (GameServicesManager* services = GameServicesManager::Instance()) {
        services->Initialize();
    }
}

void MainSceneController::ShowSignInRequired() {
    if (signInRequiredView) {
        signInRequiredView->SetActive(true);
    }
    const bool android = velmora::Application::platform() == velmora::RuntimePlatform::Android;
    if (signInRequiredMessageAndroid) {
        signInRequiredMessageAndroid->SetActive(android);
    }
    if (signInRequiredMessageiOS) {
        signInRequiredMessageiOS->SetActive(!android);
    }
}

void MainSceneController::StartGameClicked() {
    LoadGame();
}

// Opens the level menu for the career only; in other modes, or with no menu set, it returns
// without doing anything.
void MainSceneController::LoadGame() {
    if (GameModeSelection::GameMode() != GameModeSelection::Career || !levelsMenu) {
        return;
    }
    levelsMenu->SetActive(true);
    // Activating the object does not enable a canvas component that was itself disabled, so both
    // are switched on.
    if (auto* canvas = levelsMenu->GetComponent<velmora::ui::Canvas>()) {
        canvas->SetEnabled(true);
    }
}

void MainSceneController::LoadMiamiScene() {
    if (GameLoader* loader = GameLoader::Instantiate()) {
        loader->LoadGameScene(StaticVariables::SCENE_MIAMI_SCENE);
    }
}

void MainSceneController::ChangeCameraTargetPosition(bool isMainScene) {
    if (!cameraTarget) {
        return;
    }
    const velmora::Vector3 to =
        isMainScene ? velmora::Vector3{0.0F, 0.5F, 0.0F} : velmora::Vector3{0.0F, 0.25F, 0.0F};
    cameraTween_ = velmora::TweenLibrary::MoveLocal(*cameraTarget, to, animDuration)
                       .SetEase(velmora::Ease::InOutCubic);
}

void MainSceneController::ChangeGarageTheme(bool white) {
    // isWhite starts false, so a first call with false changes nothing: the scene has to start in
    // the dark look.
    if (white == isWhite) {
        return;
    }
    isWhite = white;
    if (garageGround) {
        if (const std::shared_ptr<velmora::Material> floor = garageGround->sharedMaterial()) {
            floor->SetTexture(MAIN_TEXTURE, white ? whiteGroundTexture : blackGroundTexture);
        }
    }
    velmora::RenderSettings::skybox = white ? whiteSkybox : blackSkybox;
}
