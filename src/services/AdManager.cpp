// The ad manager's flow: the singleton rule and the safety reload, the SDK's start-up with the
// child-protection settings of the stored age, the rewarded ad's load and retry, and the outcome
// of one shown ad from its reward and close callbacks in either order.
#include "services/AdManager.h"

#include <algorithm>  // std::min
#include <cmath>      // std::pow
#include <string>

#include "core/StaticVariables.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

using velmora::AdMediationSdk;
using velmora::Log;
using velmora::Routine;

namespace {

// What a read of the age yields before the age gate has been passed.
constexpr std::int32_t NO_AGE = -1;

// The content rating the ad networks may serve to a player of that age.
std::string_view MaxContentRating(std::int32_t age) {
    // The bounds are exclusive and tested from the lowest up, so the first match wins: 6 gives G,
    // 7 gives PG, 15 gives T, and 16 falls through to MA. Reordering the tests would hand younger
    // players a higher rating.
    if (age < 7) {
        return "MAX_AD_CONTENT_RATING_G";
    }
    if (age < 12) {
        return "MAX_AD_CONTENT_RATING_PG";
    }
    if (age < 16) {
        return "MAX_AD_CONTENT_RATING_T";
    }
    return "MAX_AD_CONTENT_RATING_MA";
}

}  // namespace

void AdManager::Awake() {
    // The first manager to wake takes the static slot. A later copy leaves before it starts a
    // reload schedule, so only one schedule runs.
    if (instance) {
        velmora::GameObject::Destroy(gameObject());
        return;
    }
    instance = velmora::Ref<AdManager>(this);
    // The root object is kept, because the manager may sit deeper in a hierarchy that would
    // otherwise go with its scene.
    velmora::GameObject::DontDestroyOnLoad(transform().root().gameObject());
    StartRoutine(SafetyReloadSchedule());
}

void AdManager::Start() {
    InitializeMediation();
    // The SDK state is static and can outlive a manager. One that starts after initialisation gets
    // no success callback of its own, so it creates its ad here.
    if (sdkInitialized) {
        CreateAdObjects();
    }
}

void AdManager::OnDestroy() {
    // A rejected copy must not drop the subscriptions or clear the reference that belong to the
    // live manager.
    if (instance.get() != this) {
        return;
    }
    UnsubscribeInitCallbacks();
    DestroyRewarded();
    instance.Reset();
}

void AdManager::InitializeMediation() {
    if (initStarted || sdkInitialized) {
        return;
    }
    const std::int32_t age =
        velmora::PreferenceStore::Current().GetInt(StaticVariables::USER_AGE, NO_AGE);
    if (age < 0) {
        return;
    }
    initStarted = true;
    if (!regulationsConfigured) {
        ConfigureRegulations(age);
        regulationsConfigured = true;
    }
    AdMediationSdk& sdk = AdMediationSdk::Current();
    if constexpr (DEVELOPMENT_BUILD) {
        sdk.SetMetaData("is_test_suite", "enable");
        sdk.ValidateIntegration();
    }
    initSuccessSubscription = sdk.OnSdkInitialized.Subscribe(OnMediationInitSuccess);
    initFailedSubscription = sdk.OnSdkInitializationFailed.Subscribe(OnMediationInitFailed);
    sdk.Initialize(APP_KEY, std::nullopt);
}

void AdManager::ConfigureRegulations(std::int32_t userAge) {
    AdMediationSdk& sdk = AdMediationSdk::Current();
    // Age 10 is reported as restricted with the device id opted out and a PG rating; age 14 is
    // unrestricted with a T rating.
    const bool child = userAge < 13;
    sdk.SetIsAgeRestrictedUser(child);
    sdk.SetMetaData("is_deviceid_optout", child ? "true" : "false");
    sdk.SetMetaData("AdMob_MaxContentRating", MaxContentRating(userAge));
}

void AdManager::OnMediationInitSuccess(const velmora::SdkConfiguration&) {
    // Recorded even when no manager is alive, so that the next one finds it in Start.
    sdkInitialized = true;
    if (AdManager* manager = Instance()) {
        manager->CreateAdObjects();
    }
}

