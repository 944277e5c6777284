// The snapshot's JSON form: members in order with obscured integers, a full round trip, the first
// format read without the members it lacked, a newer version's members kept, and malformed copies
// refused with a reason instead of read as an empty snapshot.
#include "persistence/SavedGameData.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

SavedGameData Progress() {
    SavedGameData data;
    data.playerNickName = "Rüya";
    data.mainCoinsCount = 12000;
    data.premiumCoinsCount = -5;
    data.carsIDs = {19, 3, 5};
    data.levelsA[0] = true;
    data.levelsA[1] = true;
    data.levelsB[4] = true;
    data.levelsD[23] = true;
    data.analyticsData = {3725, 12.5F};
    data.careerCompleted = true;
    data.saveCounter = 9;
    return data;
}

// {"<member>":[<entry>,<entry>,...]} with `count` entries.
std::string ArrayOf(std::string_view member, std::string_view entry, std::size_t count) {
    std::string text = "{\"" + std::string(member) + "\":[";
    for (std::size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + std::string(entry);
    }
    return text + "]}";
}

TEST(SavedGameDataTest, WritesTheMembersInOrderWithObscuredIntegers) {
    const nlohmann::ordered_json text = nlohmann::ordered_json::parse(Progress().ToJson());
    std::vector<std::string> names;
    for (const auto& [name, value] : text.items()) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"playerNickName", "mainCoinsCount",
                                               "premiumCoinsCount", "carsIDs", "levelsA", "levelsB",
                                               "levelsC", "levelsD", "analyticsData",
                                               "careerCompleted", "schemaVersion", "saveCounter"}));
    EXPECT_TRUE(text["mainCoinsCount"].is_object()) << "an obscured integer is no bare number";
    EXPECT_TRUE(text["carsIDs"][0].is_object());
    EXPECT_EQ(text["levelsA"].size(), 24U);
    EXPECT_EQ(text["analyticsData"]["playTime"], 3725);
    EXPECT_EQ(text["schemaVersion"], SavedGameData::SCHEMA_VERSION);
    EXPECT_EQ(Progress().ToJson().find(' '), std::string::npos) << "compact";
    EXPECT_EQ(Progress().ToJson().find("12000"), std::string::npos) << "the cash is not in clear";
}

TEST(SavedGameDataTest, ReadsBackWhatItWrote) {
    SavedGameData data = Progress();
    data.laterVersionMembers["garageTheme"] = R"({"id":3,"unlocked":[true]})";
    const SavedGameDataParse parse = SavedGameData::FromJson(data.ToJson());
    ASSERT_TRUE(parse.data) << parse.error;
    EXPECT_EQ(*parse.data, data);
}

