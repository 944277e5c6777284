// SavedGameData: the part of the player's progress that travels to the cloud save slot (nickname,
// both balances, owned cars, career unlock flags and the mark of a completed career, lifetime play
// time and distance), with its compact UTF-8 JSON form. Besides the progress it carries the schema
// version of the game that wrote it, a save counter, and every member written by a newer game that
// this one does not know, so that passing a snapshot through this version never drops what a newer
// one stored.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::int32_t, std::int64_t
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SavedGameDataParse;

struct SavedGameData {
    // 1 is the first format, which had neither `careerCompleted`, `schemaVersion` nor
    // `saveCounter`.
    static constexpr std::int32_t SCHEMA_VERSION = 2;
    // Entries of each mode's unlock array in this version's career.
    static constexpr std::size_t LEVELS_PER_MODE = 24;
    // Longest text and arrays read: a real snapshot is a few kilobytes, and a larger one would
    // only make the apply write thousands of keys.
    static constexpr std::size_t MAX_TEXT_BYTES = 1 << 20;
    static constexpr std::size_t MAX_ARRAY_ENTRIES = 4096;
    // Deeper text could only be a newer member, and writing it again recurses once per level.
    static constexpr std::size_t MAX_NESTING_DEPTH = 64;

    struct Analytics {
        // Whole seconds.
        std::int32_t playTime = 0;
        float distanceDrivenKM = 0.0F;

        bool operator==(const Analytics&) const = default;
    };

    std::optional<std::string> playerNickName;
    std::int32_t mainCoinsCount = 0;
    std::int32_t premiumCoinsCount = 0;
    std::vector<std::int32_t> carsIDs;
    std::vector<bool> levelsA = std::vector<bool>(LEVELS_PER_MODE, false);
    std::vector<bool> levelsB = std::vector<bool>(LEVELS_PER_MODE, false);
    std::vector<bool> levelsC = std::vector<bool>(LEVELS_PER_MODE, false);
    std::vector<bool> levelsD = std::vector<bool>(LEVELS_PER_MODE, false);
    Analytics analyticsData;
    // The last level of mode 3 was won or skipped: the mark past the four modes' arrays.
    bool careerCompleted = false;
    // The newest format among the snapshots merged into this one.
    std::int32_t schemaVersion = SCHEMA_VERSION;
    // Uploads that built this progress: the uploader counts one more than the merged value.
    std::int32_t saveCounter = 0;
    // Members this version does not know, by name, each as its compact JSON text.
    std::map<std::string, std::string> laterVersionMembers;

    bool operator==(const SavedGameData&) const = default;

    // The unlock array of career mode 0 to 3 (`levelsA` to `levelsD`).
    std::vector<bool>& Levels(std::size_t mode);
    const std::vector<bool>& Levels(std::size_t mode) const;
    static constexpr std::size_t MODE_COUNT = 4;

    // How far the player has come, as one number that never goes down while the merge only keeps
    // better values: the unlocked career levels (and the completed career) first, then the cars
    // owned, then the whole minutes played. Balances go down with spending, so they do not count.
    std::int64_t Progress() const;

    // Compact JSON, members in declaration order, then the later version's members.
    std::string ToJson() const;
    // Members missing from the text keep a new snapshot's values; text that is not a JSON object,
    // or a known member of the wrong type or out of range, is an error and no snapshot.
    static SavedGameDataParse FromJson(std::string_view utf8);
};

struct SavedGameDataParse {
    std::optional<SavedGameData> data;
    // Why the text was refused; empty when `data` holds the snapshot.
    std::string error;
};
