// AdManager: the game's one gateway to rewarded video ads. It starts the mediation SDK once the
// player's age is known (with the child-protection settings that age calls for), keeps one
// rewarded ad loaded (again after every show, failed loads retried with a growing delay), and
// folds the SDK's separate reward and close callbacks, which come in either order, into exactly
// one game-wide outcome per shown ad: RewardedAdCompleted or RewardedAdSkipped.
//
// A persistent singleton: it survives scene changes and a second copy destroys itself. Screens
// that pay for an ad listen to both events and remember themselves whether they asked for it.
#pragma once

#include <cstdint>  // std::int32_t
#include <memory>   // std::unique_ptr
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/services/AdMediationSdk.h"

class AdManager final : public velmora::Component {
public:
    // Account values of the mediation service, set per build.
    static constexpr std::string_view APP_KEY = VELMORA_AD_APP_KEY;
    static constexpr std::string_view REWARDED_AD_UNIT_ID = VELMORA_AD_REWARDED_UNIT_ID;
    // How long after a close without a reward a late reward still counts.
    static constexpr float REWARD_GRACE_SECONDS = 3.0F;
    // Seconds of game time between safety reloads; the first runs this long after creation.
    static constexpr float SAFETY_RELOAD_INTERVAL = 60.0F;
    // The longest wait between two attempts to load a rewarded ad.
    static constexpr float MAX_RETRY_DELAY_SECONDS = 60.0F;
    // A development build turns on the SDK's test suite and validates the integration.
    static constexpr bool DEVELOPMENT_BUILD = VELMORA_AD_DEVELOPMENT_BUILD != 0;

    // Raised once per shown ad whose reward was earned; any thread may add or remove listeners.
    static inline velmora::Event<> RewardedAdCompleted;
    // Raised when a shown ad fails to display or ends without a reward.
    static inline velmora::Event<> RewardedAdSkipped;

    // The live manager, or nullptr.
    static AdManager* Instance() { return instance.get(); }
    // Starts the SDK unless it is started or initialised already, or no age is stored yet.
    static void InitializeMediation();
    static bool IsInitialized() { return sdkInitialized; }
    static bool IsRewardedAdReady();
    // Shows the loaded ad; does nothing (and raises nothing) when none is ready.
    static void ShowRewardedAd();
    // Asks for a load when a manager exists; a no-op while one is loading or ready.
    static void LoadRewardedAd();

    // The waits between failed loads: 2 to the power of (attempt + 1) seconds, at most 60.
    static float RetryDelaySeconds(std::int32_t retryAttempt);

    // The process-wide state back to its start (no manager, nothing initialised or configured),
    // as in a fresh process; for tests that play several runs in one process.
    static void ResetProcessState();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void ConfigureRegulations(std::int32_t userAge);
    static void OnMediationInitSuccess(const velmora::SdkConfiguration& configuration);
    static void OnMediationInitFailed(const velmora::AdError& error);
    static void UnsubscribeInitCallbacks();

    void SafetyReload();
    void CreateAdObjects();
    void DestroyRewarded();
    void LoadRewarded();
    velmora::Routine SafetyReloadSchedule();
    velmora::Routine RetryLoadRewarded();
    velmora::Routine RewardGraceWindow();
    void StopGraceWindow();

    void Rewarded_OnAdLoaded(const velmora::AdInfo& adInfo);
    void Rewarded_OnAdLoadFailed(const velmora::AdError& error);
    void Rewarded_OnAdDisplayFailed(const velmora::AdInfo& adInfo, const velmora::AdError& error);
    void Rewarded_OnAdRewarded(const velmora::AdInfo& adInfo, const velmora::AdReward& reward);
    void Rewarded_OnAdClosed(const velmora::AdInfo& adInfo);

    static inline velmora::Ref<AdManager> instance;
    // Initialisation asked for and not failed.
    static inline bool initStarted = false;
    static inline bool sdkInitialized = false;
    // Child protection passed to the SDK once per process, with the first known age.
    static inline bool regulationsConfigured = false;
    static inline velmora::Event<const velmora::SdkConfiguration&>::Subscription
        initSuccessSubscription;
    static inline velmora::Event<const velmora::AdError&>::Subscription initFailedSubscription;

    std::unique_ptr<velmora::RewardedAd> rewardedAd;
    bool rewardedLoading = false;
    std::int32_t rewardedRetryAttempt = 0;
    // The outcome of the ad now being shown.
    bool rewardEarned = false;
    bool rewardedClosed = false;
    bool rewardedCompletedFired = false;
    velmora::RoutineHandle rewardGraceRoutine;

    velmora::Event<const velmora::AdInfo&>::Subscription loadedSubscription_;
    velmora::Event<const velmora::AdError&>::Subscription loadFailedSubscription_;
    velmora::Event<const velmora::AdInfo&, const velmora::AdError&>::Subscription
        displayFailedSubscription_;
    velmora::Event<const velmora::AdInfo&>::Subscription closedSubscription_;
    velmora::Event<const velmora::AdInfo&, const velmora::AdReward&>::Subscription
        rewardedSubscription_;
};
