// The merge of a local snapshot with a cloud copy: a table of field pairs (better locally, better
// in the cloud, equal, missing on one side), and random snapshot pairs from a fixed seed, whose
// merge is never below either side, changes nothing when merged again, reads back from its JSON,
// and does not depend on the order of the sides except in the nickname, the order of the cars
// and which newer member wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>

#include "persistence/SavedGameData.h"
#include "persistence/SavedGameDataManager.h"

namespace {

SavedGameData Parse(const std::string& members) {
    const SavedGameDataParse parse = SavedGameData::FromJson("{" + members + "}");
    EXPECT_TRUE(parse.data) << members << ": " << parse.error;
    return parse.data.value_or(SavedGameData{});
}

TEST(SavedGameMergeTest, EachFieldKeepsTheBetterSide) {
    const struct {
        const char* name;
        const char* local;
        const char* cloud;
        const char* merged;
    } cases[] = {
        {"cash better locally", R"("mainCoinsCount":12000)", R"("mainCoinsCount":9000)",
         R"("mainCoinsCount":12000)"},
        {"cash better in the cloud", R"("mainCoinsCount":9000)", R"("mainCoinsCount":12000)",
         R"("mainCoinsCount":12000)"},
        {"cash equal", R"("mainCoinsCount":700)", R"("mainCoinsCount":700)",
         R"("mainCoinsCount":700)"},
        {"cash missing in the cloud", R"("mainCoinsCount":700)", "", R"("mainCoinsCount":700)"},
        {"cash missing locally", "", R"("mainCoinsCount":700)", R"("mainCoinsCount":700)"},
        {"gold better locally", R"("premiumCoinsCount":31)", R"("premiumCoinsCount":30)",
         R"("premiumCoinsCount":31)"},
        {"gold better in the cloud", R"("premiumCoinsCount":30)", R"("premiumCoinsCount":31)",
         R"("premiumCoinsCount":31)"},
        {"gold missing in the cloud", R"("premiumCoinsCount":31)", "", R"("premiumCoinsCount":31)"},
        {"gold missing locally", "", R"("premiumCoinsCount":31)", R"("premiumCoinsCount":31)"},
        {"cars on both sides", R"("carsIDs":[19,3])", R"("carsIDs":[5,3])",
         R"("carsIDs":[19,3,5])"},
        {"cars equal", R"("carsIDs":[19,3])", R"("carsIDs":[19,3])", R"("carsIDs":[19,3])"},
        {"cars missing in the cloud", R"("carsIDs":[4])", "", R"("carsIDs":[4])"},
        {"cars missing locally", "", R"("carsIDs":[4,2])", R"("carsIDs":[4,2])"},
        {"a level unlocked locally", R"("levelsB":[true,false])", R"("levelsB":[false,false])",
         R"("levelsB":[true,false])"},
        {"a level unlocked in the cloud", R"("levelsB":[true,false,false,false,false])",
         R"("levelsB":[true,false,false,false,true])",
         R"("levelsB":[true,false,false,false,true])"},
        {"levels missing in the cloud: a new snapshot's 24", R"("levelsD":[false,true])", "",
         R"("levelsD":[false,true,false,false,false,false,false,false,false,false,false,false,)"
         R"(false,false,false,false,false,false,false,false,false,false,false,false])"},
        {"a longer cloud array is not cut", R"("levelsA":[true])", R"("levelsA":[false,true])",
         R"("levelsA":[true,true])"},
        {"play time better locally", R"("analyticsData":{"playTime":90})",
         R"("analyticsData":{"playTime":60})", R"("analyticsData":{"playTime":90})"},
        {"play time better in the cloud", R"("analyticsData":{"playTime":60})",
         R"("analyticsData":{"playTime":90})", R"("analyticsData":{"playTime":90})"},
        {"distance better locally", R"("analyticsData":{"distanceDrivenKM":2.5})",
         R"("analyticsData":{"distanceDrivenKM":1.25})",
         R"("analyticsData":{"distanceDrivenKM":2.5})"},
        {"distance better in the cloud", R"("analyticsData":{"distanceDrivenKM":1.25})",
         R"("analyticsData":{"distanceDrivenKM":2.5})",
         R"("analyticsData":{"distanceDrivenKM":2.5})"},
        {"each statistic from its better side",
         R"("analyticsData":{"playTime":90,"distanceDrivenKM":1.0})",
         R"("analyticsData":{"playTime":60,"distanceDrivenKM":2.0})",
         R"("analyticsData":{"playTime":90,"distanceDrivenKM":2.0})"},
        {"statistics missing in the cloud", R"("analyticsData":{"playTime":60})", "",
         R"("analyticsData":{"playTime":60})"},
        {"statistics missing locally", "", R"("analyticsData":{"distanceDrivenKM":2.0})",
         R"("analyticsData":{"distanceDrivenKM":2.0})"},
        {"the cloud's nickname", R"("playerNickName":"Local")", R"("playerNickName":"Cloud")",
         R"("playerNickName":"Cloud")"},
        {"an empty cloud nickname keeps the local one", R"("playerNickName":"Local")",
         R"("playerNickName":"")", R"("playerNickName":"Local")"},
        {"no cloud nickname keeps the local one", R"("playerNickName":"Local")", "",
         R"("playerNickName":"Local")"},
        {"no local nickname takes the cloud's", "", R"("playerNickName":"Cloud")",
         R"("playerNickName":"Cloud")"},
        {"the career completed locally", R"("careerCompleted":true)", R"("careerCompleted":false)",
         R"("careerCompleted":true)"},
        {"the career completed in the cloud", "", R"("careerCompleted":true)",
         R"("careerCompleted":true)"},
        {"the save counter better locally", R"("saveCounter":8)", R"("saveCounter":3)",
         R"("saveCounter":8)"},
        {"the save counter better in the cloud", R"("saveCounter":3)", R"("saveCounter":8)",
         R"("saveCounter":8)"},
        {"the newer version", R"("schemaVersion":2)", R"("schemaVersion":3)",
         R"("schemaVersion":3)"},
        {"an old copy against this version", R"("schemaVersion":2)", "", R"("schemaVersion":2)"},
        {"a newer member only in the cloud", "", R"("dailyStreak":4)", R"("dailyStreak":4)"},
        {"a newer member only locally", R"("dailyStreak":4)", "", R"("dailyStreak":4)"},
        {"a newer member on both sides: the cloud's", R"("dailyStreak":4)", R"("dailyStreak":5)",
         R"("dailyStreak":5)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SavedGameDataManager::MergeDatas(Parse(c.local), Parse(c.cloud)), Parse(c.merged))
            << c.name;
    }
}

TEST(SavedGameMergeTest, NeitherInputChanges) {
    const SavedGameData local = Parse(R"("mainCoinsCount":1,"carsIDs":[1])");
    const SavedGameData cloud = Parse(R"("mainCoinsCount":2,"carsIDs":[2])");
    const SavedGameData localBefore = local;
    const SavedGameData cloudBefore = cloud;
    static_cast<void>(SavedGameDataManager::MergeDatas(local, cloud));
    EXPECT_EQ(local, localBefore);
    EXPECT_EQ(cloud, cloudBefore);
}

// --- Random pairs ---

// Draws from the engine's raw output alone, so every standard library gives the same snapshots.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine_(seed) {}

    std::int32_t Int(std::int32_t low, std::int32_t high) {
        const auto span = static_cast<std::uint64_t>(std::int64_t{high} - low) + 1;
        return static_cast<std::int32_t>(low + static_cast<std::int64_t>(engine_() % span));
    }
    bool Chance(std::int32_t percent) { return Int(0, 99) < percent; }

    SavedGameData Snapshot() {
        SavedGameData data;
        switch (Int(0, 2)) {
            case 0:
                break;
            case 1:
                data.playerNickName = "";
                break;
            default:
                data.playerNickName = "player" + std::to_string(Int(0, 3));
        }
        // Edges of the range as often as plain values.
        data.mainCoinsCount = Chance(10)   ? std::numeric_limits<std::int32_t>::min()
                              : Chance(10) ? std::numeric_limits<std::int32_t>::max()
                                           : Int(-1000, 100000);
        data.premiumCoinsCount = Int(0, 500);
        for (std::int32_t i = Int(0, 6); i > 0; --i) {
            data.carsIDs.push_back(Int(0, 12));
        }
        for (std::size_t mode = 0; mode < SavedGameData::MODE_COUNT; ++mode) {
            // Old or newer copies hold shorter or longer arrays.
            std::vector<bool>& levels = data.Levels(mode);
            levels.assign(static_cast<std::size_t>(Chance(20) ? Int(0, 30) : 24), false);
            for (std::size_t i = 0; i < levels.size(); ++i) {
                levels[i] = Chance(30);
            }
        }
        data.analyticsData.playTime = Int(0, 1000000);
        data.analyticsData.distanceDrivenKM = static_cast<float>(Int(0, 1 << 20)) / 64.0F;
        data.careerCompleted = Chance(20);
        data.schemaVersion = Int(1, 4);
        data.saveCounter = Int(0, 50);
        for (const char* name : {"dailyStreak", "garageTheme"}) {
            if (Chance(25)) {
                data.laterVersionMembers[name] = std::to_string(Int(0, 9));
            }
        }
        return data;
    }

private:
    std::mt19937 engine_;
};

bool Unlocked(const std::vector<bool>& levels, std::size_t i) {
    return i < levels.size() && levels[i];
}

// `merged` holds at least everything `side` holds.
void ExpectNotBelow(const SavedGameData& merged, const SavedGameData& side, int pair) {
    EXPECT_GE(merged.mainCoinsCount, side.mainCoinsCount) << pair;
    EXPECT_GE(merged.premiumCoinsCount, side.premiumCoinsCount) << pair;
    for (const std::int32_t id : side.carsIDs) {
        EXPECT_NE(std::find(merged.carsIDs.begin(), merged.carsIDs.end(), id), merged.carsIDs.end())
            << pair;
    }
    for (std::size_t mode = 0; mode < SavedGameData::MODE_COUNT; ++mode) {
        EXPECT_GE(merged.Levels(mode).size(), side.Levels(mode).size()) << pair;
        for (std::size_t i = 0; i < side.Levels(mode).size(); ++i) {
            EXPECT_TRUE(!side.Levels(mode)[i] || merged.Levels(mode)[i]) << pair;
        }
    }
    EXPECT_GE(merged.analyticsData.playTime, side.analyticsData.playTime) << pair;
    EXPECT_GE(merged.analyticsData.distanceDrivenKM, side.analyticsData.distanceDrivenKM) << pair;
    EXPECT_TRUE(!side.careerCompleted || merged.careerCompleted) << pair;
    EXPECT_GE(merged.schemaVersion, side.schemaVersion) << pair;
    EXPECT_GE(merged.saveCounter, side.saveCounter) << pair;
    for (const auto& [name, member] : side.laterVersionMembers) {
        EXPECT_TRUE(merged.laterVersionMembers.contains(name)) << pair;
    }
    if (!side.playerNickName.value_or("").empty()) {
        EXPECT_FALSE(merged.playerNickName.value_or("").empty()) << pair;
    }
}

// The parts of a merge that must not depend on which side was local.
struct OrderFree {
    std::int32_t cash, gold, playTime, schemaVersion, saveCounter;
    float distance;
    bool careerCompleted;
    std::set<std::int32_t> cars;
    std::vector<std::vector<bool>> levels;
    std::set<std::string> memberNames;

