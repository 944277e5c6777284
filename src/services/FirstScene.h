// FirstScene: the boot scene's controller. In this order it makes sure an age is stored for the
// player (showing the age form when none is), gathers the user-consent information (or gives up
// waiting after 10 s of real time), initialises the ad mediation and the mobile-services layer
// exactly once, and asks the loading view for the main scene.
//
// Consent and tracking callbacks may run on another thread: they only set flags, which the main
// thread reads once per frame and acts on.
//
// The boot is the root of the game for the back action: on the age form a back press asks
// whether to quit; anywhere else in the boot it does nothing.
#pragma once

#include <atomic>  // std::atomic
#include <memory>  // std::shared_ptr

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "ui/BackNavigation.h"

namespace velmora::ui {
class Canvas;
}  // namespace velmora::ui

class FirstScene final : public velmora::Component {
public:
    // Real seconds the consent-information update may take before the boot goes on without it.
    static constexpr double CONSENT_TIMEOUT_SECONDS = 10.0;

    // Set when a callback arrives (any thread), cleared by the main thread when it acts on it.
    // Every access is sequentially consistent. The callbacks share this block, so one that comes
    // after the scene has closed still writes to live memory.
    struct PendingFlags {
        // A tracking-authorisation result must be handled on the next frame.
        std::atomic<bool> attResultPending{false};
        // Consent gathering has finished (or timed out) and must be handled on the next frame.
        std::atomic<bool> consentResolvedPending{false};
        // The consent-information update has called back.
        std::atomic<bool> consentUpdateReturned{false};
    };

    // The age form panel, the tracking pre-prompt panel, the boot scene's loading view and the
    // parent for popups (set in the scene; popups are not used here).
    velmora::Ref<velmora::GameObject> ageContent;
    velmora::Ref<velmora::GameObject> attView;
    velmora::Ref<velmora::ui::Canvas> gameLoaderCanvas;
    velmora::Ref<velmora::Transform> popupsParent;

    // The ad and services initialisation has been started (main thread only).
    bool adsInitStarted = false;

    const PendingFlags& pending() const { return *flags_; }

    // The decision point: ask for the age when none is stored, otherwise gather consent.
    void Setup();
    // For the age form to bind to.
    void AgeSubmitted();
    void CollectConsentThenInitialize();
    void InitializeAdsAndProceed();
    // Initialises the mobile-services layer unless it is already.
    void InitMobileServices();
    void ProceedToMainScene();
    // The tracking pre-prompt's button: hides the prompt.
    void RequestAuthorizationTracking();
    // The platform's tracking-authorisation result (any thread); the status is not used.
    void AuthorizationTrackingReceived(int status);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    velmora::Routine ConsentTimeoutWatchdog();

    std::shared_ptr<PendingFlags> flags_ = std::make_shared<PendingFlags>();
    QUARVEN::UISystem::BackNavigation::Registration back_;
};
