// The ad manager against the test-driven mediation SDK in a headless runtime: child protection
// per age, the start-up only once an age is stored, the failed start retried by the safety
// reload, one outcome per shown ad whatever the order of reward and close, the load retries'
// growing waits, and the singleton rule across a scene change.
#include "services/AdManager.h"

#include <gtest/gtest.h>

#include <cmath>  // std::lround
#include <optional>
#include <string>
#include <vector>

#include "core/StaticVariables.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/services/FakeAdMediationSdk.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace {

using velmora::AdMediationSdk;
using velmora::FakeAdMediationSdk;
using velmora::FakeRewardedAd;
using velmora::GameObject;
using velmora::Ref;
using velmora::Runtime;
using velmora::ScopedService;
using velmora::Time;

// Drives the ad manager's static calls against a fake SDK whose answers come only when a test
// reports them, while time passes in ticks of this length. A typical test stores an age, creates
// the manager, ticks once so it starts the SDK, then reports initialisation, loads, rewards and
// closes in the order under test. Results are read from the fake's request counters and from the
// completed and skipped events. The manager keeps state for the whole process, so it is reset
// around the tests.
constexpr double FRAME_SECONDS = 0.05;

AdManager& CreateManager() {
    return GameObject::Create("AdManager").AddComponent<AdManager>();
}

// Rounds to whole frames, since 0.05 has no exact binary form and cutting off could lose a frame:
// 2.9 s gives 58 ticks. Zero seconds runs none.
void Advance(Runtime& runtime, double seconds) {
    const long frames = std::lround(seconds / FRAME_SECONDS);
    for (long i = 0; i < frames; ++i) {
        runtime.Tick(FRAME_SECONDS);
    }
}

class AdManagerTest : public ::testing::Test {
protected:
    // Reset both before and after, so a test neither inherits static state nor leaves it behind.
    void SetUp() override { AdManager::ResetProcessState(); }
    void TearDown() override { AdManager::ResetProcessState(); }

    void StoreAge(int age) { store.SetInt(StaticVariables::USER_AGE, age); }
    // The leading :: is needed because this method hides the free function of the same name.
    void Advance(double seconds) { ::Advance(runtime, seconds); }

    // A manager whose SDK has started and whose first rewarded ad has loaded.
    FakeRewardedAd& ReadyAd() {
        // The age must be stored before the tick below, because the manager does not start the SDK
        // without one.
        StoreAge(30);
        CreateManager();
        runtime.Tick(FRAME_SECONDS);
        sdk.ReportInitialized();
        FakeRewardedAd* ad = sdk.LastAd();
        // An EXPECT, because gtest's ASSERT macros return without a value and this method returns
        // a reference.
        EXPECT_NE(ad, nullptr);
        ad->ReportLoaded();
        EXPECT_TRUE(AdManager::IsRewardedAdReady());
        return *ad;
    }

    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore storeScope{store};
    FakeAdMediationSdk sdk;
    ScopedService<AdMediationSdk> sdkScope{sdk};
    Runtime runtime;
    int completed = 0;
    int skipped = 0;
    velmora::Event<>::Subscription onCompleted =
        AdManager::RewardedAdCompleted.Subscribe([this] { ++completed; });
    velmora::Event<>::Subscription onSkipped =
        AdManager::RewardedAdSkipped.Subscribe([this] { ++skipped; });
};

