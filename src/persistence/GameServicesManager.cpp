// The cloud-sync manager: sign-in, the synchronisation on every visit of the main scene, the
// uploads after changes worth keeping and their retries.
#include "persistence/GameServicesManager.h"

#include "core/StaticVariables.h"
#include "persistence/CloudSync.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/GameServicesClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/PreferenceStore.h"

using Message = GameServicesScreen::Message;

GameServicesManager::GameServicesManager() = default;
GameServicesManager::~GameServicesManager() = default;

bool GameServicesManager::IsInitialized() {
    return velmora::GameServicesClient::Current().IsInitialized();
}

GameServicesManager* GameServicesManager::Instance() {
    return instance.get();
}

void GameServicesManager::Awake() {
    if (instance && instance.get() != this) {
        velmora::Object::Destroy(gameObject());
        return;
    }
    instance = this;
    velmora::Object::DontDestroyOnLoad(gameObject());
    // Whether a code was made, never the code itself: it is a secret, and random, so a scripted
    // run would print something new each time (a script reads it from the store).
    recoveryCodeField_ = velmora::ScriptState::Publish(
        "recoveryCodeMade",
        []() -> velmora::ScriptState::Value { return RecoveryCode().empty() ? 0.0 : 1.0; });
    if (!gameServicesScreen) {
        gameServicesScreen =
            velmora::Ref<GameServicesScreen>(&GameServicesScreen::Build(gameObject().transform()));
    }
}

void GameServicesManager::OnEnable() {
    if (instance.get() != this) {
        return;
    }
    velmora::GameServicesClient& client = velmora::GameServicesClient::Current();
    loginSucceeded_ = client.OnUserLoginSucceeded.Subscribe([this] { OnUserLoginSucceeded(); });
    loginFailed_ = client.OnUserLoginFailed.Subscribe([this] { OnUserLoginFailed(); });
    sceneLoaded_ = velmora::SceneManager::sceneLoaded.Subscribe([this](velmora::Scene scene) {
        if (scene.buildIndex() == StaticVariables::SCENE_MAIN_SCENE) {
            StartRoutine(SignInRoutine());
        }
    });
}

void GameServicesManager::OnDisable() {
    loginSucceeded_.Reset();
    loginFailed_.Reset();
    sceneLoaded_.Reset();
}

void GameServicesManager::OnDestroy() {
    sync_.reset();
}

void GameServicesManager::Initialize() {
    StartRoutine(SignInRoutine());
}

velmora::Routine GameServicesManager::SignInRoutine() {
    // A build without game services has nothing to sign in to, and nothing to show for it.
    if (velmora::ServiceSlot<velmora::GameServicesClient>::Installed() == nullptr) {
        co_return;
    }
    Show(Message::SigningIn);
    ++waitingRoutines_;
    co_await velmora::WaitForSeconds{SIGN_IN_WAIT_SECONDS};
    --waitingRoutines_;
    velmora::GameServicesClient& client = velmora::GameServicesClient::Current();
    if (client.IsInitialized()) {
        OnGameServicesInitialized.Raise();
        Fetch();
        co_return;
    }
    velmora::Log::Info("GAMESERVICES: Initializing...");
    client.Initialize();
}

void GameServicesManager::OnUserLoginSucceeded() {
    velmora::Log::Info("GAMESERVICES: User logged in successfully.");
    OnGameServicesInitialized.Raise();
    // A routine still waiting finds the player signed in and fetches then: one synchronisation.
    if (waitingRoutines_ == 0) {
        Fetch();
    }
}

void GameServicesManager::OnUserLoginFailed() {
    Show(Message::SignInFail);
    CloseOverlay();
    velmora::Log::Info("GAMESERVICES: User failed to login.");
}

void GameServicesManager::Fetch() {
    if (stopDataSynchronization) {
        Show(Message::Fail);
        CloseOverlay();
        return;
    }
    Sync().Synchronize();
}

void GameServicesManager::UpdateSavedGame() {
    velmora::Log::Info("GAMESERVICES: UpdateSavedGame | a change worth keeping");
    GameServicesManager* manager = Instance();
    if (manager == nullptr || !IsInitialized()) {
        velmora::Log::Info(
            "GAMESERVICES: Cannot update saved game, Game Services is not initialized.");
        return;
    }
    manager->Sync().Upload();
}

CloudSync& GameServicesManager::Sync() {
    if (!sync_) {
        CloudSync::Hooks hooks;
        hooks.showMessage = [this](Message message, std::optional<std::string> additionalData) {
            Show(message, additionalData);
        };
        hooks.closeOverlay = [this] { CloseOverlay(); };
        hooks.completed = [this](bool successful) {
            if (successful) {
                MakeRecoveryCodeOnce();
            }
            hasCompletedTasks = successful;
            OnGameServicesCompletedTasks.Raise(successful);
        };
        hooks.uploadFailed = [this](int failures) {
            StartRoutine(RetryUploadLater(CloudSync::RetryDelaySeconds(failures)));
        };
        sync_ =
            std::make_unique<CloudSync>(velmora::GameServicesClient::Current(), std::move(hooks));
    }
    return *sync_;
}

velmora::Routine GameServicesManager::RetryUploadLater(double seconds) {
    // Unscaled frame time: a paused level still retries, and a headless run retries at the same
    // frame every time.
    co_await velmora::WaitForSecondsRealtime{seconds};
    if (sync_ && IsInitialized()) {
        velmora::Log::Info("[GameServicesManager] Retrying the upload that failed");
        sync_->RetryUpload();
    }
}

std::string GameServicesManager::RecoveryCode() {
    return velmora::PreferenceStore::Current()
        .GetString(RECOVERY_CODE_KEY, std::string())
        .value_or(std::string());
}

void GameServicesManager::SignInWithRecoveryCode(const std::string& code) {
    Show(Message::SigningIn);
    // The code in the store was this device's old account's.
    velmora::PreferenceStore::Current().SetString(RECOVERY_CODE_KEY, "");
    velmora::GameServicesClient::Current().SignInWithRecoveryCode(code);
}

void GameServicesManager::MakeRecoveryCodeOnce() {
    if (makingRecoveryCode_ || !RecoveryCode().empty()) {
        return;
    }
    makingRecoveryCode_ = true;
    velmora::GameServicesClient::Current().CreateRecoveryCode(
        [manager = velmora::Ref<GameServicesManager>(this)](std::string code, std::string error) {
            if (manager) {
                manager->makingRecoveryCode_ = false;
            }
            if (!error.empty()) {
                velmora::Log::Warning("GameServicesManager | RecoveryCode | " + error);
                return;
            }
            velmora::PreferenceStore::Current().SetString(RECOVERY_CODE_KEY, code);
            velmora::Log::Info(
                "[GameServicesManager] A recovery code moves this account to "
                "another device");
        });
}

void GameServicesManager::Show(Message message, const std::optional<std::string>& additionalData) {
    if (GameServicesScreen* screen = gameServicesScreen.get()) {
        screen->SetMessage(message, additionalData);
    }
}

void GameServicesManager::CloseOverlay() {
    if (GameServicesScreen* screen = gameServicesScreen.get()) {
        screen->Close();
    }
}
