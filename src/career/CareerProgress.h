// CareerProgress: the career's rules that the level menu and the parking scene share: the current
// selection, advancing after a win or a skip, when a mode opens, the completion percentage per
// mode (with the mark that mode 3 is done), the mode names and warnings, the reward lookup, and
// the record of unlocked and won levels with their best times (LevelsMenu forwards the unlock
// record's calls to it).
#pragma once

#include <array>    // std::array
#include <cstdint>  // std::int32_t
#include <optional>
#include <string>
#include <string_view>

struct CareerProgress {
    static constexpr std::int32_t MODE_COUNT = 4;
    // Levels per mode.
    static constexpr std::array<std::int32_t, MODE_COUNT> LEVELS_PER_MODE = {24, 24, 24, 24};
    // The mode past the last one: only its level 0 is ever written, as the mark that mode 3 is
    // done.
    static constexpr std::int32_t COMPLETED_MARK_MODE = MODE_COUNT;
    // The skip rule compares with this fixed index instead of the mode's length (the same for 24).
    static constexpr std::int32_t SKIP_LAST_LEVEL_AFTER = 22;

    static constexpr std::array<std::string_view, MODE_COUNT> MODE_TITLES = {
        "Starter mode", "Time Mode", "Hard mode", "Hardcore mode"};
    static constexpr std::array<std::string_view, MODE_COUNT> LOCKED_WARNINGS = {
        "", "Complete starter mode to unlock", "Complete time mode to unlock",
        "Complete hard mode to unlock"};

    // The best time of a won level is kept under this prefix followed by "<type>_<level>"
    // (0-based, decimal), in seconds: "CAREER_BEST_TIME_0_4".
    static constexpr std::string_view BEST_TIME_PREFIX = "CAREER_BEST_TIME_";

    // The unlock key "LEVEL_TYPE_<type>_LEVEL_<level>" holds exactly 1.
    static bool IsLevelUnlocked(std::int32_t type, std::int32_t level);
    // Writes 1 or 0 to the unlock key.
    static void SetLevelUnlocked(std::int32_t type, std::int32_t level, bool unlocked);

    // The selection the parking scene plays next ("PLAYER_LEVEL_SELECTED_TYPE" / "_NUMBER").
    static std::int32_t SelectedType();
    static std::int32_t SelectedLevel();
    static void SetSelection(std::int32_t type, std::int32_t level);

    // After a win (the reward already paid): unlocks and selects the next level, or the next
    // mode's first level after a mode's last one, then asks the cloud sync for an upload. Returns
    // whether a playable level is selected now: false after the last level of mode 3 (mode 4 is
    // selected and marked), and false, changing nothing, when the selection is not a career level.
    static bool AdvanceAfterWin();
    // After a skip: the same unlock and selection, without reward and upload. The parking scene
    // loads the selected level only when this returns true; after a skip of the last level of
    // mode 3 it returns false and the career is complete, so the scene returns to the main menu
    // instead of waiting for level content that does not exist.
    [[nodiscard]] static bool AdvanceAfterSkip();

    // Mode 0 always; mode t >= 1 once its level 0 is unlocked.
    static bool IsModeOpen(std::int32_t type);
    // The last level of mode 3 was won or skipped.
    static bool IsCareerComplete();
    // Levels counted completed (the next level, or the next mode's first, is unlocked) times 100
    // over the mode's levels, truncated; 0 for a mode outside the career.
    static std::int32_t CompletedPercent(std::int32_t type);
    // The level's cash reward; 0 outside the career.
    static std::int32_t LevelReward(std::int32_t type, std::int32_t level);

    // A win of the level in `seconds`: kept as its best time when it is the first or a faster one.
    // Nothing is kept for a level outside the career or a time that is no finite, non-negative
    // number.
    static void RecordWin(std::int32_t type, std::int32_t level, float seconds);
    // The level's best winning time; none before its first recorded win.
    static std::optional<float> BestTime(std::int32_t type, std::int32_t level);
    // The level is behind the player: won, or passed (skipped, or won before times were kept),
    // which the percentage counts the same way: the level after it is unlocked.
    static bool IsLevelCompleted(std::int32_t type, std::int32_t level);
    static std::string BestTimeKey(std::int32_t type, std::int32_t level);

    // The terms to translate; empty for a mode outside the career.
    static std::string_view ModeTitleTerm(std::int32_t type);
    static std::string_view LockedWarningTerm(std::int32_t type);
};
