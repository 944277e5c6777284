// Shared constants of the game: stored key names, the default vehicle, the scene build indices,
// resource paths and asset addresses, and the career's cash rewards per mode and level.
// Values only; nothing writes them after program start.
#pragma once

#include <array>    // std::array
#include <cstdint>  // std::int32_t
#include <span>     // std::span
#include <string_view>

struct StaticVariables {
    static constexpr std::string_view USER_AGE = "USER_SUBMITTED_AGE1";
    static constexpr std::string_view USER_NICKNAME = "USER_NICKNAME";
    static constexpr std::string_view USER_LAST_CREATEED_ROOM_NAME = "USER_LAST_CREATEED_ROOM_NAME";
    static constexpr std::int32_t DEFAULT_VEHICLE_ID = 19;
    static constexpr std::string_view PURCHASED_CAR = "PURCHASED_";
    static constexpr std::string_view PLAYER_SELECTED_VEHICLE_ID = "PLAYER_ACTIVE_VEHICLE";
    static constexpr std::string_view GAME_FRAMERATE = "GAME_TARGET_FRAMERATE";
    static constexpr std::string_view GAME_QUALITY_LEVEL = "GAME_QUALITY_LEVEL";
    static constexpr std::string_view GAME_FOG = "GAME_FOG";
    static constexpr std::string_view VEHICLE_COLOR = "PLAYER_SELECTED_COLOR_FOR_VEHICLE";
    static constexpr std::string_view VEHICLE_MATERIAL_TYPE =
        "PLAYER_SELECTED_MATERIAL_TYPE_FOR_VEHICLE";
    static constexpr std::string_view VEHICLES_DIRECTORY = "Vehicles/";
    static constexpr std::string_view PLAYER_SELECTED_LEVEL = "PLAYER_LEVEL_SELECTED_NUMBER";
    static constexpr std::string_view PLAYER_SELECTED_LEVEL_TYPE = "PLAYER_LEVEL_SELECTED_TYPE";
    static constexpr std::string_view PLAYER_SELECTED_LEVEL_REWARD = "PLAYER_LEVEL_SELECTED_REWARD";
    static constexpr std::int32_t SCENE_MAIN_SCENE = 1;
    static constexpr std::int32_t SCENE_PARKING_CITY = 2;
    static constexpr std::int32_t SCENE_MIAMI_SCENE = 3;
    static constexpr std::string_view GAMEOBJECT_DAILY_REWARDS = "UI/CanvasDailyRewards";

    static constexpr std::array<std::int32_t, 24> LEVELS_STARTER_MODE_REWARDS = {
        500,  600,  700,  800,  900,  1000, 1100, 1200, 1300, 1400, 1500, 1600,
        1700, 1800, 1900, 2000, 2100, 2200, 2300, 2400, 2500, 2600, 2700, 2800};
    static constexpr std::array<std::int32_t, 24> LEVELS_TIME_MODE_REWARDS = {
        3000, 3100, 3200, 3300, 3400, 3500, 3600, 3700, 3800, 3900, 4000, 4100,
        4200, 4300, 4400, 4500, 4600, 4700, 4800, 5000, 5100, 5200, 5300, 5500};
    static constexpr std::array<std::int32_t, 24> LEVELS_HARD_MODE_REWARDS = {
        6000, 6100, 6200, 6300, 6400, 6500, 6600, 6700, 6800, 6900, 7000, 7100,
        7200, 7300, 7400, 7500, 7600, 7700, 7800, 8000, 8100, 8200, 8300, 8500};
    static constexpr std::array<std::int32_t, 24> LEVELS_HARDCORE_MODE_REWARDS = {
        9000,  9100,  9200,  9300,  9400,  9500,  9600,  9700,  9800,  9900,  9950,  10000,
        10100, 10200, 10300, 10400, 10500, 10600, 11000, 11500, 12000, 12500, 13000, 13500};

    // The reward array of a career mode; empty for any mode outside 0 to 3.
    static constexpr std::span<const std::int32_t> LevelRewards(std::int32_t mode) {
        switch (mode) {
            case 0:
                return LEVELS_STARTER_MODE_REWARDS;
            case 1:
                return LEVELS_TIME_MODE_REWARDS;
            case 2:
                return LEVELS_HARD_MODE_REWARDS;
            case 3:
                return LEVELS_HARDCORE_MODE_REWARDS;
            default:
                return {};
        }
    }

    // The cash reward of one career level: element `level` of the mode's array, 0 otherwise.
    static constexpr std::int32_t LevelReward(std::int32_t mode, std::int32_t level) {
        const auto rewards = LevelRewards(mode);
        if (level < 0 || static_cast<std::size_t>(level) >= rewards.size()) {
            return 0;
        }
        return rewards[static_cast<std::size_t>(level)];
    }
};
