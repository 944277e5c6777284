// The store's free offers: showing an ad for a reward, paying it once on completion, the look
// that follows the ad's readiness and the wait behind the busy view.
#include "services/GameStoreFreeRewardsManager.h"

#include "garage/Currency.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "services/AdManager.h"
#include "ui/AlertManager.h"
#include "ui/PopupManager.h"

using QUARVEN::Economy::CurrencyManager;

void GameStoreFreeRewardsManager::RewardMainCashForAD() {
    RewardForAD(RewardType::MainCash);
}

void GameStoreFreeRewardsManager::RewardPremiumCashForAD() {
    RewardForAD(RewardType::PremiumCash);
}

void GameStoreFreeRewardsManager::RewardForAD(RewardType rewardType) {
    if (!AdManager::IsRewardedAdReady()) {
        return;
    }
    currentRewardType = rewardType;
    AdManager::ShowRewardedAd();
}

void GameStoreFreeRewardsManager::Reward() {
    switch (currentRewardType) {
        case RewardType::MainCash:
            CurrencyManager::CashCurrency().Earn(MAIN_CASH_REWARD);
            break;
        case RewardType::PremiumCash:
            CurrencyManager::GoldCurrency().Earn(PREMIUM_CASH_REWARD);
            break;
        case RewardType::None:
            break;
    }
}

void GameStoreFreeRewardsManager::RewardedAdCompleted() {
    Reward();
    currentRewardType = RewardType::None;
}

void GameStoreFreeRewardsManager::RewardedAdSkipped() {
    currentRewardType = RewardType::None;
}

void GameStoreFreeRewardsManager::SetMessagesMode(bool defaultMode) {
    areMessagesOnDefault = defaultMode;
    for (const auto& view : defaultMessageViews) {
        if (view) {
            view->SetActive(defaultMode);
        }
    }
    for (const auto& view : adNotReadyMessageViews) {
        if (view) {
            view->SetActive(!defaultMode);
        }
    }
}

void GameStoreFreeRewardsManager::AdNotReadyPressed(RewardType rewardType) {
    if (AdManager::IsRewardedAdReady()) {
        RewardForAD(rewardType);
        return;
    }
    if (!waitingForAd_ && isActiveAndEnabled()) {
        StartRoutine(WaitForAdThenOffer(rewardType));
    }
}

velmora::Routine GameStoreFreeRewardsManager::WaitForAdThenOffer(RewardType rewardType) {
    waitingForAd_ = true;
    PopupManager* popups = PopupManager::Instance();
    if (popups != nullptr) {
        popups->ShowLoadingPopup();
    }
    AdManager::LoadRewardedAd();
    double waited = 0.0;
    while (!AdManager::IsRewardedAdReady() && waited < AD_WAIT_SECONDS) {
        co_await velmora::NextFrame{};
        waited += velmora::Time::deltaTime();
    }
    if (PopupManager* shown = PopupManager::Instance()) {
        shown->HideLoadingPopup();
    }
    waitingForAd_ = false;
    if (AdManager::IsRewardedAdReady()) {
        RewardForAD(rewardType);
        co_return;
    }
    velmora::Log::Info("[GameStoreFreeRewardsManager] No rewarded ad became ready");
    if (AlertManager* alerts = AlertManager::Instance()) {
        alerts->showAlert(NO_AD_ALERT);
    }
}

void GameStoreFreeRewardsManager::OnEnable() {
    completedSubscription_ =
        AdManager::RewardedAdCompleted.Subscribe([this] { RewardedAdCompleted(); });
    skippedSubscription_ = AdManager::RewardedAdSkipped.Subscribe([this] { RewardedAdSkipped(); });
}

void GameStoreFreeRewardsManager::OnDisable() {
    completedSubscription_.Reset();
    skippedSubscription_.Reset();
    // A routine stops with its component; the busy view it showed must not stay.
    if (waitingForAd_) {
        waitingForAd_ = false;
        if (PopupManager* popups = PopupManager::Instance()) {
            popups->HideLoadingPopup();
        }
    }
}

void GameStoreFreeRewardsManager::Start() {
    SetMessagesMode(false);
}

void GameStoreFreeRewardsManager::FixedUpdate() {
    const bool ready = AdManager::IsRewardedAdReady();
    if (ready != areMessagesOnDefault) {
        SetMessagesMode(ready);
    }
}
