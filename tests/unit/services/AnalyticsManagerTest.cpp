// The analytics manager in a headless runtime against the recording analytics service: the earned
// cash total (positive cash earnings only, while enabled), the driven distance measured from where
// tracking begins with placements left out, the time played in game time, the setters, the flush
// of the running counts when disabled and when the runtime ends, the events' parameter sets, a
// failing service, the completed levels and owned cars, and the singleton rule.
#include "services/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "garage/AllVehicles.h"
#include "garage/Currency.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/services/FakeAnalyticsSdk.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

namespace {

using QUARVEN::Economy::CurrencyManager;
using velmora::AnalyticsSdk;
using velmora::AnalyticsValue;
using velmora::FakeAnalyticsSdk;
using velmora::GameObject;
using velmora::Runtime;
using velmora::ScopedService;
using velmora::Vector3;

// Each test puts a manager into a live runtime, feeds it through currencies, a registered player
// car, the preference store or its static counters, and reads the result from the manager, the
// store or the recording service. Running distance and time build up in static fields frame by
// frame, while the stored totals are in metres and seconds. A getter adds the two, and a flush
// moves the running part into the store. Event calls are static and go straight to the service in
// the slot. Movement and time are seen only when frames run.
constexpr double FRAME_SECONDS = 0.02;

// The component belongs to its new GameObject, so the reference is good only until that object is
// destroyed or the runtime ends. Another call makes another object, which is how a test gets a
// second manager.
AnalyticsManager& CreateManager() {
    return GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();
}

// The exception leaves LogEvent itself, so the callers in the tests stay unharmed only if the
// manager catches it around the call.
class ThrowingAnalyticsSdk final : public AnalyticsSdk {
public:
    void LogEvent(std::string_view, std::vector<velmora::AnalyticsParameter>) override {
        throw std::runtime_error("queue closed");
    }
};

class AnalyticsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnalyticsManager::drivenDistanceInMeters = 0.0F;
        AnalyticsManager::timeSpentOnGame = 0.0F;
    }
    void TearDown() override {}

    // At a time scale of 1, 50 frames of 0.02 s make one second of game time.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime->Tick(FRAME_SECONDS);
        }
    }

    // The scene's player car, held in place by a kinematic body so only the test moves it.
    velmora::Rigidbody& PlayerCar(const Vector3& position) {
        GameObject& car = GameObject::Create("Player Car");
        car.transform().SetPosition(position);
        auto& body = car.AddComponent<velmora::Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        // The tests hand the manager no car. This registration is what makes the new object the
        // player's car, so leaving it out would leave the distance at zero.
        velmora::VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(
            &car.AddComponent<velmora::VehicleController>());
        return body;
    }

    // A count is not negative, so the fallback of -1 makes a key that was never written fail the
    // comparison instead of passing as zero.
    float StoredMetres() { return store.GetFloat("ANALYTICS_TOTAL_DRIVEN_DISTANCE", -1.0F); }
    float StoredSeconds() { return store.GetFloat("ANALYTICS_TOTAL_TIME_SPENT_ON_GAME", -1.0F); }

    // Members are destroyed in reverse order, so the runtime, declared last, ends first. Its end
    // flushes the running counts, and the store and the service must still be in place for that.
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore storeScope{store};
    FakeAnalyticsSdk sdk;
    ScopedService<AnalyticsSdk> sdkScope{sdk};
    // Optional, so that a test can end the runtime early with reset() and still read the store
    // afterwards.
    std::optional<Runtime> runtime{std::in_place};
};

TEST_F(AnalyticsManagerTest, CountsPositiveCashEarningsOnlyWhileEnabled) {
    AnalyticsManager& manager = CreateManager();
    // Of these five calls only the first counts: 0 and -700 add nothing, spending 100 takes
    // nothing off, and gold is another currency, so the total stays at 3000.
    CurrencyManager::CashCurrency().Earn(3000);
    CurrencyManager::CashCurrency().Earn(0);
    CurrencyManager::CashCurrency().Earn(-700);
    CurrencyManager::CashCurrency().Spend(100);
    CurrencyManager::GoldCurrency().Earn(50);
    EXPECT_EQ(manager.GetTotalEarnedCashCount(), 3000);

    // Direct calls follow the same rule: 25 is added and -25 ignored. The 3025 is in the store at
    // once, without the flush that distance and time need.
    manager.IncreaseEarnedCashCount(25);
    manager.IncreaseEarnedCashCount(-25);
    EXPECT_EQ(store.GetInt("ANALYTICS_TOTAL_CASH_EARNED", -1), 3025);

    manager.gameObject().SetActive(false);
    CurrencyManager::CashCurrency().Earn(1000);
    EXPECT_EQ(manager.GetTotalEarnedCashCount(), 3025) << "a disabled manager does not listen";
}

