// The store's free offers against the ad manager on the test-driven mediation SDK: each completed
// ad pays its offer once (3000 cash or 20 gold), two in a row pay twice; a skipped or failed ad,
// an ad that completes twice and an ad another screen asked for pay nothing more; the offers'
// look follows the ad's readiness; a press while no ad is ready waits for one and then shows it.
// The garage themes on the same ad manager: the store's ad unlocks no theme, and a theme's ad
// pays nothing in the store.
#include "services/GameStoreFreeRewardsManager.h"

#include <gtest/gtest.h>

#include "core/StaticVariables.h"
#include "garage/Currency.h"
#include "garage/GarageCustomizations.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/FakeAdMediationSdk.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "services/AdManager.h"

namespace {

using velmora::FakeRewardedAd;
using velmora::GameObject;
using RewardType = GameStoreFreeRewardsManager::RewardType;

constexpr double FRAME_SECONDS = 1.0 / 60.0;

class GameStoreFreeRewardsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdManager::ResetProcessState();
        store.SetInt(StaticVariables::USER_AGE, 30);
        GameObject::Create("AdManager").AddComponent<AdManager>();
        GameObject& screen = GameObject::Create("Store Screen");
        offers = &screen.AddComponent<GameStoreFreeRewardsManager>();
        offers->defaultMessageViews.emplace_back(
            GameObject::Create("Watch Button", &screen.transform()));
        offers->adNotReadyMessageViews.emplace_back(
            GameObject::Create("Not Ready Button", &screen.transform()));
        Tick();
        sdk.ReportInitialized();
        ad = sdk.LastAd();
        ASSERT_NE(ad, nullptr);
    }
    void TearDown() override { AdManager::ResetProcessState(); }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            runtime.Tick(FRAME_SECONDS);
        }
    }
    void Loaded() {
        ad->ReportLoaded();
        ASSERT_TRUE(AdManager::IsRewardedAdReady());
    }
    // The offer pressed with an ad ready; the player watches it to its reward.
    void Watch(RewardType type) {
        Loaded();
        offers->RewardForAD(type);
        ad->ReportRewarded();
        ad->ReportClosed();
    }
    std::int32_t Cash() { return QUARVEN::Economy::CurrencyManager::CashCurrency().GetBalance(); }
    std::int32_t Gold() { return QUARVEN::Economy::CurrencyManager::GoldCurrency().GetBalance(); }

    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore storeScope{store};
    velmora::FakeAdMediationSdk sdk;
    velmora::ScopedService<velmora::AdMediationSdk> sdkScope{sdk};
    velmora::Runtime runtime;
    GameStoreFreeRewardsManager* offers = nullptr;
    FakeRewardedAd* ad = nullptr;
};