TEST(AdManagerRegulations, ChildProtectionFollowsTheStoredAge) {
    struct Case {
        int age;
        bool childDirected;
        const char* deviceIdOptOut;
        const char* contentRating;
    };
    const Case cases[] = {
        {6, true, "true", "MAX_AD_CONTENT_RATING_G"},
        {11, true, "true", "MAX_AD_CONTENT_RATING_PG"},
        {12, true, "true", "MAX_AD_CONTENT_RATING_T"},
        {13, false, "false", "MAX_AD_CONTENT_RATING_T"},
        {16, false, "false", "MAX_AD_CONTENT_RATING_MA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("age " + std::to_string(c.age));
        AdManager::ResetProcessState();
        velmora::MemoryPreferenceStore store;
        velmora::ScopedPreferenceStore storeScope(store);
        FakeAdMediationSdk sdk;
        ScopedService<AdMediationSdk> sdkScope(sdk);
        Runtime runtime;
        store.SetInt(StaticVariables::USER_AGE, c.age);
        CreateManager();
        runtime.Tick(FRAME_SECONDS);

        ASSERT_TRUE(sdk.childDirected.has_value());
        EXPECT_EQ(*sdk.childDirected, c.childDirected);
        EXPECT_EQ(sdk.metaData["is_deviceid_optout"], c.deviceIdOptOut);
        EXPECT_EQ(sdk.metaData["AdMob_MaxContentRating"], c.contentRating);
        EXPECT_EQ(sdk.metaData.count("is_test_suite"), AdManager::DEVELOPMENT_BUILD ? 1U : 0U);
        EXPECT_EQ(sdk.validations, AdManager::DEVELOPMENT_BUILD ? 1 : 0);
        EXPECT_EQ(sdk.initializations, std::vector<std::string>{std::string(AdManager::APP_KEY)});
    }
    AdManager::ResetProcessState();
}

TEST(AdManagerSettings, AccountValuesHaveTheMediationServiceShape) {
    const auto lowercaseAlphanumeric = [](std::string_view text) {
        return text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") ==
               std::string_view::npos;
    };
    EXPECT_EQ(AdManager::APP_KEY.size(), 9U);
    EXPECT_TRUE(lowercaseAlphanumeric(AdManager::APP_KEY));
    EXPECT_EQ(AdManager::REWARDED_AD_UNIT_ID.size(), 16U);
    EXPECT_TRUE(lowercaseAlphanumeric(AdManager::REWARDED_AD_UNIT_ID));
}

TEST_F(AdManagerTest, WaitsForAnAgeThenStartsOnTheSafetyReloadWhichRestsWhilePaused) {
    CreateManager();
    Advance(1.0);
    EXPECT_TRUE(sdk.initializations.empty()) << "no age stored yet";
    AdManager::InitializeMediation();
    EXPECT_TRUE(sdk.initializations.empty());
    EXPECT_FALSE(sdk.childDirected.has_value()) << "nothing is configured before the age is known";

    StoreAge(30);
    // The schedule runs on game time: a paused game does not reach the first reload.
    Time::SetTimeScale(0.0F);
    Advance(90.0);
    EXPECT_TRUE(sdk.initializations.empty());
    Time::SetTimeScale(1.0F);
    Advance(58.0);
    EXPECT_TRUE(sdk.initializations.empty());
    Advance(1.5);
    EXPECT_EQ(sdk.initializations.size(), 1U)
        << "the first safety reload, 60 s of game time after creation";

    // A second request while the first is under way starts nothing.
    AdManager::InitializeMediation();
    EXPECT_EQ(sdk.initializations.size(), 1U);
    sdk.ReportInitialized();
    EXPECT_TRUE(AdManager::IsInitialized());
    ASSERT_NE(sdk.LastAd(), nullptr);
    EXPECT_EQ(sdk.LastAd()->AdUnitId(), AdManager::REWARDED_AD_UNIT_ID);
    EXPECT_EQ(sdk.LastAd()->loadRequests, 1);
}

TEST_F(AdManagerTest, FailedStartIsLoggedClearedAndRetriedByTheNextSafetyReload) {
    // Age 12 gives child-directed and rating T, values that differ from an adult's, so the later
    // change to 30 would show if it were applied.
    StoreAge(12);
    CreateManager();
    runtime.Tick(FRAME_SECONDS);
    ASSERT_EQ(sdk.initializations.size(), 1U);

    // Created before the failure is reported, so that it records the error.
    velmora::LogCapture log;
    sdk.ReportInitializationFailed("network error");
    EXPECT_EQ(log.Count(velmora::LogLevel::Error, "[AdManager]"), 1U);
    EXPECT_TRUE(log.Contains("network error"));
    // The failed attempt's callbacks are gone: a stray success report changes nothing.
    sdk.ReportInitialized();
    EXPECT_FALSE(AdManager::IsInitialized());
    EXPECT_EQ(sdk.adsCreated, 0);

    // A later age does not configure child protection again in this process.
    StoreAge(30);
    // With the first tick this is about 59 s after creation, so the retry is not due yet. Another
    // 1.5 s crosses the 60 s mark.
    Advance(59.0);
    EXPECT_EQ(sdk.initializations.size(), 1U);
    Advance(1.5);
    ASSERT_EQ(sdk.initializations.size(), 2U);
    // Still the settings for age 12, though 30 is now stored.
    EXPECT_EQ(*sdk.childDirected, true);
    EXPECT_EQ(sdk.metaData["AdMob_MaxContentRating"], "MAX_AD_CONTENT_RATING_T");

    sdk.ReportInitialized();
    EXPECT_TRUE(AdManager::IsInitialized());
    EXPECT_EQ(sdk.adsCreated, 1);
    // Once initialised the safety reload only tops up the ad.
    Advance(61.0);
    EXPECT_EQ(sdk.initializations.size(), 2U);
    EXPECT_EQ(sdk.adsCreated, 1);
}

TEST_F(AdManagerTest, OneOutcomePerShownAdWhateverTheOrderOfRewardAndClose) {
    struct Counts {
        int completed;
        int skipped;
    };
    struct Case {
        const char* name;
        // Seconds after the close; negative: before it; none: no reward.
        std::optional<double> rewardAfterClose;
        Counts atClose;
        Counts justBeforeGraceEnds;
        Counts justAfterGraceEnds;
        Counts atEnd;
    };
    // Each pair is completed, then skipped. A reward before the close completes at the close, one
    // within the 3 s window completes when it arrives, and one after the window changes nothing
    // because the skip has already been raised.
    const Case cases[] = {
        {"reward, then close", -0.5, {1, 0}, {1, 0}, {1, 0}, {1, 0}},
        {"close, then reward 1 s later", 1.0, {0, 0}, {1, 0}, {1, 0}, {1, 0}},
        {"close without reward", std::nullopt, {0, 0}, {0, 0}, {0, 1}, {0, 1}},
        {"close, then reward 4 s later", 4.0, {0, 0}, {0, 0}, {0, 1}, {0, 1}},
    };
    FakeRewardedAd& ad = ReadyAd();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        completed = 0;
        skipped = 0;
        // The first case uses the load from ReadyAd. Later ones find the ad not ready, because the
        // load requested at the previous close has not been answered.
        if (!ad.IsReady()) {
            ad.ReportLoaded();
        }
        const int loadsBefore = ad.loadRequests;
        AdManager::ShowRewardedAd();
        // The same ad serves all cases, so its show count keeps growing. The case's index comes
        // from its address in the array: the third case has index 2 and expects 3 shows.
        ASSERT_EQ(ad.showRequests, 1 + static_cast<int>(&c - cases));

        double now = 0.0;  // seconds since the close
        // Moves to a time after the close and delivers the reward on the way if it falls after
        // `now` and no later than `until`. With a reward at 4.0, the step from 3.1 to 8.0 runs 0.9
        // s, reports it, then runs the other 4 s. Moving `now` forward keeps it from being
        // delivered twice.
        const auto advanceTo = [&](double until) {
            if (c.rewardAfterClose && *c.rewardAfterClose > now && *c.rewardAfterClose <= until) {
                Advance(*c.rewardAfterClose - now);
                ad.ReportRewarded();
                now = *c.rewardAfterClose;
            }
            Advance(until - now);
            now = until;
        };
        const auto expectCounts = [&](Counts counts, const char* when) {
            EXPECT_EQ(completed, counts.completed) << when;
            EXPECT_EQ(skipped, counts.skipped) << when;
        };
        // A negative time means the reward comes while the ad is still open: -0.5 runs half a
        // second, then reports it.
        if (c.rewardAfterClose && *c.rewardAfterClose < 0) {
            Advance(-*c.rewardAfterClose);
            ad.ReportRewarded();
            EXPECT_EQ(completed, 0) << "the close raises the completion";
        }
        ad.ReportClosed();
        expectCounts(c.atClose, "at the close");
        EXPECT_EQ(ad.loadRequests, loadsBefore + 1) << "the next ad is prepared at the close";
        // 2.9 and 3.1 lie on either side of the 3 s window, so a skip raised too early or too late
        // fails one of the two checks.
        advanceTo(2.9);
        expectCounts(c.justBeforeGraceEnds, "2.9 s after the close");
        advanceTo(3.1);
        expectCounts(c.justAfterGraceEnds, "3.1 s after the close");
        advanceTo(8.0);
        expectCounts(c.atEnd, "8 s after the close");
    }
}