TEST_F(AnalyticsManagerTest, DistanceIsMeasuredFromWhereTrackingBeganAndSkipsPlacements) {
    store.SetFloat("ANALYTICS_TOTAL_DRIVEN_DISTANCE", 2000.0F);
    AnalyticsManager& manager = CreateManager();
    // Far from the origin: a count that starts from the zero vector would add 300 m at once.
    velmora::Rigidbody& car = PlayerCar({300.0F, 0.0F, 0.0F});
    Frames(2);
    EXPECT_FLOAT_EQ(AnalyticsManager::drivenDistanceInMeters, 0.0F);

    // One hundred steps of 10 m make 1000 m. Each step gets a frame of its own, because the
    // distance comes from the change in position between frames.
    for (int metres = 10; metres <= 1000; metres += 10) {
        car.SetPosition({300.0F, 0.0F, static_cast<float>(metres)});
        Frames(1);
    }
    // A respawn 400 m away is a placement, and driving goes on from there.
    car.SetPosition({300.0F, 0.0F, 1400.0F});
    // This frame keeps the jump apart from the next step. Without it the two would merge into one
    // move of 410 m, and the 10 m driven would be left out with the placement.
    Frames(1);
    for (int metres = 10; metres <= 500; metres += 10) {
        car.SetPosition({300.0F, 0.0F, 1400.0F + static_cast<float>(metres)});
        Frames(1);
    }

    // 1000 m before the jump and 50 steps of 10 m after it make 1500 m. With the 2000 m already
    // stored, the getter gives (2000 + 1500) / 1000 = 3.5 km.
    EXPECT_NEAR(AnalyticsManager::drivenDistanceInMeters, 1500.0F, 0.01F);
    EXPECT_NEAR(manager.GetTotalDrivenDistance(), 3.5F, 1e-5F);
}

TEST_F(AnalyticsManagerTest, AGoneCarIsReplacedByTheNextPlayerCarFromItsOwnPosition) {
    CreateManager();
    velmora::Rigidbody& first = PlayerCar({0.0F, 0.0F, 0.0F});
    Frames(1);
    first.SetPosition({0.0F, 0.0F, 20.0F});
    Frames(1);
    GameObject::Destroy(first.gameObject());
    // Lets the manager run once with no car, before the next one is registered.
    Frames(1);
    velmora::Rigidbody& second = PlayerCar({40.0F, 0.0F, 20.0F});
    Frames(1);
    second.SetPosition({40.0F, 0.0F, 25.0F});
    Frames(1);
    // The first car drove 20 m and the second 5 m. The 40 m between the place where one vanished
    // and the other appeared must not count; joining the two paths would give 65 m.
    EXPECT_NEAR(AnalyticsManager::drivenDistanceInMeters, 25.0F, 1e-4F);
}

TEST_F(AnalyticsManagerTest, TimeAccruesInGameTimeOnly) {
    AnalyticsManager& manager = CreateManager();
    store.SetFloat("ANALYTICS_TOTAL_TIME_SPENT_ON_GAME", 100.0F);
    Frames(1);
    // Sampled after the first frame, so whatever that frame adds stays out of the difference and
    // the next 50 frames account for exactly 1 s.
    const float before = AnalyticsManager::timeSpentOnGame;
    Frames(50);
    EXPECT_NEAR(AnalyticsManager::timeSpentOnGame - before, 1.0F, 1e-4F);
    velmora::Time::SetTimeScale(0.0F);
    Frames(50);
    velmora::Time::SetTimeScale(1.0F);
    EXPECT_NEAR(AnalyticsManager::timeSpentOnGame - before, 1.0F, 1e-4F)
        << "nothing accrues while paused";
    EXPECT_NEAR(manager.GetTotalTimeSpentInGame(), 100.0F + AnalyticsManager::timeSpentOnGame,
                1e-4F);
}