TEST_F(GameStoreFreeRewardsManagerTest, EachOutcomePaysWhatItShould) {
    struct Case {
        const char* name;
        RewardType offer;
        // The SDK's reports after the show: r = rewarded, c = closed, f = display failed.
        const char* reports;
        std::int32_t cashGained;
        std::int32_t goldGained;
    };
    const Case cases[] = {
        {"cash, reward then close", RewardType::MainCash, "rc", 3000, 0},
        {"cash, close then reward", RewardType::MainCash, "cr", 3000, 0},
        {"gold, reward then close", RewardType::PremiumCash, "rc", 0, 20},
        {"cash, closed without reward", RewardType::MainCash, "c", 0, 0},
        {"gold, failed to show", RewardType::PremiumCash, "f", 0, 0},
        {"cash, rewarded twice", RewardType::MainCash, "rrc", 3000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t cash = Cash();
        const std::int32_t gold = Gold();
        Loaded();
        offers->RewardForAD(c.offer);
        EXPECT_EQ(offers->currentRewardType, c.offer);
        for (const char* report = c.reports; *report != '\0'; ++report) {
            if (*report == 'r') {
                ad->ReportRewarded();
            } else if (*report == 'c') {
                ad->ReportClosed();
            } else {
                ad->ReportDisplayFailed();
            }
        }
        // Past the grace window for a late reward.
        Tick(240);
        EXPECT_EQ(Cash() - cash, c.cashGained);
        EXPECT_EQ(Gold() - gold, c.goldGained);
        EXPECT_EQ(offers->currentRewardType, RewardType::None);
    }
}

TEST_F(GameStoreFreeRewardsManagerTest, TwoAdsInARowPayTwiceAndACompletionRaisedAgainPaysNothing) {
    const std::int32_t cash = Cash();
    Watch(RewardType::MainCash);
    Watch(RewardType::MainCash);
    EXPECT_EQ(Cash() - cash, 6000);
    // The same completion raised once more, as for an ad another screen asked for.
    AdManager::RewardedAdCompleted.Raise();
    EXPECT_EQ(Cash() - cash, 6000);
}

TEST_F(GameStoreFreeRewardsManagerTest, GoldOfferThenASkipLeavesNothingForALaterCompletion) {
    const std::int32_t gold = Gold();
    Loaded();
    offers->RewardPremiumCashForAD();
    ad->ReportClosed();
    Tick(240);
    AdManager::RewardedAdCompleted.Raise();
    EXPECT_EQ(Gold(), gold);
}

TEST_F(GameStoreFreeRewardsManagerTest, NoAdReadyShowsNothingAndTheLookFollowsReadiness) {
    EXPECT_FALSE(offers->areMessagesOnDefault);
    EXPECT_TRUE(offers->adNotReadyMessageViews[0]->activeSelf());
    EXPECT_FALSE(offers->defaultMessageViews[0]->activeSelf());
    offers->RewardMainCashForAD();
    EXPECT_EQ(ad->showRequests, 0);
    EXPECT_EQ(offers->currentRewardType, RewardType::None);

    Loaded();
    Tick(2);
    EXPECT_TRUE(offers->areMessagesOnDefault);
    EXPECT_TRUE(offers->defaultMessageViews[0]->activeSelf());
    EXPECT_FALSE(offers->adNotReadyMessageViews[0]->activeSelf());
    offers->RewardMainCashForAD();
    Tick(2);
    EXPECT_FALSE(offers->areMessagesOnDefault) << "the shown ad is no longer ready";
}

TEST_F(GameStoreFreeRewardsManagerTest, PressWhileNotReadyWaitsForALoadThenShowsTheAd) {
    offers->AdNotReadyPressed(RewardType::PremiumCash);
    EXPECT_TRUE(offers->IsWaitingForAd());
    Tick(30);
    EXPECT_EQ(ad->showRequests, 0);
    Loaded();
    Tick();
    EXPECT_FALSE(offers->IsWaitingForAd());
    EXPECT_EQ(ad->showRequests, 1);
    EXPECT_EQ(offers->currentRewardType, RewardType::PremiumCash);
}

TEST_F(GameStoreFreeRewardsManagerTest, PressWhileNotReadyGivesUpAfterTheWait) {
    offers->AdNotReadyPressed(RewardType::MainCash);
    Tick(static_cast<int>(GameStoreFreeRewardsManager::AD_WAIT_SECONDS * 60.0) - 5);
    EXPECT_TRUE(offers->IsWaitingForAd());
    Tick(10);
    EXPECT_FALSE(offers->IsWaitingForAd());
    EXPECT_EQ(offers->currentRewardType, RewardType::None);
    // A load arriving afterwards shows nothing by itself.
    Loaded();
    Tick();
    EXPECT_EQ(ad->showRequests, 0);
}

TEST_F(GameStoreFreeRewardsManagerTest, StoreAndThemesEachPayOnlyForTheirOwnAds) {
    velmora::Templates::Register("Test/Theme", [](velmora::Transform* parent) -> GameObject& {
        return GameObject::Create("Scenery", parent);
    });
    auto& themes = GameObject::Create("Garage").AddComponent<GarageCustomizations>();
    themes.GarageSceneCustomizations = {"Test/Theme", "Test/Theme"};
    themes.ads.isReady = [] { return AdManager::IsRewardedAdReady(); };
    themes.ads.load = [] { AdManager::LoadRewardedAd(); };
    themes.ads.show = [] { AdManager::ShowRewardedAd(); };
    themes.ads.completed = &AdManager::RewardedAdCompleted;
    themes.ads.skipped = &AdManager::RewardedAdSkipped;
    Tick();
    themes.SetCustomization(1);

    // The store's ad, completed while the locked theme is previewed.
    const std::int32_t cash = Cash();
    Watch(RewardType::MainCash);
    EXPECT_EQ(Cash() - cash, 3000);
    EXPECT_FALSE(themes.IsThemeUnlocked(1));

    // The theme's ad pays nothing in the store.
    Loaded();
    themes.UnlockTheme();
    Tick(static_cast<int>(GarageCustomizations::AD_WAIT_PAUSE_SECONDS * 60.0) + 2);
    ASSERT_TRUE(themes.rewardRequested);
    ad->ReportRewarded();
    ad->ReportClosed();
    EXPECT_TRUE(themes.IsThemeUnlocked(1));
    EXPECT_EQ(Cash() - cash, 3000);
}

}  // namespace
