// The local ad network as the ad manager meets it: initialisation with a checked key after its
// delay, loads filled at the configured rate, the shown house ad's countdown, close and skip, the
// three end orders and the late reward, display failures, unscaled time, and callbacks that
// always arrive in a later frame than the call that caused them.
#include <gtest/gtest.h>

#include <algorithm>  // std::count
#include <memory>
#include <string>
#include <vector>

#include "../ui/UiTestFixture.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/RewardedAdView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace velmora {
namespace {

// The key meets the rule the network checks, nine lowercase letters and digits. The unit id is one
// that loads accept after initialisation, unlike "Rewarded-1" further down, whose load fails with
// -5.
constexpr const char* GOOD_KEY = "velmora01";
constexpr const char* GOOD_UNIT = "rewarded00000001";
// Added to most waits as a margin: something due exactly at the end of a delay still needs a frame
// in which to arrive.
constexpr double FRAME = 1.0 / 60.0;

using Order = LocalAdNetworkSettings::EndOrder;

// Every callback of the network and of one ad, with the unscaled time it arrived at. `busy` is
// set by the test around calls into the network: a callback seen while it is set ran inside it.
struct Recorder {
    struct Entry {
        std::string what;
        double at = 0.0;
    };

    void Note(std::string what) {
        if (busy) {
            reentered.push_back(what);
        }
        entries.push_back({std::move(what), Time::unscaledTime()});
    }
    void Watch(AdMediationSdk& sdk) {
        sdk.OnSdkInitialized.Add([this](const SdkConfiguration&) { Note("initialized"); });
        sdk.OnSdkInitializationFailed.Add(
            [this](const AdError& error) { Note("init-failed: " + error.message); });
    }
    void Watch(RewardedAd& ad) {
        ad.OnAdLoaded.Add([this](const AdInfo&) { Note("loaded"); });
        ad.OnAdLoadFailed.Add(
            [this](const AdError& error) { Note("load-failed " + std::to_string(error.code)); });
        ad.OnAdDisplayFailed.Add([this](const AdInfo&, const AdError& error) {
            Note("display-failed: " + error.message);
        });
        ad.OnAdReceivedReward.Add([this](const AdInfo&, const AdReward&) { Note("rewarded"); });
        ad.OnAdHidden.Add([this](const AdInfo&) { Note("closed"); });
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Entry& entry : entries) {
            names.push_back(entry.what);
        }
        return names;
    }
    const Entry* Find(const std::string& what) const {
        for (const Entry& entry : entries) {
            if (entry.what == what) {
                return &entry;
            }
        }
        return nullptr;
    }

    std::vector<Entry> entries;
    std::vector<std::string> reentered;
    bool busy = false;
};

class LocalAdNetworkTest : public ui::test::UiTest {
protected:
    // The skip delay of 2 s lies well below the countdown of 5 s, which leaves three seconds in
    // which the ad can be skipped but not yet closed with a reward.
    void SetUp() override {
        UiTest::SetUp();
        // Short, distinct delays so that the test can tell "not yet" from "done".
        settings.initDelaySeconds = 0.5;
        settings.loadDelaySeconds = 1.0;
        settings.countdownSeconds = 5.0;
        settings.skipAfterSeconds = 2.0;
    }

    // Runs frames of 1/60 s until `seconds` of unscaled time have passed.
    void Advance(double seconds) {
        // The tolerance absorbs the rounding of summed frame times. Half a second is 30 frames; if
        // their sum lands a hair below 0.5, the loop still stops there and does not run a 31st
        // frame, which would blur the "not yet" checks.
        const double end = Time::unscaledTime() + seconds - 1e-9;
        while (Time::unscaledTime() < end) {
            Frame();
        }
    }

    // A network with `settings`, initialised, and one ad watched by `record`.
    RewardedAd& StartNetwork() {
        network = std::make_unique<LocalAdNetwork>(settings);
        // The network is watched before it is initialised so that an initialisation callback can't
        // be missed. The list is cleared at the end, so tests see the ad's own callbacks and not
        // "initialized".
        record.Watch(*network);
        network->Initialize(GOOD_KEY, std::nullopt);
        Advance(settings.initDelaySeconds + FRAME);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so can't be
        // used in a function that returns a reference.
        EXPECT_TRUE(network->IsInitialized());
        ad = network->CreateRewardedAd(GOOD_UNIT);
        record.Watch(*ad);
        record.entries.clear();
        return *ad;
    }