TEST_F(AdManagerTest, ShowingTheNextAdEndsThePreviousGraceWindow) {
    FakeRewardedAd& ad = ReadyAd();
    AdManager::ShowRewardedAd();
    ad.ReportClosed();
    // Only 1 s into the 3 s window, so the first ad still has no outcome when the second is shown.
    Advance(1.0);
    ad.ReportLoaded();
    AdManager::ShowRewardedAd();
    // 5 s after the first close, so the old window would have run out by now and raised a skip in
    // the middle of the second ad.
    Advance(4.0);
    EXPECT_EQ(skipped, 0) << "the first ad's window was stopped when the second was shown";
    ad.ReportRewarded();
    ad.ReportClosed();
    // The one completion belongs to the second ad. The first ends with neither event.
    EXPECT_EQ(completed, 1);
    Advance(4.0);
    EXPECT_EQ(skipped, 0);
}

TEST_F(AdManagerTest, DisplayFailureSkipsAtOnceAndShowWithoutAReadyAdDoesNothing) {
    FakeRewardedAd& ad = ReadyAd();
    AdManager::ShowRewardedAd();
    ad.ReportDisplayFailed();
    // Checked without advancing time: a failed display has no grace window, since no reward can
    // follow.
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(ad.loadRequests, 2) << "a new load after the failed display";

    ASSERT_FALSE(ad.IsReady());
    AdManager::ShowRewardedAd();
    EXPECT_EQ(ad.showRequests, 1);
    // Longer than the grace window, so a second skip from the failed display or the refused show
    // would be counted.
    Advance(5.0);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(completed, 0);
    // Loading again while a load is outstanding asks nothing more of the SDK.
    AdManager::LoadRewardedAd();
    EXPECT_EQ(ad.loadRequests, 2);
}

