// GameStoreFreeRewardsManager: the store's free offers, 3000 cash or 20 gold for each watched
// rewarded ad, with no cooldown and no daily limit. The ad manager's outcomes reach every
// listener in the game, so the pending reward type says whether the ad was asked for here: a
// completion pays it once and clears it; a skip clears it and pays nothing. While no ad is ready
// the offers show their not-ready look; pressing it shows the busy view while a load is awaited,
// then offers the ad that arrived or says in an alert that none is available.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"

namespace velmora {
class GameObject;
}  // namespace velmora

class GameStoreFreeRewardsManager final : public velmora::Component {
public:
    enum class RewardType : std::int32_t { MainCash = 0, PremiumCash = 1, None = 2 };

    static constexpr std::int32_t MAIN_CASH_REWARD = 3000;
    static constexpr std::int32_t PREMIUM_CASH_REWARD = 20;
    // How long a press of the not-ready look waits for an ad to load, in game time.
    static constexpr double AD_WAIT_SECONDS = 10.0;
    // The alert's term when the wait ends without an ad.
    static constexpr std::string_view NO_AD_ALERT = "No video is available right now";

    // Set in the scene: the offers' inviting look, and its replacement while no ad is ready.
    std::vector<velmora::Ref<velmora::GameObject>> defaultMessageViews;
    std::vector<velmora::Ref<velmora::GameObject>> adNotReadyMessageViews;
    RewardType currentRewardType = RewardType::None;
    bool areMessagesOnDefault = false;

    void RewardMainCashForAD();
    void RewardPremiumCashForAD();
    // Shows the ready ad for `rewardType`; does nothing while no ad is ready.
    void RewardForAD(RewardType rewardType);
    // Pays what currentRewardType names; None pays nothing.
    void Reward();
    void RewardedAdCompleted();
    void RewardedAdSkipped();
    void SetMessagesMode(bool defaultMode);
    // The not-ready look of the `rewardType` offer pressed: waits for a load behind the busy
    // view, then shows the ad or the alert.
    void AdNotReadyPressed(RewardType rewardType);
    bool IsWaitingForAd() const { return waitingForAd_; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    velmora::Routine WaitForAdThenOffer(RewardType rewardType);

    velmora::Event<>::Subscription completedSubscription_;
    velmora::Event<>::Subscription skippedSubscription_;
    bool waitingForAd_ = false;
};