    // Leaves a loaded ad and an empty record, so "loaded" doesn't appear in the lists the tests
    // compare afterwards. The assertion inside ends this helper only; the calling test goes on.
    void LoadNow() {
        ad->Load();
        Advance(settings.loadDelaySeconds + FRAME);
        ASSERT_TRUE(ad->IsReady());
        record.entries.clear();
    }

    // Searches anew on each call and gives null once the view is gone. A check that the view has
    // closed must call this again and not use a pointer kept from before the close.
    RewardedAdView* View() const { return Object::FindObjectOfType<RewardedAdView>(); }

    // Taps the screen at the button's centre and does not invoke its handler directly, so the tap
    // takes the same path as a player's.
    void TapButton(ui::Button& button) { Tap(Center(*button.GetComponent<ui::RectTransform>())); }

    LocalAdNetworkSettings settings;
    // Members are destroyed in reverse order of declaration, so the ad goes before the network
    // that created it. Keep the two in this order.
    std::unique_ptr<LocalAdNetwork> network;
    std::unique_ptr<RewardedAd> ad;
    Recorder record;
};

TEST_F(LocalAdNetworkTest, InitializationChecksTheKeyAndCallsBackAfterTheDelay) {
    struct Case {
        std::string key;
        bool configuredFailure;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"velmora01", false, "initialized"},
        {"a1b2c3d4e", false, "initialized"},
        {"Velmora01", false,
         "init-failed: the application key \"Velmora01\" is not 9 lowercase letters and digits"},
        {"velmora0", false,
         "init-failed: the application key \"velmora0\" is not 9 lowercase letters and digits"},
        {"velmora-1", false,
         "init-failed: the application key \"velmora-1\" is not 9 lowercase letters and digits"},
        {"", false, "init-failed: the application key \"\" is not 9 lowercase letters and digits"},
        {"velmora01", true, "init-failed: initialisation failed (configured failure)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        settings.failInitialization = c.configuredFailure;
        LocalAdNetwork sdk(settings);
        Recorder seen;
        seen.Watch(sdk);
        sdk.Initialize(c.key, std::string("player-7"));
        EXPECT_EQ(sdk.appKey(), c.key);
        EXPECT_EQ(sdk.userId(), std::optional<std::string>("player-7"));
        Advance(settings.initDelaySeconds - 0.1);
        EXPECT_TRUE(seen.entries.empty()) << "called back before the init delay";
        Advance(0.1 + FRAME);
        EXPECT_EQ(seen.Names(), std::vector<std::string>{c.expected});
        EXPECT_EQ(sdk.IsInitialized(), c.expected == "initialized");
    }
}

TEST_F(LocalAdNetworkTest, RegulationFlagsAndMetaDataAreRecordedAndLogged) {
    LocalAdNetwork sdk(settings);
    EXPECT_FALSE(sdk.isAgeRestrictedUser().has_value());
    sdk.SetIsAgeRestrictedUser(true);
    sdk.SetMetaData("is_deviceid_optout", "false");
    sdk.SetMetaData("is_deviceid_optout", "true");
    sdk.SetMetaData("AdMob_MaxContentRating", "MAX_AD_CONTENT_RATING_T");
    EXPECT_EQ(sdk.isAgeRestrictedUser(), std::optional<bool>(true));
    EXPECT_EQ(sdk.MetaData("is_deviceid_optout"), std::optional<std::string>("true"));
    EXPECT_EQ(sdk.MetaData("missing"), std::nullopt);
    EXPECT_EQ(sdk.metaData().size(), 2U);

    LogCapture log;
    sdk.Initialize(GOOD_KEY, std::nullopt);
    Advance(settings.initDelaySeconds + FRAME);
    EXPECT_TRUE(log.Contains(
        "LocalAdNetwork | Initialize | initialised: key velmora01, age-restricted user on, "
        "meta-data AdMob_MaxContentRating=MAX_AD_CONTENT_RATING_T, is_deviceid_optout=true"));
}

