// The snapshot's JSON form: writing in member order, and a reader that refuses whatever it cannot
// take as this version's members (a wrong type is an error, never a zero that a merge would take
// for no progress) and keeps the members it does not know.
#include "persistence/SavedGameData.h"

#include <array>
#include <cmath>    // std::isfinite
#include <limits>   // std::numeric_limits
#include <utility>  // std::move

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

constexpr std::string_view PLAYER_NICK_NAME = "playerNickName";
constexpr std::string_view MAIN_COINS_COUNT = "mainCoinsCount";
constexpr std::string_view PREMIUM_COINS_COUNT = "premiumCoinsCount";
constexpr std::string_view CARS_IDS = "carsIDs";
constexpr std::array<std::string_view, SavedGameData::MODE_COUNT> LEVELS = {"levelsA", "levelsB",
                                                                            "levelsC", "levelsD"};
constexpr std::string_view ANALYTICS_DATA = "analyticsData";
constexpr std::string_view PLAY_TIME = "playTime";
constexpr std::string_view DISTANCE_DRIVEN_KM = "distanceDrivenKM";
constexpr std::string_view CAREER_COMPLETED = "careerCompleted";
constexpr std::string_view SCHEMA_VERSION_MEMBER = "schemaVersion";
constexpr std::string_view SAVE_COUNTER = "saveCounter";
// The obscured integer's own members: the value lies in the text xor-ed with its key.
constexpr std::string_view CRYPTO_KEY = "cryptoKey";
constexpr std::string_view HIDDEN_VALUE = "hiddenValue";

bool IsKnownMember(std::string_view name) {
    for (const std::string_view known :
         {PLAYER_NICK_NAME, MAIN_COINS_COUNT, PREMIUM_COINS_COUNT, CARS_IDS, ANALYTICS_DATA,
          CAREER_COMPLETED, SCHEMA_VERSION_MEMBER, SAVE_COUNTER}) {
        if (name == known) {
            return true;
        }
    }
    for (const std::string_view levels : LEVELS) {
        if (name == levels) {
            return true;
        }
    }
    return false;
}

// A key that differs from value to value, so equal balances are not spotted as equal text.
std::int32_t CryptoKeyFor(std::int32_t value) {
    const auto mixed = static_cast<std::uint32_t>(value) * 0x9E3779B1U ^ 0x5F3759DFU;
    return static_cast<std::int32_t>(mixed | 1U);
}

nlohmann::ordered_json Obscured(std::int32_t value) {
    const std::int32_t key = CryptoKeyFor(value);
    return {{CRYPTO_KEY, key}, {HIDDEN_VALUE, value ^ key}};
}

// Reading stops at the first member it cannot take; the message names it.
struct Reader {
    std::string error;

    bool Fail(std::string_view member, std::string_view why) {
        if (error.empty()) {
            error = std::string(member) + ": " + std::string(why);
        }
        return false;
    }

    bool Int(const json& value, std::string_view member, std::int32_t& out) {
        if (!value.is_number_integer()) {
            return Fail(member, "not an integer");
        }
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                return Fail(member, "out of range");
            }
            out = static_cast<std::int32_t>(number);
            return true;
        }
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max()) {
            return Fail(member, "out of range");
        }
        out = static_cast<std::int32_t>(number);
        return true;
    }

    // An obscured integer, or a bare one as a hand-written copy may hold it.
    bool ObscuredInt(const json& value, std::string_view member, std::int32_t& out) {
        if (value.is_number_integer()) {
            return Int(value, member, out);
        }
        if (!value.is_object()) {
            return Fail(member, "not an obscured integer");
        }
        const auto key = value.find(CRYPTO_KEY);
        const auto hidden = value.find(HIDDEN_VALUE);
        if (key == value.end() || hidden == value.end()) {
            return Fail(member, "an obscured integer without its key and value");
        }
        std::int32_t keyValue = 0;
        std::int32_t hiddenValue = 0;
        if (!Int(*key, member, keyValue) || !Int(*hidden, member, hiddenValue)) {
            return false;
        }
        out = hiddenValue ^ keyValue;
        return true;
    }

    bool Array(const json& value, std::string_view member) {
        if (!value.is_array()) {
            return Fail(member, "not an array");
        }
        if (value.size() > SavedGameData::MAX_ARRAY_ENTRIES) {
            return Fail(member, "too many entries");
        }
        return true;
    }

    bool Cars(const json& value, std::vector<std::int32_t>& out) {
        if (!Array(value, CARS_IDS)) {
            return false;
        }
        out.clear();
        for (const json& entry : value) {
            std::int32_t id = 0;
            if (!ObscuredInt(entry, CARS_IDS, id)) {
                return false;
            }
            out.push_back(id);
        }
        return true;
    }

    bool Flags(const json& value, std::string_view member, std::vector<bool>& out) {
        if (!Array(value, member)) {
            return false;
        }
        out.clear();
        for (const json& entry : value) {
            if (!entry.is_boolean()) {
                return Fail(member, "an entry that is not true or false");
            }
            out.push_back(entry.get<bool>());
        }
        return true;
    }

    bool Analytics(const json& value, SavedGameData::Analytics& out) {
        if (!value.is_object()) {
            return Fail(ANALYTICS_DATA, "not an object");
        }
        if (const auto playTime = value.find(PLAY_TIME);
            playTime != value.end() && !Int(*playTime, PLAY_TIME, out.playTime)) {
            return false;
        }
        if (const auto distance = value.find(DISTANCE_DRIVEN_KM); distance != value.end()) {
            if (!distance->is_number()) {
                return Fail(DISTANCE_DRIVEN_KM, "not a number");
            }
            const auto kilometres = distance->get<double>();
            if (!std::isfinite(kilometres) ||
                std::abs(kilometres) > std::numeric_limits<float>::max()) {
                return Fail(DISTANCE_DRIVEN_KM, "out of range");
            }
            out.distanceDrivenKM = static_cast<float>(kilometres);
        }
        return true;
    }

    bool Member(const std::string& name, const json& value, SavedGameData& data) {
        if (name == PLAYER_NICK_NAME) {
            if (!value.is_string()) {
                return Fail(name, "not a string");
            }
            data.playerNickName = value.get<std::string>();
            return true;
        }
        if (name == MAIN_COINS_COUNT) {
            return ObscuredInt(value, name, data.mainCoinsCount);
        }
        if (name == PREMIUM_COINS_COUNT) {
            return ObscuredInt(value, name, data.premiumCoinsCount);
        }
        if (name == CARS_IDS) {
            return Cars(value, data.carsIDs);
        }
        for (std::size_t mode = 0; mode < LEVELS.size(); ++mode) {
            if (name == LEVELS[mode]) {
                return Flags(value, name, data.Levels(mode));
            }
        }
        if (name == ANALYTICS_DATA) {
            return Analytics(value, data.analyticsData);
        }
        if (name == CAREER_COMPLETED) {
            if (!value.is_boolean()) {
                return Fail(name, "not true or false");
            }
            data.careerCompleted = value.get<bool>();
            return true;
        }
        if (name == SCHEMA_VERSION_MEMBER) {
            return Int(value, name, data.schemaVersion);
        }
        if (name == SAVE_COUNTER) {
            return Int(value, name, data.saveCounter);
        }
        data.laterVersionMembers[name] = value.dump();
        return true;
    }
};

}  // namespace