void AdManager::OnMediationInitFailed(const velmora::AdError& error) {
    Log::Error("[AdManager] Mediation initialisation failed: " + error.message);
    UnsubscribeInitCallbacks();
    // The next safety reload starts it again.
    initStarted = false;
}

void AdManager::UnsubscribeInitCallbacks() {
    initSuccessSubscription.Reset();
    initFailedSubscription.Reset();
}

bool AdManager::IsRewardedAdReady() {
    const AdManager* manager = Instance();
    return manager != nullptr && manager->rewardedAd != nullptr && manager->rewardedAd->IsReady();
}

void AdManager::ShowRewardedAd() {
    AdManager* manager = Instance();
    if (manager == nullptr || manager->rewardedAd == nullptr || !manager->rewardedAd->IsReady()) {
        return;
    }
    // The previous ad's outcome is cleared before Show, because the callbacks of this ad write the
    // same flags.
    manager->rewardEarned = false;
    manager->rewardedClosed = false;
    manager->rewardedCompletedFired = false;
    // A window still waiting from the previous ad would otherwise wake during this one, read its
    // cleared flags and raise RewardedAdSkipped for it.
    manager->StopGraceWindow();
    manager->rewardedAd->Show();
}

void AdManager::LoadRewardedAd() {
    if (AdManager* manager = Instance()) {
        manager->LoadRewarded();
    }
}

float AdManager::RetryDelaySeconds(std::int32_t retryAttempt) {
    // Past 2^6 the cap holds, so larger exponents need not be computed.
    const std::int32_t exponent = std::min(retryAttempt + 1, 6);
    return std::min(static_cast<float>(std::pow(2.0, exponent)), MAX_RETRY_DELAY_SECONDS);
}

void AdManager::ResetProcessState() {
    // The ad is released while the instance can still be reached; after the reset below there
    // would be no way to it from here.
    if (AdManager* manager = Instance()) {
        manager->DestroyRewarded();
    }
    UnsubscribeInitCallbacks();
    instance.Reset();
    initStarted = false;
    sdkInitialized = false;
    regulationsConfigured = false;
}

void AdManager::SafetyReload() {
    // Covers an age stored after launch as well as a failed start. Once the SDK runs, the same
    // tick recovers a load that was never asked for.
    if (!sdkInitialized) {
        InitializeMediation();
    } else {
        LoadRewarded();
    }
}

Routine AdManager::SafetyReloadSchedule() {
    while (true) {
        // Game time, so the schedule rests while the game is paused.
        co_await velmora::WaitForSeconds{SAFETY_RELOAD_INTERVAL};
        SafetyReload();
    }
}

void AdManager::CreateAdObjects() {
    if (rewardedAd != nullptr) {
        return;
    }
    rewardedAd = AdMediationSdk::Current().CreateRewardedAd(REWARDED_AD_UNIT_ID);
    if (rewardedAd == nullptr) {
        Log::Error("[AdManager] The mediation SDK created no rewarded ad");
        return;
    }
    loadedSubscription_ = rewardedAd->OnAdLoaded.Subscribe(
        [this](const velmora::AdInfo& info) { Rewarded_OnAdLoaded(info); });
    loadFailedSubscription_ = rewardedAd->OnAdLoadFailed.Subscribe(
        [this](const velmora::AdError& error) { Rewarded_OnAdLoadFailed(error); });
    displayFailedSubscription_ = rewardedAd->OnAdDisplayFailed.Subscribe(
        [this](const velmora::AdInfo& info, const velmora::AdError& error) {
            Rewarded_OnAdDisplayFailed(info, error);
        });
    closedSubscription_ = rewardedAd->OnAdHidden.Subscribe(
        [this](const velmora::AdInfo& info) { Rewarded_OnAdClosed(info); });
    rewardedSubscription_ = rewardedAd->OnAdReceivedReward.Subscribe(
        [this](const velmora::AdInfo& info, const velmora::AdReward& reward) {
            Rewarded_OnAdRewarded(info, reward);
        });
    LoadRewarded();
}