    explicit OrderFree(const SavedGameData& d)
        : cash(d.mainCoinsCount),
          gold(d.premiumCoinsCount),
          playTime(d.analyticsData.playTime),
          schemaVersion(d.schemaVersion),
          saveCounter(d.saveCounter),
          distance(d.analyticsData.distanceDrivenKM),
          careerCompleted(d.careerCompleted),
          cars(d.carsIDs.begin(), d.carsIDs.end()) {
        for (std::size_t mode = 0; mode < SavedGameData::MODE_COUNT; ++mode) {
            levels.push_back(d.Levels(mode));
        }
        for (const auto& [name, member] : d.laterVersionMembers) {
            memberNames.insert(name);
        }
    }
    bool operator==(const OrderFree&) const = default;
};

TEST(SavedGameMergeTest, RandomPairsMergeToNoLessIdempotentlyAndInEitherOrder) {
    Draw draw(20270102U);
    for (int pair = 0; pair < 3000; ++pair) {
        const SavedGameData local = draw.Snapshot();
        const SavedGameData cloud = draw.Snapshot();
        const SavedGameData merged = SavedGameDataManager::MergeDatas(local, cloud);

        ExpectNotBelow(merged, local, pair);
        ExpectNotBelow(merged, cloud, pair);
        for (std::size_t mode = 0; mode < SavedGameData::MODE_COUNT; ++mode) {
            for (std::size_t i = 0; i < merged.Levels(mode).size(); ++i) {
                EXPECT_EQ(merged.Levels(mode)[i],
                          Unlocked(local.Levels(mode), i) || Unlocked(cloud.Levels(mode), i))
                    << "no level unlocked from nowhere, pair " << pair;
            }
        }
        // Merging the same copy again, the local side with the result, or the result with
        // itself, changes nothing.
        EXPECT_EQ(SavedGameDataManager::MergeDatas(merged, cloud), merged) << pair;
        EXPECT_EQ(SavedGameDataManager::MergeDatas(local, merged), merged) << pair;
        EXPECT_EQ(SavedGameDataManager::MergeDatas(merged, merged), merged) << pair;

        const SavedGameData swapped = SavedGameDataManager::MergeDatas(cloud, local);
        EXPECT_EQ(OrderFree(swapped), OrderFree(merged)) << pair;
        if (local.playerNickName.value_or("").empty() ||
            cloud.playerNickName.value_or("").empty() ||
            local.playerNickName == cloud.playerNickName) {
            EXPECT_EQ(swapped.playerNickName.value_or(""), merged.playerNickName.value_or(""))
                << pair;
        }

        // What is uploaded reads back as the same snapshot (an absent nickname is written empty).
        SavedGameData written = merged;
        written.playerNickName = merged.playerNickName.value_or("");
        const SavedGameDataParse parse = SavedGameData::FromJson(merged.ToJson());
        ASSERT_TRUE(parse.data) << pair << ": " << parse.error;
        EXPECT_EQ(*parse.data, written) << pair;
    }
}

}  // namespace