TEST_F(AnalyticsManagerTest, SettersStoreTheTotalAndClearTheRunningCount) {
    AnalyticsManager& manager = CreateManager();
    // The running counts start above zero so that a setter that kept them would show: the getters
    // would then return 13.2 km and 3630 s.
    AnalyticsManager::drivenDistanceInMeters = 700.0F;
    AnalyticsManager::timeSpentOnGame = 30.0F;
    manager.SetTotalDrivenDistanceInKM(12.5F);
    manager.SetTotalTimeSpentInGame(3600.0F);
    // The setter takes kilometres while the store keeps metres: 12.5 * 1000 = 12500.
    EXPECT_FLOAT_EQ(StoredMetres(), 12500.0F);
    EXPECT_FLOAT_EQ(AnalyticsManager::drivenDistanceInMeters, 0.0F);
    EXPECT_FLOAT_EQ(manager.GetTotalDrivenDistance(), 12.5F);
    EXPECT_FLOAT_EQ(StoredSeconds(), 3600.0F);
    EXPECT_FLOAT_EQ(AnalyticsManager::timeSpentOnGame, 0.0F);
    EXPECT_FLOAT_EQ(manager.GetTotalTimeSpentInGame(), 3600.0F);
}

TEST_F(AnalyticsManagerTest, DisablingAndTheRuntimesEndFlushTheRunningCounts) {
    store.SetFloat("ANALYTICS_TOTAL_DRIVEN_DISTANCE", 2000.0F);
    store.SetFloat("ANALYTICS_TOTAL_TIME_SPENT_ON_GAME", 10.0F);
    AnalyticsManager& manager = CreateManager();
    AnalyticsManager::drivenDistanceInMeters = 1500.0F;
    AnalyticsManager::timeSpentOnGame = 5.0F;
    // The flush adds to the stored totals, 2000 + 1500 m and 10 + 5 s, and then clears the counts
    // so that the next flush cannot add the same amounts again.
    manager.gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(StoredMetres(), 3500.0F);
    EXPECT_FLOAT_EQ(StoredSeconds(), 15.0F);
    EXPECT_FLOAT_EQ(AnalyticsManager::drivenDistanceInMeters, 0.0F);
    EXPECT_FLOAT_EQ(AnalyticsManager::timeSpentOnGame, 0.0F);

    manager.gameObject().SetActive(true);
    AnalyticsManager::drivenDistanceInMeters = 250.0F;
    AnalyticsManager::timeSpentOnGame = 2.0F;
    // The manager dies with the runtime, so its reference must not be used from here on. The
    // second flush builds on the first: 3500 + 250 m and 15 + 2 s.
    runtime.reset();
    EXPECT_FLOAT_EQ(StoredMetres(), 3750.0F);
    EXPECT_FLOAT_EQ(StoredSeconds(), 17.0F);
    EXPECT_EQ(AnalyticsManager::Instance(), nullptr);
}

TEST_F(AnalyticsManagerTest, EventsCarryTheirParameterSets) {
    struct Expected {
        std::string name;
        std::vector<std::pair<std::string, AnalyticsValue>> parameters;
    };
    AnalyticsManager::LogEvent_LevelStart(2, 7);
    AnalyticsManager::LogEvent_LevelEnd(0, 23);
    // The arguments are the price, the vehicle and the currency type: type 2 is reported as
    // premium cash and type 1 as main cash. The price stays a 64-bit integer, while the level
    // events send their level as text.
    AnalyticsManager::LogEvent_SpendVirtualCurrency(120, 31, 2);
    AnalyticsManager::LogEvent_SpendVirtualCurrency(45000, 4, 1);
    const std::vector<Expected> expected = {
        {"level_start",
         {{"level_name", std::string("Mode: 2, Level: 7")}, {"level", std::string("7")}}},
        {"level_end",
         {{"level_name", std::string("Mode: 0, Level: 23")}, {"level", std::string("23")}}},
        {"spend_virtual_currency",
         {{"item_name", std::string("Vehicle 31")},
          {"value", std::int64_t{120}},
          {"virtual_currency_name", std::string("Virtual Premium Cash")}}},
        {"spend_virtual_currency",
         {{"item_name", std::string("Vehicle 4")},
          {"value", std::int64_t{45000}},
          {"virtual_currency_name", std::string("Virtual Main Cash")}}},
    };
    // An assertion that stops the test, because the loop below indexes the recorded events by the
    // expected count. The parameter sizes are asserted for the same reason.
    ASSERT_EQ(sdk.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sdk.events[i].name, expected[i].name);
        ASSERT_EQ(sdk.events[i].parameters.size(), expected[i].parameters.size());
        for (std::size_t p = 0; p < expected[i].parameters.size(); ++p) {
            EXPECT_EQ(sdk.events[i].parameters[p].name, expected[i].parameters[p].first);
            EXPECT_EQ(sdk.events[i].parameters[p].value, expected[i].parameters[p].second);
        }
    }
}

