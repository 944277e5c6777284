// The boot flow: age check, consent gathering raced by its watchdog, the one-time initialisation
// and the hand-over to the loading view.
#include "services/FirstScene.h"

#include <cstdint>  // std::int32_t
#include <optional>

#include "core/GameLoader.h"
#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/services/ConsentSdk.h"
#include "platform/services/GameServicesClient.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "services/AdManager.h"
#include "ui/QuitConfirmation.h"

using velmora::ConsentError;
using velmora::ConsentSdk;
using velmora::Log;

void FirstScene::Start() {
    Setup();
}

void FirstScene::OnEnable() {
    back_ =
        QUARVEN::UISystem::BackNavigation::Register(QUARVEN::UISystem::BackLayer::Scene, [this] {
            if (ageContent && ageContent->activeInHierarchy()) {
                QUARVEN::UISystem::QuitConfirmation::Show();
            }
            return true;
        });
}

void FirstScene::OnDisable() {
    back_.Reset();
}

void FirstScene::Update() {
    // The tracking result first: its Setup may start a consent gathering of its own.
    if (flags_->attResultPending.exchange(false)) {
        // The exchange reads and clears the flag in one step, so a result arriving between the two
        // cannot be lost; several results before one frame lead to a single Setup.
        Setup();
    }
    if (flags_->consentResolvedPending.exchange(false)) {
        InitializeAdsAndProceed();
    }
}

void FirstScene::Setup() {
    const std::int32_t age = velmora::PreferenceStore::Current().GetInt(
        StaticVariables::USER_AGE, PreferenceDefaults::USER_AGE);
    if (age == PreferenceDefaults::USER_AGE) {
        if (ageContent) {
            ageContent->SetActive(true);
        }
        if (gameLoaderCanvas) {
            gameLoaderCanvas->SetEnabled(false);
            gameLoaderCanvas->gameObject().SetActive(false);
        }
        return;
    }
    if (ageContent) {
        ageContent->SetActive(false);
    }
    CollectConsentThenInitialize();
}

void FirstScene::AgeSubmitted() {
    Setup();
}

void FirstScene::CollectConsentThenInitialize() {
    const velmora::ConsentRequestParameters parameters{};
    StartRoutine(ConsentTimeoutWatchdog());
    ConsentSdk& consent = ConsentSdk::Current();
    const std::shared_ptr<PendingFlags> flags = flags_;
    // Either callback may run on the consent form's worker thread: flags only.
    consent.RequestConsentInfoUpdate(
        parameters, [flags, &consent](const std::optional<ConsentError>&) {
            flags->consentUpdateReturned = true;
            consent.LoadAndShowConsentFormIfRequired([flags](const std::optional<ConsentError>&) {
                flags->consentResolvedPending = true;
            });
        });
}

velmora::Routine FirstScene::ConsentTimeoutWatchdog() {
    co_await velmora::WaitForSecondsRealtime{CONSENT_TIMEOUT_SECONDS};
    if (adsInitStarted) {
        co_return;
    }
    // The form step may take as long as the player needs once the update has answered.
    if (flags_->consentUpdateReturned) {
        co_return;
    }
    Log::Warning(
        "[FirstScene] The consent information update did not return within 10 s; going on without "
        "it "
        "so as not to hang on the loader");
    flags_->consentResolvedPending = true;
}

void FirstScene::InitializeAdsAndProceed() {
    if (adsInitStarted) {
        return;
    }
    // Latched before the work starts. A consent answer that comes after the timeout raises the
    // flag again, and the check above then drops it.
    adsInitStarted = true;
    AdManager::InitializeMediation();
    InitMobileServices();
    ProceedToMainScene();
}

void FirstScene::InitMobileServices() {
    velmora::GameServicesClient& services = velmora::GameServicesClient::Current();
    if (!services.IsInitialized()) {
        services.Initialize();
    }
}

void FirstScene::ProceedToMainScene() {
    if (attView) {
        attView->SetActive(false);
    }
    if (ageContent) {
        ageContent->SetActive(false);
    }
    if (gameLoaderCanvas) {
        gameLoaderCanvas->SetEnabled(true);
        gameLoaderCanvas->gameObject().SetActive(true);
    }
    GameLoader* loader = GameLoader::Instance();
    if (loader == nullptr) {
        Log::Error(
            "[FirstScene] The boot scene has no loading view; the main scene cannot be opened");
        return;
    }
    loader->LoadGameScene(StaticVariables::SCENE_MAIN_SCENE);
}

void FirstScene::RequestAuthorizationTracking() {
    if (attView) {
        attView->SetActive(false);
    }
}

void FirstScene::AuthorizationTrackingReceived(int) {
    flags_->attResultPending = true;
}