TEST(SavedGameDataTest, TheFirstFormatReadsWithoutVersionCounterOrMissingMembers) {
    // An old copy: bare numbers, a short level array, no analytics, version or counter.
    const SavedGameDataParse parse = SavedGameData::FromJson(
        R"({"playerNickName":"Old","mainCoinsCount":{"cryptoKey":7,"hiddenValue":9005},)"
        R"("carsIDs":[19,{"cryptoKey":1,"hiddenValue":2}],"levelsA":[true,true,false]})");
    ASSERT_TRUE(parse.data) << parse.error;
    const SavedGameData& data = *parse.data;
    EXPECT_EQ(data.playerNickName, "Old");
    EXPECT_EQ(data.mainCoinsCount, 9005 ^ 7);
    EXPECT_EQ(data.premiumCoinsCount, 0);
    EXPECT_EQ(data.carsIDs, (std::vector<std::int32_t>{19, 3}));
    EXPECT_EQ(data.levelsA, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(data.levelsB, std::vector<bool>(24, false));
    EXPECT_EQ(data.analyticsData, SavedGameData::Analytics{});
    EXPECT_FALSE(data.careerCompleted);
    EXPECT_EQ(data.schemaVersion, 1);
    EXPECT_EQ(data.saveCounter, 0);
}

TEST(SavedGameDataTest, ANewerVersionsMembersAreKeptAndWrittenAgain) {
    const SavedGameDataParse parse = SavedGameData::FromJson(
        R"({"schemaVersion":5,"mainCoinsCount":40,"dailyStreak":12,"garage":{"theme":[1,2]}})");
    ASSERT_TRUE(parse.data) << parse.error;
    EXPECT_EQ(parse.data->schemaVersion, 5);
    EXPECT_EQ(parse.data->laterVersionMembers.at("dailyStreak"), "12");
    const nlohmann::json again = nlohmann::json::parse(parse.data->ToJson());
    EXPECT_EQ(again["dailyStreak"], 12);
    EXPECT_EQ(again["garage"]["theme"][1], 2);
    EXPECT_EQ(again["schemaVersion"], 5);
}

TEST(SavedGameDataTest, AMalformedCopyIsAnErrorNeverAnEmptySnapshot) {
    // Valid JSON but for its size.
    const std::string tooLong =
        R"({"playerNickName":")" + std::string(SavedGameData::MAX_TEXT_BYTES, 'x') + R"("})";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "Velmora save"},
        {"cut off", R"({"mainCoinsCount":{"cryptoKey":1,)"},
        {"an array", "[1,2]"},
        {"a string", R"("progress")"},
        {"null", "null"},
        {"cash as text", R"({"mainCoinsCount":"12000"})"},
        {"cash as a fraction", R"({"mainCoinsCount":1.5})"},
        {"cash past 32 bits", R"({"mainCoinsCount":2147483648})"},
        {"gold below 32 bits", R"({"premiumCoinsCount":-2147483649})"},
        {"obscured without its value", R"({"mainCoinsCount":{"cryptoKey":1}})"},
        {"a car id as text", R"({"carsIDs":["19"]})"},
        {"cars as an object", R"({"carsIDs":{"a":1}})"},
        {"a level as 1", R"({"levelsA":[true,1]})"},
        {"a nickname as a number", R"({"playerNickName":7})"},
        {"analytics as an array", R"({"analyticsData":[1]})"},
        {"distance as text", R"({"analyticsData":{"distanceDrivenKM":"far"}})"},
        {"distance past a float", R"({"analyticsData":{"distanceDrivenKM":1e300}})"},
        {"play time as a fraction", R"({"analyticsData":{"playTime":0.5}})"},
        {"the version as text", R"({"schemaVersion":"2"})"},
        {"the career mark as 1", R"({"careerCompleted":1})"},
        {"a nickname that is not UTF-8", "{\"playerNickName\":\"\xff\xfe\"}"},
        {"larger than a snapshot can be", tooLong},
        {"too many levels", ArrayOf("levelsA", "true", SavedGameData::MAX_ARRAY_ENTRIES + 1)},
        {"nested past the limit", R"({"garage":)" +
                                      std::string(SavedGameData::MAX_NESTING_DEPTH, '[') +
                                      std::string(SavedGameData::MAX_NESTING_DEPTH, ']') + "}"},
        {"too many cars", ArrayOf("carsIDs", "19", SavedGameData::MAX_ARRAY_ENTRIES + 1)},
        {"a malformed value among good ones",
         R"({"mainCoinsCount":500,"premiumCoinsCount":[],"levelsA":[true]})"},
    };
    for (const auto& c : cases) {
        const SavedGameDataParse parse = SavedGameData::FromJson(c.text);
        EXPECT_FALSE(parse.data) << c.name;
        EXPECT_FALSE(parse.error.empty()) << c.name;
    }
}

TEST(SavedGameDataTest, ANewerMemberAsDeepAsTheLimitIsKept) {
    const std::size_t arrays = SavedGameData::MAX_NESTING_DEPTH - 1;
    const std::string deepest =
        R"({"garage":)" + std::string(arrays, '[') + std::string(arrays, ']') + "}";
    const SavedGameDataParse parse = SavedGameData::FromJson(deepest);
    ASSERT_TRUE(parse.data) << parse.error;
    EXPECT_EQ(parse.data->laterVersionMembers.at("garage").size(), 2 * arrays);
}

TEST(SavedGameDataTest, BracketsInsideTextDoNotCountAsNesting) {
    const std::string deepName = R"({"playerNickName":"\")" + std::string(100, '[') + R"("})";
    ASSERT_TRUE(SavedGameData::FromJson(deepName).data);
    EXPECT_EQ(SavedGameData::FromJson(deepName).data->playerNickName, "\"" + std::string(100, '['));
}

TEST(SavedGameDataTest, TheErrorNamesTheMember) {
    EXPECT_EQ(SavedGameData::FromJson(R"({"levelsC":[true,"yes"]})").error,
              "levelsC: an entry that is not true or false");
}

TEST(SavedGameDataTest, DamagedNumbersAndNamesStillWriteReadableText) {
    SavedGameData data;
    data.playerNickName = std::string("Ra\xff");
    data.analyticsData.distanceDrivenKM = std::numeric_limits<float>::quiet_NaN();
    const SavedGameDataParse parse = SavedGameData::FromJson(data.ToJson());
    ASSERT_TRUE(parse.data) << parse.error;
    EXPECT_EQ(parse.data->analyticsData.distanceDrivenKM, 0.0F);
    EXPECT_EQ(parse.data->playerNickName->substr(0, 2), "Ra");
}

}  // namespace