TEST_F(AdManagerTest, FailedLoadsWaitLongerEachTimeInRealTimeUntilOneSucceeds) {
    StoreAge(30);
    CreateManager();
    runtime.Tick(FRAME_SECONDS);
    sdk.ReportInitialized();
    FakeRewardedAd& ad = *sdk.LastAd();
    ASSERT_EQ(ad.loadRequests, 1);
    // Paused game: the retries still run, and the safety reload stays out of the way.
    Time::SetTimeScale(0.0F);

    const auto waitAfterFailure = [&] {
        ad.ReportLoadFailed();
        const int before = ad.loadRequests;
        const double start = Time::realtimeSinceStartup();
        while (ad.loadRequests == before && Time::realtimeSinceStartup() - start < 120.0) {
            runtime.Tick(FRAME_SECONDS);
        }
        return Time::realtimeSinceStartup() - start;
    };
    for (const double expected : {2.0, 4.0, 8.0, 16.0, 32.0, 60.0, 60.0}) {
        EXPECT_NEAR(waitAfterFailure(), expected, FRAME_SECONDS * 1.5);
    }
    ad.ReportLoaded();
    ad.ready = false;  // shown and gone
    AdManager::LoadRewardedAd();
    EXPECT_NEAR(waitAfterFailure(), 2.0, FRAME_SECONDS * 1.5)
        << "a successful load resets the sequence";
    Time::SetTimeScale(1.0F);
}

TEST_F(AdManagerTest, ASecondManagerInALaterSceneDestroysItselfAndTheFirstKeepsItsAd) {
    velmora::SceneManager::Register({0, "first", [] { CreateManager(); }});
    velmora::SceneManager::Register({1, "later", [] { CreateManager(); }});
    StoreAge(30);
    velmora::SceneManager::LoadScene(0);
    runtime.Tick(FRAME_SECONDS);
    runtime.Tick(FRAME_SECONDS);
    AdManager* first = AdManager::Instance();
    ASSERT_NE(first, nullptr);
    sdk.ReportInitialized();
    sdk.LastAd()->ReportLoaded();

    velmora::SceneManager::LoadScene(1);
    runtime.Tick(FRAME_SECONDS);
    runtime.Tick(FRAME_SECONDS);
    EXPECT_EQ(velmora::SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_EQ(AdManager::Instance(), first);
    EXPECT_EQ(velmora::Object::FindObjectsOfType<AdManager>().size(), 1U)
        << "the copy removed itself";
    EXPECT_TRUE(AdManager::IsRewardedAdReady());
    EXPECT_EQ(sdk.adsCreated, 1);
    EXPECT_EQ(sdk.initializations.size(), 1U);

    // Destroying the manager releases its ad; the static calls stay safe without one.
    const Ref<GameObject> object(first->gameObject());
    GameObject::Destroy(*object);
    runtime.Tick(FRAME_SECONDS);
    EXPECT_EQ(AdManager::Instance(), nullptr);
    EXPECT_EQ(sdk.LastAd(), nullptr);
    EXPECT_FALSE(AdManager::IsRewardedAdReady());
    AdManager::ShowRewardedAd();
    AdManager::LoadRewardedAd();
    EXPECT_EQ(skipped + completed, 0);
}

}  // namespace
