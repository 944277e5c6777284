// The stored key table: fresh-install defaults, the flag rule, composite keys, reward tables and
// the stored game mode.
#include <gtest/gtest.h>

#include <variant>

#include "core/GameModeSelection.h"
#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace {

using velmora::MemoryPreferenceStore;
using velmora::ScopedPreferenceStore;

class PreferenceKeysTest : public ::testing::Test {
protected:
    MemoryPreferenceStore store;
    // Makes the store the one that PreferenceFlags and GameModeSelection read. It refers to store,
    // so it must be declared after it and is destroyed before it.
    ScopedPreferenceStore current{store};
};

struct FreshValue {
    std::string_view key;
    std::variant<std::int32_t, float, std::string_view> readDefault;  // what the game passes
    std::variant<std::int32_t, float, std::string_view> expected;  // what a fresh install must show
};

TEST_F(PreferenceKeysTest, FreshInstallReadsTheDocumentedDefaults) {
    const FreshValue table[] = {
        {StaticVariables::USER_AGE, PreferenceDefaults::USER_AGE, -1},
        {PreferenceKeys::MAIN_CASH_COUNT, PreferenceDefaults::MAIN_CASH_COUNT, 7000},
        {PreferenceKeys::VALUE_PREMIUM_CASH, PreferenceDefaults::VALUE_PREMIUM_CASH, 30},
        {StaticVariables::PLAYER_SELECTED_VEHICLE_ID, StaticVariables::DEFAULT_VEHICLE_ID, 19},
        {StaticVariables::GAME_FRAMERATE, PreferenceDefaults::GAME_TARGET_FRAMERATE, 0},
        {StaticVariables::GAME_QUALITY_LEVEL, PreferenceDefaults::GAME_QUALITY_LEVEL, 0},
        {StaticVariables::GAME_FOG, PreferenceDefaults::GAME_FOG, 1},
        {PreferenceKeys::VOICE_EFFECTS_ENABLED, PreferenceDefaults::VOICE_EFFECTS_ENABLED, 1},
        {PreferenceKeys::VIBRATION_ENABLED, PreferenceDefaults::VIBRATION_ENABLED, 1},
        {GameModeSelection::PrefKey, GameModeSelection::Default, GameModeSelection::Career},
        {StaticVariables::PLAYER_SELECTED_LEVEL, PreferenceDefaults::PLAYER_LEVEL_SELECTED_NUMBER,
         0},
        {StaticVariables::PLAYER_SELECTED_LEVEL_TYPE,
         PreferenceDefaults::PLAYER_LEVEL_SELECTED_TYPE, 0},
        {PreferenceKeys::LAST_REWARD_DATE, PreferenceDefaults::LAST_REWARD_DATE, "-1"},
        {PreferenceKeys::ANALYTICS_TOTAL_DRIVEN_DISTANCE,
         PreferenceDefaults::ANALYTICS_TOTAL_DRIVEN_DISTANCE, 0.0F},
    };
    for (const FreshValue& row : table) {
        SCOPED_TRACE(std::string(row.key));
        if (const auto* number = std::get_if<std::int32_t>(&row.readDefault)) {
            EXPECT_EQ(store.GetInt(row.key, *number), std::get<std::int32_t>(row.expected));
        } else if (const auto* real = std::get_if<float>(&row.readDefault)) {
            EXPECT_EQ(store.GetFloat(row.key, *real), std::get<float>(row.expected));
        } else {
            EXPECT_EQ(
                store.GetString(row.key, std::string(std::get<std::string_view>(row.readDefault))),
                std::string(std::get<std::string_view>(row.expected)));
        }
    }
    EXPECT_FALSE(GameModeSelection::IsMultiplayer());
    EXPECT_FALSE(PreferenceFlags::Get(CompositeKeys::LevelUnlocked(0, 0)));
    EXPECT_FALSE(
        PreferenceFlags::Get(CompositeKeys::Purchased(StaticVariables::DEFAULT_VEHICLE_ID)));
    EXPECT_TRUE(PreferenceFlags::Get(StaticVariables::GAME_FOG, PreferenceDefaults::GAME_FOG));
}

