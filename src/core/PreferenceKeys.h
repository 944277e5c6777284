// The stored keys of the game that StaticVariables does not name, the defaults a read supplies on a
// fresh install, the flag rule (exactly 1 means set) and the composite keys (a prefix followed by a
// plain decimal number).
#pragma once

#include <cstdint>  // std::int32_t
#include <string>
#include <string_view>

struct PreferenceKeys {
    static constexpr std::string_view USER_SELECTED_REGION = "USER_SELECTED_REGION";
    static constexpr std::string_view LEVEL_TYPE_PREFIX = "LEVEL_TYPE_";
    static constexpr std::string_view LEVEL_INFIX = "_LEVEL_";
    static constexpr std::string_view SELECTED_GAME_MODE = "SELECTED_GAME_MODE_V2";
    static constexpr std::string_view MAIN_CASH_COUNT = "MAIN_CASH_COUNT";
    static constexpr std::string_view VALUE_PREMIUM_CASH = "VALUE_PREMIUM_CASH";
    static constexpr std::string_view DRIVING_CONTROLLER_TYPE = "DRIVING_CONTROLLER_TYPE";
    static constexpr std::string_view DRIVING_CONTROLLER_PEDAL_TYPE =
        "DRIVING_CONTROLLER_PEDAL_TYPE";
    static constexpr std::string_view VOICE_EFFECTS_ENABLED = "VOICE_EFFECTS_ENABLED";
    static constexpr std::string_view VIBRATION_ENABLED = "VIBRATION_ENABLED";
    static constexpr std::string_view LAST_REWARD = "LAST_REWARD";
    static constexpr std::string_view LAST_REWARD_DATE = "LAST_REWARD_DATE";
    static constexpr std::string_view PRIZE_PREFIX = "PRIZE_";
    static constexpr std::string_view SHARE_OR_FOLLOW_OPTION_PREFIX = "SHARE_OR_FOLLOW_OPTION_";
    static constexpr std::string_view GARAGE_CUSTOMIZATION_UNLOCKED_PREFIX =
        "GARAGE_CUSTOMIZATION_UNLOCKED_";
    static constexpr std::string_view CUSTOM_GARAGE_THEME_SELECTED_NUM =
        "CUSTOM_GARAGE_THEME_SELECTED_NUM";
    static constexpr std::string_view ANALYTICS_TOTAL_CASH_EARNED = "ANALYTICS_TOTAL_CASH_EARNED";
    static constexpr std::string_view ANALYTICS_TOTAL_DRIVEN_DISTANCE =
        "ANALYTICS_TOTAL_DRIVEN_DISTANCE";
    static constexpr std::string_view ANALYTICS_TOTAL_TIME_SPENT_ON_GAME =
        "ANALYTICS_TOTAL_TIME_SPENT_ON_GAME";
};

// What a read supplies when a key is absent (fresh install).
struct PreferenceDefaults {
    static constexpr std::int32_t USER_AGE = -1;
    static constexpr std::int32_t PLAYER_ACTIVE_VEHICLE = 19;
    static constexpr std::int32_t GAME_TARGET_FRAMERATE = 0;
    static constexpr std::int32_t GAME_QUALITY_LEVEL = 0;
    static constexpr std::int32_t GAME_FOG = 1;
    static constexpr std::int32_t FLAG_NOT_SET = 0;
    static constexpr float VEHICLE_COLOR_CHANNEL = 0.0F;
    static constexpr std::int32_t PLAYER_LEVEL_SELECTED_NUMBER = 0;
    static constexpr std::int32_t PLAYER_LEVEL_SELECTED_TYPE = 0;
    static constexpr std::int32_t SELECTED_GAME_MODE = 0;
    static constexpr std::int32_t MAIN_CASH_COUNT = 7000;
    static constexpr std::int32_t VALUE_PREMIUM_CASH = 30;
    static constexpr std::int32_t DRIVING_CONTROLLER_TYPE = 0;
    static constexpr std::int32_t DRIVING_CONTROLLER_PEDAL_TYPE = 0;
    static constexpr std::int32_t VOICE_EFFECTS_ENABLED = 1;
    static constexpr std::int32_t VIBRATION_ENABLED = 1;
    static constexpr std::int32_t LAST_REWARD = 0;
    static constexpr std::string_view LAST_REWARD_DATE = "-1";
    static constexpr std::int32_t CUSTOM_GARAGE_THEME_SELECTED_NUM = 0;
    static constexpr std::int32_t ANALYTICS_TOTAL_CASH_EARNED = 0;
    static constexpr float ANALYTICS_TOTAL_DRIVEN_DISTANCE = 0.0F;
    static constexpr float ANALYTICS_TOTAL_TIME_SPENT_ON_GAME = 0.0F;
    // Readers of "USER_NICKNAME" each supply their own default.
    static constexpr std::string_view NICKNAME_OPEN_WORLD = "Driver";
    static constexpr std::string_view NICKNAME_ROOMS_AND_PROFILE = "Player";
};

// Flags are integers of which exactly 1 means set; anything else, 0 included, is not set.
struct PreferenceFlags {
    static constexpr bool IsSet(std::int32_t value) { return value == 1; }
    // A toggle writes 1 if the old value was not 1, and 0 otherwise.
    static constexpr std::int32_t Toggled(std::int32_t oldValue) { return IsSet(oldValue) ? 0 : 1; }
    static constexpr std::int32_t FromBool(bool set) { return set ? 1 : 0; }

    // The flag's state in the current store; `defaultValue` is what an absent key reads as.
    static bool Get(std::string_view key,
                    std::int32_t defaultValue = PreferenceDefaults::FLAG_NOT_SET);
    static void Set(std::string_view key, bool set);
    // Toggles the stored flag and returns its new state.
    static bool Toggle(std::string_view key,
                       std::int32_t defaultValue = PreferenceDefaults::FLAG_NOT_SET);
};

// Composite keys: plain concatenation of a prefix and the decimal text of a number (no leading
// zeros, no separator beyond what the prefix ends with).
struct CompositeKeys {
    static std::string Make(std::string_view prefix, std::int32_t number);
    static std::string Purchased(std::int32_t vehicleId);
    static std::string LevelUnlocked(std::int32_t mode, std::int32_t level);
    static std::string VehicleColor(std::int32_t vehicleId);
    // channel is one of 'r', 'g', 'b', 'a'.
    static std::string VehicleColorChannel(std::int32_t vehicleId, char channel);
    static std::string VehicleMaterialType(std::int32_t vehicleId);
    static std::string Prize(std::int32_t day);
    static std::string ShareOrFollowOption(std::int32_t option);
    static std::string GarageCustomizationUnlocked(std::int32_t theme);
};