void AdManager::DestroyRewarded() {
    // The subscriptions go before the ad whose events they belong to, so no handler runs while it
    // is being destroyed.
    loadedSubscription_.Reset();
    loadFailedSubscription_.Reset();
    displayFailedSubscription_.Reset();
    closedSubscription_.Reset();
    rewardedSubscription_.Reset();
    rewardedAd.reset();
    // A load cut off here reports nothing more; a flag left set would make LoadRewarded refuse
    // every load of a later ad.
    rewardedLoading = false;
}

void AdManager::LoadRewarded() {
    // Retries, safety reloads, closes and outside requests all meet here, so overlapping requests
    // end in one load.
    if (rewardedAd == nullptr || rewardedLoading || rewardedAd->IsReady()) {
        return;
    }
    // Set before Load, because the result callbacks clear it. In the other order, a result
    // delivered during the call would leave the flag stuck.
    rewardedLoading = true;
    rewardedAd->Load();
}

void AdManager::Rewarded_OnAdLoaded(const velmora::AdInfo&) {
    rewardedLoading = false;
    // The next run of failures starts again from the 2-second wait.
    rewardedRetryAttempt = 0;
}

void AdManager::Rewarded_OnAdLoadFailed(const velmora::AdError& error) {
    // Cleared first, or the retry would be turned away as already loading.
    rewardedLoading = false;
    Log::Warning("[AdManager] The rewarded ad failed to load: " + error.message);
    StartRoutine(RetryLoadRewarded());
}

Routine AdManager::RetryLoadRewarded() {
    // The delay is taken from the count before it grows, so the first failure waits for attempt 0.
    // If another request has started a load by the time the wait ends, LoadRewarded does nothing.
    const float delay = RetryDelaySeconds(rewardedRetryAttempt);
    ++rewardedRetryAttempt;
    // Real time: a paused game still gets its ad ready.
    co_await velmora::WaitForSecondsRealtime{delay};
    LoadRewarded();
}

void AdManager::Rewarded_OnAdDisplayFailed(const velmora::AdInfo&, const velmora::AdError& error) {
    Log::Warning("[AdManager] The rewarded ad failed to display: " + error.message);
    // A failed display is settled at once, with no grace window, and a replacement is requested.
    RewardedAdSkipped.Raise();
    LoadRewarded();
}

void AdManager::Rewarded_OnAdRewarded(const velmora::AdInfo&, const velmora::AdReward&) {
    rewardEarned = true;
    if (!rewardedClosed || rewardedCompletedFired) {
        // The close is still to come and raises the completion.
        return;
    }
    // The close came first. Its grace window clears its handle when it runs out, having raised
    // RewardedAdSkipped already: a reward that late is recorded and raises nothing.
    if (!rewardGraceRoutine) {
        return;
    }
    // Marked and the window stopped before the event, so neither the window nor a repeated reward
    // can raise a second outcome.
    rewardedCompletedFired = true;
    StopGraceWindow();
    RewardedAdCompleted.Raise();
}

void AdManager::Rewarded_OnAdClosed(const velmora::AdInfo&) {
    rewardedClosed = true;
    if (!rewardEarned) {
        // No reward yet, so the verdict is left open: a reward within 3 seconds completes the ad,
        // otherwise the window raises RewardedAdSkipped.
        rewardGraceRoutine = StartRoutine(RewardGraceWindow());
    } else if (!rewardedCompletedFired) {
        rewardedCompletedFired = true;
        RewardedAdCompleted.Raise();
    }
    // The next ad is requested straight away, even while the grace window for this one is still
    // running.
    LoadRewarded();
}

Routine AdManager::RewardGraceWindow() {
    co_await velmora::WaitForSecondsRealtime{REWARD_GRACE_SECONDS};
    // Cleared before the event: an empty handle tells Rewarded_OnAdRewarded that the window is
    // over, and a listener that shows another ad will not try to stop the routine it is called
    // from.
    rewardGraceRoutine = {};
    if (rewardEarned || rewardedCompletedFired) {
        co_return;
    }
    RewardedAdSkipped.Raise();
}

void AdManager::StopGraceWindow() {
    if (rewardGraceRoutine) {
        StopRoutine(rewardGraceRoutine);
        // Stopping alone is not enough, since other methods read a set handle as a window still
        // open.
        rewardGraceRoutine = {};
    }
}