TEST_F(LocalAdNetworkTest, ALoadReportsAfterItsDelayFilledAtTheConfiguredRate) {
    struct Case {
        float fill;
        std::string expected;
        bool ready;
    };
    // Rates of 1 and 0 have only one possible outcome each, so this test depends on no random
    // seed.
    for (const Case& c : {Case{1.0F, "loaded", true}, Case{0.0F, "load-failed 204", false}}) {
        SCOPED_TRACE(c.fill);
        settings.fillRate = c.fill;
        record = Recorder{};
        RewardedAd& rewarded = StartNetwork();
        rewarded.Load();
        // At 0.9 s of the 1 s delay neither a callback nor readiness may show. IsReady has to
        // change together with the report, not when Load is called.
        Advance(settings.loadDelaySeconds - 0.1);
        EXPECT_TRUE(record.entries.empty()) << "reported before the load delay";
        EXPECT_FALSE(rewarded.IsReady());
        Advance(0.1 + FRAME);
        EXPECT_EQ(record.Names(), std::vector<std::string>{c.expected});
        EXPECT_EQ(rewarded.IsReady(), c.ready);
    }
}

TEST_F(LocalAdNetworkTest, AFillRateBetweenTheEndsDrawsFromTheGamesRandomSource) {
    settings.fillRate = 0.5F;
    // With no delay a single frame settles a load, so forty draws take forty frames.
    settings.loadDelaySeconds = 0.0;
    StartNetwork();
    // One draw per fresh ad: F for a fill, - for none.
    const auto draws = [&](std::uint64_t seed) {
        // Seeding here starts each series from the same state, so two series with seed 1234 can be
        // compared letter by letter.
        Random::InitState(seed);
        std::string outcomes;
        for (int i = 0; i < 40; ++i) {
            auto fresh = network->CreateRewardedAd(GOOD_UNIT);
            fresh->Load();
            Frame();
            outcomes += fresh->IsReady() ? 'F' : '-';
        }
        return outcomes;
    };
    const std::string first = draws(1234);
    EXPECT_EQ(draws(1234), first) << "the same seed gave other fills";
    EXPECT_NE(draws(98765), first) << "another seed gave the same fills";
    // Forty draws at 0.5 give 20 fills on average with a standard deviation of about 3.2, so 10 to
    // 30 allows about three deviations each way. As the seed is fixed, the count doesn't vary from
    // run to run.
    const auto fills = std::count(first.begin(), first.end(), 'F');
    EXPECT_GE(fills, 10) << first;
    EXPECT_LE(fills, 30) << first;
}

TEST_F(LocalAdNetworkTest, LoadsThatCannotWorkFailWithTheirReason) {
    // Built by hand because StartNetwork would initialise it, and the first load has to come
    // before that.
    network = std::make_unique<LocalAdNetwork>(settings);
    auto early = network->CreateRewardedAd(GOOD_UNIT);
    // Creating an ad with a malformed unit id still gives an object; the mistake is reported only
    // by its load.
    auto malformed = network->CreateRewardedAd("Rewarded-1");
    Recorder beforeInit;
    beforeInit.Watch(*early);
    early->Load();
    // One frame is enough although the load delay is 1 s: a load that can't work is refused
    // without waiting for it. The same holds for the bad unit id below.
    Frame();
    EXPECT_EQ(beforeInit.Names(), std::vector<std::string>{"load-failed -4"});

    network->Initialize(GOOD_KEY, std::nullopt);
    Advance(settings.initDelaySeconds + FRAME);
    Recorder badUnit;
    badUnit.Watch(*malformed);
    malformed->Load();
    Frame();
    EXPECT_EQ(badUnit.Names(), std::vector<std::string>{"load-failed -5"});
}