TEST_F(AnalyticsManagerTest, AFailingServiceNeverReachesTheGame) {
    ThrowingAnalyticsSdk failing;
    // Takes the slot over from the fixture's recording service. Declared after the failing
    // service, it is destroyed first, so the slot does not outlive what it refers to.
    ScopedService<AnalyticsSdk> scope{failing};
    EXPECT_NO_THROW(AnalyticsManager::LogEvent_SpendVirtualCurrency(120, 31, 2));
    EXPECT_NO_THROW(AnalyticsManager::LogEvent_LevelStart(0, 0));
    EXPECT_NO_THROW(AnalyticsManager::LogEvent_LevelEnd(0, 0));
}

TEST_F(AnalyticsManagerTest, CompletedLevelsCountTheUnlockedOnesOfEveryMode) {
    AnalyticsManager& manager = CreateManager();
    store.SetInt("LEVEL_TYPE_0_LEVEL_0", 1);
    store.SetInt("LEVEL_TYPE_0_LEVEL_1", 1);
    store.SetInt("LEVEL_TYPE_3_LEVEL_23", 1);
    store.SetInt("LEVEL_TYPE_1_LEVEL_5", 2);   // not exactly 1: not set
    store.SetInt("LEVEL_TYPE_2_LEVEL_24", 1);  // past the mode's last level
    store.SetInt("LEVEL_TYPE_4_LEVEL_0", 1);   // no such mode
    EXPECT_EQ(manager.GetCompletedLevelsCount(), 3);
}

TEST_F(AnalyticsManagerTest, OwnedVehiclesAreThePaidAndThePurchasedCars) {
    auto catalogue = std::make_shared<AllVehicles>();
    for (const auto& [id, priceType] :
         {std::pair{19, AllVehicles::VehiclePriceType::MainCurrency},
          std::pair{7, AllVehicles::VehiclePriceType::PremiunCurrency},
          std::pair{9, AllVehicles::VehiclePriceType::Paid},
          std::pair{24, AllVehicles::VehiclePriceType::PrizeCar}}) {
        AllVehicles::AllVehiclesDatas car;
        car.vehicleID = id;
        car.priceType = priceType;
        catalogue->Data.push_back(car);
    }
    velmora::Resources::Register<AllVehicles>(AllVehicles::RESOURCE_PATH, catalogue);
    // Car 9 gets no purchase key, so it can count only through its price type. Car 7 is stored as
    // 2, a value other than the 1 that marks a purchase.
    store.SetInt("PURCHASED_19", 1);
    store.SetInt("PURCHASED_7", 2);
    store.SetInt("PURCHASED_24", 1);
    EXPECT_EQ(CreateManager().GetOwnedVehiclesCount(), 3);
}

TEST_F(AnalyticsManagerTest, ASecondManagerDestroysItselfWithoutCountingTwice) {
    AnalyticsManager& first = CreateManager();
    Frames(1);
    GameObject& copy = CreateManager().gameObject();
    velmora::Ref<GameObject> copyRef = copy;
    // Earned before the next frame runs, while the copy may still exist. If both managers
    // listened, the total would be 1000.
    CurrencyManager::CashCurrency().Earn(500);
    // Cleared so that the next frame alone is measured: one manager adds 0.02 s, two would add
    // 0.04 s.
    AnalyticsManager::timeSpentOnGame = 0.0F;
    Frames(1);
    EXPECT_EQ(first.GetTotalEarnedCashCount(), 500);
    EXPECT_NEAR(AnalyticsManager::timeSpentOnGame, FRAME_SECONDS, 1e-6F);
    EXPECT_FALSE(copyRef);
    EXPECT_EQ(AnalyticsManager::Instance(), &first);
}

}  // namespace