TEST_F(PreferenceKeysTest, OnlyExactlyOneIsSetAndToggleFollowsIt) {
    struct Row {
        std::optional<std::int32_t> stored;
        bool isSet;
        std::int32_t afterToggle;
    };
    const Row table[] = {
        {std::nullopt, false, 1}, {0, false, 1}, {1, true, 0}, {2, false, 1}, {-1, false, 1}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.stored ? std::to_string(*row.stored) : "absent");
        const std::string key = CompositeKeys::Prize(3);
        MemoryPreferenceStore fresh;
        ScopedPreferenceStore scoped(fresh);
        if (row.stored) {
            fresh.SetInt(key, *row.stored);
        }
        EXPECT_EQ(PreferenceFlags::Get(key), row.isSet);
        EXPECT_EQ(PreferenceFlags::Toggle(key), row.afterToggle == 1);
        EXPECT_EQ(fresh.GetInt(key, 99), row.afterToggle);
    }
}

TEST(CompositeKeysTest, PrefixAndPlainDecimalNumber) {
    // These strings are the names under which progress is saved. A change of prefix, order or
    // number format would leave values already stored under the old names unread. For levels the
    // type comes first: (3, 23) gives LEVEL_TYPE_3_LEVEL_23.
    const std::pair<std::string, std::string_view> table[] = {
        {CompositeKeys::Purchased(7), "PURCHASED_7"},
        {CompositeKeys::Purchased(19), "PURCHASED_19"},
        {CompositeKeys::LevelUnlocked(0, 0), "LEVEL_TYPE_0_LEVEL_0"},
        {CompositeKeys::LevelUnlocked(3, 23), "LEVEL_TYPE_3_LEVEL_23"},
        {CompositeKeys::LevelUnlocked(4, 0), "LEVEL_TYPE_4_LEVEL_0"},
        {CompositeKeys::VehicleColor(19), "PLAYER_SELECTED_COLOR_FOR_VEHICLE19"},
        {CompositeKeys::VehicleColorChannel(19, 'r'), "PLAYER_SELECTED_COLOR_FOR_VEHICLE19r"},
        {CompositeKeys::VehicleColorChannel(5, 'a'), "PLAYER_SELECTED_COLOR_FOR_VEHICLE5a"},
        {CompositeKeys::VehicleMaterialType(19), "PLAYER_SELECTED_MATERIAL_TYPE_FOR_VEHICLE19"},
        {CompositeKeys::Prize(3), "PRIZE_3"},
        {CompositeKeys::ShareOrFollowOption(2), "SHARE_OR_FOLLOW_OPTION_2"},
        {CompositeKeys::GarageCustomizationUnlocked(0), "GARAGE_CUSTOMIZATION_UNLOCKED_0"},
        {CompositeKeys::Make("PRIZE_", 10), "PRIZE_10"},
    };
    for (const auto& [built, expected] : table) {
        EXPECT_EQ(built, expected);
    }
}

TEST(StaticVariablesTest, RewardLookupFollowsTheModeTables) {
    EXPECT_EQ(StaticVariables::LevelReward(3, 10), 9950);  // level 11 of hardcore mode
    EXPECT_EQ(StaticVariables::LevelReward(1, 19),
              5000);  // level 20 of time mode (4900 is skipped)
    EXPECT_EQ(StaticVariables::LevelReward(0, 0), 500);
    EXPECT_EQ(StaticVariables::LevelReward(2, 23), 8500);
    EXPECT_EQ(StaticVariables::LevelReward(4, 0), 0);
    EXPECT_EQ(StaticVariables::LevelReward(-1, 0), 0);
    EXPECT_EQ(StaticVariables::LevelReward(0, 24), 0);
    EXPECT_EQ(StaticVariables::LevelReward(0, -1), 0);
}

TEST_F(PreferenceKeysTest, GameModeIsStoredAtOnce) {
    GameModeSelection::SetGameMode(GameModeSelection::Multiplayer);
    EXPECT_TRUE(GameModeSelection::IsMultiplayer());
    // Read straight from the store under the literal key, with -5 as a default that no mode uses,
    // so the check fails if SetGameMode only remembered the value in memory.
    EXPECT_EQ(store.GetInt("SELECTED_GAME_MODE_V2", -5), 1);
    // This write goes around SetGameMode. The two checks after it pass only if the mode is read
    // from the store on each call and not cached.
    store.SetInt("SELECTED_GAME_MODE_V2", 2);
    EXPECT_FALSE(GameModeSelection::IsMultiplayer());
    EXPECT_EQ(GameModeSelection::GameMode(), 2);
}

}  // namespace