TEST_F(LocalAdNetworkTest, TheEndOrdersDeliverRewardAndCloseAsConfigured) {
    struct Case {
        const char* name;
        Order order;
        // Seconds between the close and the reward. It matters only where the reward comes second.
        double late;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"reward then close", Order::RewardThenClose, 0.0, {"rewarded", "closed"}},
        {"close then reward", Order::CloseThenReward, 0.0, {"closed", "rewarded"}},
        {"close then a late reward", Order::CloseThenReward, 4.0, {"closed", "rewarded"}},
        {"close only", Order::CloseOnly, 0.0, {"closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.endOrder = c.order;
        settings.lateRewardSeconds = c.late;
        record = Recorder{};
        RewardedAd& rewarded = StartNetwork();
        LoadNow();
        rewarded.Show();
        ASSERT_NE(View(), nullptr);
        Advance(settings.countdownSeconds + FRAME);
        ASSERT_TRUE(View()->rewardAvailable());
        // Taken just before the tap, so the frames the tap itself needs count towards the 0.1 s
        // allowed for the close.
        const double closedAt = Time::unscaledTime();
        TapButton(View()->closeButton());
        Frame();
        EXPECT_EQ(View(), nullptr) << "the view stays after the close";
        // The extra half second gives an unwanted callback time to turn up, such as a reward in
        // the close-only case, where the list must stay at one entry.
        Advance(c.late + 0.5);
        EXPECT_EQ(record.Names(), c.expected);
        if (c.late > 0.0) {
            const auto* closed = record.Find("closed");
            const auto* rewardedAt = record.Find("rewarded");
            ASSERT_TRUE(closed != nullptr && rewardedAt != nullptr);
            EXPECT_LT(closed->at - closedAt, 0.1);
            // For a wait of 4 s the reward must come between 4 and 4.1 s after the close. The 1e-6
            // only absorbs the rounding of summed frame times.
            EXPECT_GE(rewardedAt->at - closed->at, c.late - 1e-6);
            EXPECT_LT(rewardedAt->at - closed->at, c.late + 0.1);
        }
        EXPECT_FALSE(rewarded.IsReady()) << "a shown ad is used up";
    }
}

TEST_F(LocalAdNetworkTest, ClosingEarlyIsOnlyPossibleAfterTheSkipDelayAndGivesNoReward) {
    // A button of the game's own screen under the ad: it must not get the taps meant for the ad.
    ui::Canvas& screen = ui::UiFactory::CreateCanvas("GameScreen", 1000);
    ui::Button& under = ui::UiFactory::CreateButton("UnderButton", screen.transform(), "PLAY");
    // Stretched over the screen, the button would catch a tap anywhere that the ad let through.
    under.GetComponent<ui::RectTransform>()->Stretch();
    int underClicks = 0;
    under.onClick.Add([&] { ++underClicks; });

    RewardedAd& rewarded = StartNetwork();
    LoadNow();
    rewarded.Show();
    RewardedAdView* view = View();
    ASSERT_NE(view, nullptr);
    // At 1.8 s neither button is offered, so the tap that follows can't end the ad and must simply
    // be swallowed by it.
    Advance(settings.skipAfterSeconds - 0.2);
    EXPECT_FALSE(view->skipButton().gameObject().activeInHierarchy()) << "skip offered too early";
    EXPECT_FALSE(view->closeButton().gameObject().activeInHierarchy());
    Tap({640.0F, 360.0F});
    EXPECT_EQ(underClicks, 0) << "the game's screen took a tap through the ad";

    Advance(0.2 + FRAME);
    ASSERT_TRUE(view->skipButton().gameObject().activeInHierarchy());
    // Just past 2 s the skip button is there, but the close button has to wait for the countdown
    // to end at 5 s.
    EXPECT_FALSE(view->closeButton().gameObject().activeInHierarchy());
    TapButton(view->skipButton());
    // Waits a full countdown after the skip, past the moment the reward would have become
    // available, to show that skipping cancels it and does not merely delay it. From here on
    // `view` may no longer be used.
    Advance(settings.countdownSeconds);
    EXPECT_EQ(View(), nullptr);
    EXPECT_EQ(record.Names(), std::vector<std::string>{"closed"});
    EXPECT_EQ(underClicks, 0);
}

TEST_F(LocalAdNetworkTest, ShowReportsDisplayFailedWhenItCannotShow) {
    settings.loadDelaySeconds = 0.0;
    RewardedAd& rewarded = StartNetwork();

    rewarded.Show();
    Frame();
    EXPECT_EQ(record.Names(), std::vector<std::string>{"display-failed: no ad is loaded"});
    EXPECT_EQ(View(), nullptr);

    LoadNow();
    rewarded.Show();
    rewarded.Show();
    Frame();
    EXPECT_EQ(record.Names(), std::vector<std::string>{"display-failed: an ad is already showing"});
    ASSERT_NE(View(), nullptr);
    View()->Abandon();
    ad.reset();

    settings.failDisplay = true;
    record = Recorder{};
    RewardedAd& failing = StartNetwork();
    LoadNow();
    failing.Show();
    Frame();
    EXPECT_EQ(record.Names(),
              std::vector<std::string>{"display-failed: the ad could not be displayed"});
    EXPECT_EQ(View(), nullptr);
    EXPECT_FALSE(failing.IsReady());
}

TEST_F(LocalAdNetworkTest, CallbacksNeverRunInsideTheCallThatCausedThem) {
    settings.initDelaySeconds = 0.0;
    settings.loadDelaySeconds = 0.0;
    network = std::make_unique<LocalAdNetwork>(settings);
    record.Watch(*network);
    ad = network->CreateRewardedAd(GOOD_UNIT);
    record.Watch(*ad);
    // A listener that loads again from inside a callback, as the ad manager does after a close.
    ad->OnAdHidden.Add([this](const AdInfo&) {
        record.busy = true;
        ad->Load();
        record.busy = false;
    });

    const auto call = [&](auto&& function) {
        record.busy = true;
        function();
        record.busy = false;
        Frame();
    };
    call([&] { ad->Load(); });  // before initialisation: fails
    call([&] { network->Initialize(GOOD_KEY, std::nullopt); });
    call([&] { ad->Show(); });  // nothing loaded: display failed
    call([&] { ad->Load(); });
    call([&] { ad->Show(); });
    Advance(settings.countdownSeconds + FRAME);
    call([&] { View()->closeButton().Press(); });
    Frame();

    EXPECT_TRUE(record.reentered.empty()) << "ran inside its call: " << record.reentered.front();
    EXPECT_EQ(record.Names(), (std::vector<std::string>{"load-failed -4", "initialized",
                                                        "display-failed: no ad is loaded", "loaded",
                                                        "rewarded", "closed", "loaded"}));
}

TEST_F(LocalAdNetworkTest, AdsRunOnUnscaledTimeWhileTheGameIsPaused) {
    RewardedAd& rewarded = StartNetwork();
    // Stops game time only once the network is up. Advance measures unscaled time, so its loops
    // still end; a wait on scaled time would not.
    Time::SetTimeScale(0.0F);
    rewarded.Load();
    Advance(settings.loadDelaySeconds + FRAME);
    EXPECT_TRUE(rewarded.IsReady()) << "the load waited on game time";
    rewarded.Show();
    Advance(settings.countdownSeconds + FRAME);
    ASSERT_NE(View(), nullptr);
    EXPECT_TRUE(View()->rewardAvailable()) << "the countdown waited on game time";
    TapButton(View()->closeButton());
    Frame();
    // The time scale is global, so it is put back to normal for whatever runs next.
    Time::SetTimeScale(1.0F);
    EXPECT_EQ(record.Names(), (std::vector<std::string>{"loaded", "rewarded", "closed"}));
}

TEST_F(LocalAdNetworkTest, DestroyingAShowingAdRemovesItsViewAndDropsItsCallbacks) {
    settings.endOrder = Order::CloseThenReward;
    settings.lateRewardSeconds = 2.0;
    RewardedAd& rewarded = StartNetwork();
    LoadNow();
    rewarded.Show();
    Advance(settings.countdownSeconds + FRAME);
    TapButton(View()->closeButton());
    Frame();
    ASSERT_EQ(record.Names(), std::vector<std::string>{"closed"});
    // The late reward is still queued when its ad goes.
    ad.reset();
    // Goes half a second past the moment the 2 s late reward was due; a queued callback that still
    // referred to the destroyed ad would run in this stretch.
    Advance(settings.lateRewardSeconds + 0.5);
    EXPECT_EQ(record.Names(), std::vector<std::string>{"closed"});

    RewardedAd& next = *(ad = network->CreateRewardedAd(GOOD_UNIT));
    record = Recorder{};
    record.Watch(next);
    next.Load();
    Advance(settings.loadDelaySeconds + FRAME);
    next.Show();
    Frame();
    ASSERT_NE(View(), nullptr);
    // Destroyed long before its countdown ends. The view has to go with it, and neither a close
    // nor a display failure is reported for it.
    ad.reset();
    Frame();
    EXPECT_EQ(View(), nullptr) << "the view outlived its ad";
    EXPECT_EQ(record.Names(), std::vector<std::string>{"loaded"});

    // A listener destroys the ad from its reward callback: the close queued behind it is dropped.
    settings.endOrder = Order::RewardThenClose;
    // The network stays alive here, so the new end order is handed to it; changing the fixture's
    // `settings` alone is not how a running network is told.
    network->SetSettings(settings);
    RewardedAd& last = *(ad = network->CreateRewardedAd(GOOD_UNIT));
    record = Recorder{};
    record.Watch(last);
    // Added after the recorder's handler, and the expected list shows "rewarded" noted before the
    // ad goes. The ad is destroyed while its own event is being raised, so delivery must not touch
    // it afterwards.
    last.OnAdReceivedReward.Add([this](const AdInfo&, const AdReward&) { ad.reset(); });
    last.Load();
    Advance(settings.loadDelaySeconds + FRAME);
    last.Show();
    Advance(settings.countdownSeconds + FRAME);
    TapButton(View()->closeButton());
    Advance(0.5);
    EXPECT_EQ(ad, nullptr);
    EXPECT_EQ(record.Names(), (std::vector<std::string>{"loaded", "rewarded"}));
}

TEST(LocalAdNetworkSettingsTest, ParseReadsEachSettingAndRejectsMistakes) {
    const auto parsed = LocalAdNetworkSettings::Parse(
        " fill=0.25, load=3, init=0.2, init-fail, display-fail=false, countdown=6, skip=1.5 "
        ",late=4");
    ASSERT_TRUE(parsed) << parsed.error;
    const LocalAdNetworkSettings& s = *parsed.settings;
    EXPECT_FLOAT_EQ(s.fillRate, 0.25F);
    EXPECT_DOUBLE_EQ(s.loadDelaySeconds, 3.0);
    EXPECT_DOUBLE_EQ(s.initDelaySeconds, 0.2);
    EXPECT_TRUE(s.failInitialization);
    EXPECT_FALSE(s.failDisplay);
    EXPECT_DOUBLE_EQ(s.countdownSeconds, 6.0);
    EXPECT_DOUBLE_EQ(s.skipAfterSeconds, 1.5);
    EXPECT_DOUBLE_EQ(s.lateRewardSeconds, 4.0);
    EXPECT_EQ(s.endOrder, Order::CloseThenReward) << "a late reward implies the close comes first";

    struct Order_ {
        const char* text;
        Order order;
    };
    for (const auto& [text, order] :
         {Order_{"order=reward-first", Order::RewardThenClose},
          Order_{"order=close-first", Order::CloseThenReward},
          Order_{"order=close-only", Order::CloseOnly}, Order_{"", Order::RewardThenClose}}) {
        const auto result = LocalAdNetworkSettings::Parse(text);
        ASSERT_TRUE(result) << text << ": " << result.error;
        EXPECT_EQ(result.settings->endOrder, order) << text;
    }

    struct Bad {
        const char* text;
        const char* error;
    };
    for (const Bad& bad :
         {Bad{"fill=1.5", "\"fill=1.5\": the fill rate is a number from 0 to 1"},
          Bad{"fill=half", "\"fill=half\": the fill rate is a number from 0 to 1"},
          Bad{"load=-1", "\"load=-1\": wants seconds from 0 to 600"},
          Bad{"countdown=5s", "\"countdown=5s\": wants seconds from 0 to 600"},
          Bad{"late=nan", "\"late=nan\": wants seconds from 0 to 600"},
          Bad{"order=random",
              "\"order=random\": the order is reward-first, close-first or close-only"},
          Bad{"init-fail=maybe",
              "\"init-fail=maybe\": wants no value, or one of true, false, 1, 0"},
          Bad{"fill=0.5,,load=1", "\"\": an empty entry"},
          Bad{"speed=3", "\"speed=3\": unknown setting"},
          Bad{"late=4,order=close-only",
              "a late reward comes after the close: it needs order=close-first"}}) {
        const auto result = LocalAdNetworkSettings::Parse(bad.text);
        EXPECT_FALSE(result) << bad.text;
        EXPECT_EQ(result.error.rfind(bad.error, 0), 0U) << bad.text << " gave: " << result.error;
    }
}

TEST(LocalAdNetworkSettingsTest, DescribeReadsBackAsTheSameSettings) {
    for (const char* text : {"", "fill=0.3,order=close-first,late=4",
                             "order=close-only,init-fail,display-fail,skip=0"}) {
        const auto first = LocalAdNetworkSettings::Parse(text);
        ASSERT_TRUE(first) << first.error;
        const std::string described = first.settings->Describe();
        const auto second = LocalAdNetworkSettings::Parse(described);
        ASSERT_TRUE(second) << described << ": " << second.error;
        EXPECT_EQ(second.settings->Describe(), described);
        EXPECT_FLOAT_EQ(second.settings->fillRate, first.settings->fillRate);
        EXPECT_EQ(second.settings->endOrder, first.settings->endOrder);
        EXPECT_EQ(second.settings->failInitialization, first.settings->failInitialization);
        EXPECT_EQ(second.settings->failDisplay, first.settings->failDisplay);
        EXPECT_DOUBLE_EQ(second.settings->lateRewardSeconds, first.settings->lateRewardSeconds);
        EXPECT_DOUBLE_EQ(second.settings->skipAfterSeconds, first.settings->skipAfterSeconds);
    }
}

}  // namespace
}  // namespace velmora