std::vector<bool>& SavedGameData::Levels(std::size_t mode) {
    return const_cast<std::vector<bool>&>(std::as_const(*this).Levels(mode));
}

const std::vector<bool>& SavedGameData::Levels(std::size_t mode) const {
    switch (mode) {
        case 0:
            return levelsA;
        case 1:
            return levelsB;
        case 2:
            return levelsC;
        default:
            return levelsD;
    }
}

std::string SavedGameData::ToJson() const {
    // Keeps the members in the order they are added.
    nlohmann::ordered_json text = nlohmann::ordered_json::object();
    text[PLAYER_NICK_NAME] = playerNickName.value_or("");
    text[MAIN_COINS_COUNT] = Obscured(mainCoinsCount);
    text[PREMIUM_COINS_COUNT] = Obscured(premiumCoinsCount);
    auto& cars = text[CARS_IDS] = nlohmann::ordered_json::array();
    for (const std::int32_t id : carsIDs) {
        cars.push_back(Obscured(id));
    }
    for (std::size_t mode = 0; mode < MODE_COUNT; ++mode) {
        auto& levels = text[LEVELS[mode]] = nlohmann::ordered_json::array();
        for (const bool unlocked : Levels(mode)) {
            levels.push_back(unlocked);
        }
    }
    text[ANALYTICS_DATA] = {
        {PLAY_TIME, analyticsData.playTime},
        {DISTANCE_DRIVEN_KM,
         std::isfinite(analyticsData.distanceDrivenKM) ? analyticsData.distanceDrivenKM : 0.0F}};
    text[CAREER_COMPLETED] = careerCompleted;
    text[SCHEMA_VERSION_MEMBER] = schemaVersion;
    text[SAVE_COUNTER] = saveCounter;
    for (const auto& [name, member] : laterVersionMembers) {
        if (IsKnownMember(name)) {
            continue;
        }
        // Kept as read, so it parses; a hand-made one that does not is left out.
        auto value = nlohmann::ordered_json::parse(member, nullptr, false);
        if (!value.is_discarded()) {
            text[name] = std::move(value);
        }
    }
    // A nickname that is not valid UTF-8 is written with replacement characters, not refused.
    return text.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

SavedGameDataParse SavedGameData::FromJson(std::string_view utf8) {
    if (utf8.size() > MAX_TEXT_BYTES) {
        return {std::nullopt,
                "the text is larger than " + std::to_string(MAX_TEXT_BYTES) + " bytes"};
    }
    // The parser itself does not recurse: it drops whatever lies too deep, and the text is refused.
    bool tooDeep = false;
    const json text = json::parse(
        utf8,
        [&tooDeep](int depth, json::parse_event_t, json&) {
            if (static_cast<std::size_t>(depth) >= MAX_NESTING_DEPTH) {
                tooDeep = true;
                return false;
            }
            return true;
        },
        false);
    if (tooDeep) {
        return {std::nullopt,
                "nested deeper than " + std::to_string(MAX_NESTING_DEPTH) + " levels"};
    }
    if (text.is_discarded()) {
        return {std::nullopt, "not JSON"};
    }
    if (!text.is_object()) {
        return {std::nullopt, "not a JSON object"};
    }
    SavedGameData data;
    // Text without a version comes from the first format.
    data.schemaVersion = 1;
    Reader reader;
    for (const auto& [name, value] : text.items()) {
        if (!reader.Member(name, value, data)) {
            return {std::nullopt, reader.error};
        }
    }
    return {std::move(data), {}};
}
