// GameServicesManager: signs the player in to the game services and keeps the cloud save slot in
// step with the local progress (CloudSync), each time the main scene has loaded and on a sign-in
// button; after that every change worth keeping uploads a fresh snapshot. It tells the rest of the
// game when sign-in and synchronisation are done, and shows its progress on a small overlay
// (GameServicesScreen). One lives for the whole run.
#pragma once

#include <memory>  // std::unique_ptr
#include <optional>
#include <string>

#include "persistence/GameServicesScreen.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/ScriptState.h"

class CloudSync;

class GameServicesManager final : public velmora::Component {
public:
    // True once the latest synchronisation or upload of this run ended well; false until one has
    // ended, and after one that failed.
    static inline bool hasCompletedTasks = false;
    // Raised when a synchronisation or upload ends, with whether it succeeded.
    static inline velmora::Event<bool> OnGameServicesCompletedTasks;
    // Raised when sign-in has succeeded.
    static inline velmora::Event<> OnGameServicesInitialized;

    // The pause at the start of the sign-in routine.
    static constexpr double SIGN_IN_WAIT_SECONDS = 1.0;

    // The player is signed in to the game services (the client is the one that knows).
    static bool IsInitialized();
    // The live manager; nullptr when none was made.
    static GameServicesManager* Instance();

    // Shows SigningIn and starts the sign-in routine (the sign-in buttons).
    void Initialize();

    // Uploads a fresh snapshot after a change worth keeping; while signed out the change stays on
    // this device until the next synchronisation captures it.
    static void UpdateSavedGame();

    // The store key of this account's recovery code, made after the first synchronisation.
    static constexpr const char* RECOVERY_CODE_KEY = "GAMESERVICES_RECOVERY_CODE";
    // The code that moves this account to another device, for the player's profile; empty until
    // one was made (the script driver's `state` field "recoveryCodeMade" says whether).
    static std::string RecoveryCode();
    // Signs this device in to the account of a code shown on another device; the synchronisation
    // that follows merges this device's progress into that account's.
    void SignInWithRecoveryCode(const std::string& code);

    // When set, synchronisation is refused (shown as a failure).
    bool stopDataSynchronization = false;
    velmora::Ref<GameServicesScreen> gameServicesScreen;

    // The conversation with the slot; nullptr before the first sign-in of this manager.
    const CloudSync* cloudSync() const { return sync_.get(); }

    GameServicesManager();
    ~GameServicesManager() override;

    // The first manager survives scene changes and builds the overlay; a later copy removes its
    // own object.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    velmora::Routine SignInRoutine();
    velmora::Routine RetryUploadLater(double seconds);
    void OnUserLoginSucceeded();
    void OnUserLoginFailed();
    void Fetch();
    CloudSync& Sync();
    void Show(GameServicesScreen::Message message,
              const std::optional<std::string>& additionalData = std::nullopt);
    void CloseOverlay();
    void MakeRecoveryCodeOnce();

    static inline velmora::Ref<GameServicesManager> instance;
    std::unique_ptr<CloudSync> sync_;
    // Sign-in routines in their first wait.
    int waitingRoutines_ = 0;
    velmora::Event<>::Subscription loginSucceeded_;
    velmora::Event<>::Subscription loginFailed_;
    velmora::Event<velmora::Scene>::Subscription sceneLoaded_;
    velmora::ScriptState::Token recoveryCodeField_;
    bool makingRecoveryCode_ = false;
};
