// Capture and apply through an in-memory store in a headless runtime, with a small catalogue and a
// live analytics manager: a fresh install's capture, a capture -> JSON -> apply round trip onto
// another device, an apply that would lower anything changing nothing, raises through Earn (the
// lifetime total included, gaps past 32 bits), and a newer version's parts surviving an apply and
// the next capture.
#include "persistence/SavedGameDataManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "career/LevelsMenu.h"
#include "garage/AllVehicles.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "services/AnalyticsManager.h"

namespace {

using velmora::MemoryPreferenceStore;

class SavedGameDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnalyticsManager::drivenDistanceInMeters = 0.0F;
        AnalyticsManager::timeSpentOnGame = 0.0F;
        auto catalogue = std::make_shared<AllVehicles>();
        for (const auto& [id, priceType] :
             {std::pair{1, AllVehicles::VehiclePriceType::MainCurrency},
              std::pair{19, AllVehicles::VehiclePriceType::MainCurrency},
              std::pair{3, AllVehicles::VehiclePriceType::PremiunCurrency},
              std::pair{9, AllVehicles::VehiclePriceType::Paid},
              std::pair{5, AllVehicles::VehiclePriceType::PrizeCar}}) {
            AllVehicles::AllVehiclesDatas car;
            car.vehicleID = id;
            car.priceType = priceType;
            catalogue->Data.push_back(car);
        }
        velmora::Resources::Register<AllVehicles>(AllVehicles::RESOURCE_PATH, catalogue);
        velmora::GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();
    }

    // The device the test plays on; `Use` moves to another one.
    void Use(MemoryPreferenceStore& device) {
        scope.reset();
        scope.emplace(device);
    }

    // A device with progress of every kind.
    void PlayOn(MemoryPreferenceStore& device) {
        device.SetString("USER_NICKNAME", "Mira");
        device.SetInt("MAIN_CASH_COUNT", 12000);
        device.SetInt("VALUE_PREMIUM_CASH", 45);
        device.SetInt("PURCHASED_19", 1);
        device.SetInt("PURCHASED_5", 1);
        device.SetInt("PURCHASED_3", 2);  // not exactly 1: not owned
        device.SetInt("LEVEL_TYPE_0_LEVEL_0", 1);
        device.SetInt("LEVEL_TYPE_0_LEVEL_1", 1);
        device.SetInt("LEVEL_TYPE_1_LEVEL_4", 1);
        device.SetInt("LEVEL_TYPE_3_LEVEL_23", 1);
        device.SetInt("LEVEL_TYPE_4_LEVEL_0", 1);  // the career is complete
        device.SetFloat("ANALYTICS_TOTAL_TIME_SPENT_ON_GAME", 3725.9F);
        device.SetFloat("ANALYTICS_TOTAL_DRIVEN_DISTANCE", 12500.0F);
        device.SetInt("SAVED_GAME_SAVE_COUNTER", 4);
    }

    velmora::Runtime runtime;
    MemoryPreferenceStore first;
    MemoryPreferenceStore second;
    std::optional<velmora::ScopedPreferenceStore> scope{std::in_place, first};
};

TEST_F(SavedGameDataManagerTest, TheSnapshotHoldsAModeArrayOfEachCareerModesLength) {
    for (std::size_t mode = 0; mode < SavedGameData::MODE_COUNT; ++mode) {
        EXPECT_EQ(static_cast<std::size_t>(LevelsMenu::levelsCount[mode]),
                  SavedGameData::LEVELS_PER_MODE);
    }
}

TEST_F(SavedGameDataManagerTest, AFreshInstallCapturesTheDefaults) {
    velmora::LogCapture log;
    const SavedGameData data = SavedGameDataManager::GetLocalDatas();
    EXPECT_EQ(data.playerNickName, std::nullopt);
    EXPECT_EQ(data.mainCoinsCount, 7000);
    EXPECT_EQ(data.premiumCoinsCount, 30);
    EXPECT_EQ(data.carsIDs, std::vector<std::int32_t>{9}) << "the paid car only";
    EXPECT_EQ(data.levelsA, std::vector<bool>(24, false));
    EXPECT_EQ(data.schemaVersion, SavedGameData::SCHEMA_VERSION);
    EXPECT_EQ(data.saveCounter, 0);
    EXPECT_TRUE(log.Contains("SAVEDGAMEDATA: GameCash instance is null: True"));
    EXPECT_TRUE(log.Contains("SAVEDGAMEDATA: AllVehicles instance is null: False"));
}

TEST_F(SavedGameDataManagerTest, ProgressTravelsToAnotherDevice) {
    PlayOn(first);
    const SavedGameData captured = SavedGameDataManager::GetLocalDatas();
    EXPECT_EQ(captured.playerNickName, "Mira");
    EXPECT_EQ(captured.carsIDs, (std::vector<std::int32_t>{19, 9, 5})) << "catalogue order";
    EXPECT_TRUE(captured.levelsB[4]);
    EXPECT_TRUE(captured.levelsD[23]);
    EXPECT_TRUE(captured.careerCompleted);
    EXPECT_EQ(captured.analyticsData.playTime, 3725) << "whole seconds";
    EXPECT_FLOAT_EQ(captured.analyticsData.distanceDrivenKM, 12.5F);

    Use(second);
    const SavedGameDataParse cloud = SavedGameData::FromJson(captured.ToJson());
    ASSERT_TRUE(cloud.data) << cloud.error;
    SavedGameDataManager::WriteLocalData(
        SavedGameDataManager::MergeDatas(SavedGameDataManager::GetLocalDatas(), *cloud.data));
    EXPECT_EQ(SavedGameDataManager::GetLocalDatas(), captured);
    EXPECT_EQ(second.GetInt("MAIN_CASH_COUNT", 0), 12000);
    EXPECT_EQ(second.GetInt("PURCHASED_9", 0), 0) << "a paid car needs no key";
    EXPECT_TRUE(CareerProgress::IsCareerComplete());
}

TEST_F(SavedGameDataManagerTest, ApplyingAPoorerSnapshotLowersNothing) {
    PlayOn(first);
    const SavedGameData before = SavedGameDataManager::GetLocalDatas();
    // A snapshot that was never merged: a fresh device's, with an empty nickname.
    SavedGameData poorer;
    poorer.playerNickName = "";
    poorer.mainCoinsCount = 100;
    SavedGameDataManager::WriteLocalData(poorer);
    EXPECT_EQ(SavedGameDataManager::GetLocalDatas(), before);
}

TEST_F(SavedGameDataManagerTest, AnEmptyNicknameIsNotWrittenOverTheReadersDefaults) {
    SavedGameData data;
    data.playerNickName = "";
    SavedGameDataManager::WriteLocalData(data);
    EXPECT_EQ(first.GetString("USER_NICKNAME", "Driver"), "Driver");
}

TEST_F(SavedGameDataManagerTest, BalancesRiseThroughEarnAndCountAsEarnedCash) {
    const struct {
        std::int32_t local, snapshot, expected, earned;
    } cases[] = {
        {9000, 12000, 12000, 3000},
        {12000, 9000, 12000, 0},
        {-2000000000, 2000000000, 2000000000, 0},  // a gap past 32 bits, earned in two pieces
    };
    for (const auto& c : cases) {
        first.SetInt("MAIN_CASH_COUNT", c.local);
        first.SetInt("VALUE_PREMIUM_CASH", c.local);
        first.SetInt("ANALYTICS_TOTAL_CASH_EARNED", 0);
        SavedGameData data;
        data.mainCoinsCount = c.snapshot;
        data.premiumCoinsCount = c.snapshot;
        SavedGameDataManager::WriteLocalData(data);
        EXPECT_EQ(first.GetInt("MAIN_CASH_COUNT", 0), c.expected) << c.local;
        EXPECT_EQ(first.GetInt("VALUE_PREMIUM_CASH", 0), c.expected) << c.local;
        if (c.earned > 0) {
            EXPECT_EQ(first.GetInt("ANALYTICS_TOTAL_CASH_EARNED", 0), c.earned) << c.local;
        }
    }
}

TEST_F(SavedGameDataManagerTest, StatisticsRiseAndIncludeTheRunningCounts) {
    first.SetFloat("ANALYTICS_TOTAL_TIME_SPENT_ON_GAME", 100.0F);
    AnalyticsManager::timeSpentOnGame = 50.0F;
    EXPECT_EQ(SavedGameDataManager::GetLocalDatas().analyticsData.playTime, 150);

    SavedGameData data;
    data.analyticsData = {120, 3.0F};
    SavedGameDataManager::WriteLocalData(data);
    EXPECT_EQ(SavedGameDataManager::GetLocalDatas().analyticsData.playTime, 150)
        << "120 s is below the 150 s played";
    EXPECT_FLOAT_EQ(first.GetFloat("ANALYTICS_TOTAL_DRIVEN_DISTANCE", 0.0F), 3000.0F);

    data.analyticsData.playTime = 900;
    SavedGameDataManager::WriteLocalData(data);
    EXPECT_EQ(SavedGameDataManager::GetLocalDatas().analyticsData.playTime, 900);
}

TEST_F(SavedGameDataManagerTest, ANewerVersionsPartsSurviveTheApplyAndTheNextCapture) {
    const SavedGameDataParse newer = SavedGameData::FromJson(
        R"({"schemaVersion":3,"carsIDs":[19,404],"dailyStreak":6,)"
        R"("levelsA":[true,false,false,false,false,false,false,false,false,false,false,false,)"
        R"(false,false,false,false,false,false,false,false,false,false,false,false,false,true]})");
    ASSERT_TRUE(newer.data) << newer.error;
    SavedGameDataManager::WriteLocalData(
        SavedGameDataManager::MergeDatas(SavedGameDataManager::GetLocalDatas(), *newer.data));

    EXPECT_EQ(first.GetInt("PURCHASED_19", 0), 1);
    EXPECT_EQ(first.GetInt("PURCHASED_1", 0), 0) << "an unknown car grants no other car";
    EXPECT_EQ(first.GetInt("LEVEL_TYPE_0_LEVEL_25", 0), 0) << "no key past this career";
    // A later purchase uploads a plain capture: it still holds what the newer version stored.
    const SavedGameData capture = SavedGameDataManager::GetLocalDatas();
    EXPECT_EQ(capture.carsIDs, (std::vector<std::int32_t>{19, 9, 404}));
    ASSERT_EQ(capture.levelsA.size(), 26U);
    EXPECT_TRUE(capture.levelsA[25]);
    EXPECT_EQ(capture.laterVersionMembers.at("dailyStreak"), "6");
    EXPECT_EQ(capture.schemaVersion, 3);

    // An older snapshot applied afterwards drops none of it.
    SavedGameDataManager::WriteLocalData(SavedGameData{});
    EXPECT_EQ(SavedGameDataManager::GetLocalDatas(), capture);
}

TEST_F(SavedGameDataManagerTest, DamagedKeptDataIsLeftOutOfTheCapture) {
    first.SetString(SavedGameDataManager::LATER_VERSION_DATA_KEY, "{not json");
    velmora::LogCapture log;
    EXPECT_EQ(SavedGameDataManager::GetLocalDatas().carsIDs, std::vector<std::int32_t>{9});
    EXPECT_EQ(log.Count(velmora::LogLevel::Warning, "SAVEDGAMEDATA: the data kept for later"), 1U);
}

}  // namespace
