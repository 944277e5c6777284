// Capture, merge and apply of the saved game, and the parts kept aside for later game versions.
#include "persistence/SavedGameDataManager.h"

#include <algorithm>  // std::max, std::find
#include <cmath>      // std::isfinite
#include <cstdint>    // std::int64_t
#include <limits>     // std::numeric_limits
#include <string>

#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "garage/AllVehicles.h"
#include "garage/Currency.h"
#include "garage/GameCash.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "services/AnalyticsManager.h"

namespace {

using QUARVEN::Economy::CurrencyManager;
using QUARVEN::Economy::ICurrency;
using velmora::Log;
using velmora::PreferenceStore;

std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

bool Contains(const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The career writes its completion as level 0 of the mode after the last one.
std::string CareerCompletedKey() {
    return CompositeKeys::LevelUnlocked(static_cast<std::int32_t>(SavedGameData::MODE_COUNT), 0);
}

// --- Lifetime statistics: through the live analytics manager, which adds its running counts;
// without one the stored totals are the whole of it ---

float TotalSeconds() {
    if (const AnalyticsManager* manager = AnalyticsManager::Instance()) {
        return manager->GetTotalTimeSpentInGame();
    }
    return PreferenceStore::Current().GetFloat(
        PreferenceKeys::ANALYTICS_TOTAL_TIME_SPENT_ON_GAME,
        PreferenceDefaults::ANALYTICS_TOTAL_TIME_SPENT_ON_GAME);
}

void SetTotalSeconds(float seconds) {
    if (AnalyticsManager* manager = AnalyticsManager::Instance()) {
        manager->SetTotalTimeSpentInGame(seconds);
        return;
    }
    PreferenceStore::Current().SetFloat(PreferenceKeys::ANALYTICS_TOTAL_TIME_SPENT_ON_GAME,
                                        seconds);
}

float TotalKilometres() {
    if (const AnalyticsManager* manager = AnalyticsManager::Instance()) {
        return manager->GetTotalDrivenDistance();
    }
    return PreferenceStore::Current().GetFloat(
               PreferenceKeys::ANALYTICS_TOTAL_DRIVEN_DISTANCE,
               PreferenceDefaults::ANALYTICS_TOTAL_DRIVEN_DISTANCE) /
           1000.0F;
}

void SetTotalKilometres(float kilometres) {
    if (AnalyticsManager* manager = AnalyticsManager::Instance()) {
        manager->SetTotalDrivenDistanceInKM(kilometres);
        return;
    }
    PreferenceStore::Current().SetFloat(PreferenceKeys::ANALYTICS_TOTAL_DRIVEN_DISTANCE,
                                        kilometres * 1000.0F);
}

// Whole seconds toward zero; a damaged total (not a number, negative, past 32 bits) is clamped so
// it can neither be written as JSON null nor wrap.
std::int32_t WholeSeconds(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0F) {
        return 0;
    }
    if (seconds >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(seconds);
}

float FiniteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0F;
}

// Earns the difference when the balance is below `target`; a higher balance is kept. The gap of
// two 32-bit values can pass 32 bits, so it is earned in pieces.
void RaiseTo(ICurrency& currency, std::int32_t target) {
    std::int64_t gap = std::int64_t{target} - currency.GetBalance();
    while (gap > 0) {
        const std::int64_t piece =
            std::min<std::int64_t>(gap, std::numeric_limits<std::int32_t>::max());
        currency.Earn(static_cast<std::int32_t>(piece));
        gap -= piece;
    }
}

// --- Parts kept for later versions ---

SavedGameData KeptLaterVersionData() {
    const std::optional<std::string> text = PreferenceStore::Current().GetString(
        SavedGameDataManager::LATER_VERSION_DATA_KEY, std::nullopt);
    if (!text || text->empty()) {
        return {};
    }
    SavedGameDataParse parse = SavedGameData::FromJson(*text);
    if (!parse.data) {
        Log::Warning("SAVEDGAMEDATA: the data kept for later game versions is unreadable (" +
                     parse.error + "); it is left out");
        return {};
    }
    return std::move(*parse.data);
}

// What of `data` this version has no key for: cars the catalogue lacks, levels past the career,
// members it does not know.
SavedGameData LaterVersionParts(const SavedGameData& data, const AllVehicles* catalogue) {
    SavedGameData parts;
    parts.schemaVersion = data.schemaVersion;
    for (const std::int32_t id : data.carsIDs) {
        const bool known = catalogue != nullptr &&
                           std::any_of(catalogue->Data.begin(), catalogue->Data.end(),
                                       [id](const auto& record) { return record.vehicleID == id; });
        if (!known && !Contains(parts.carsIDs, id)) {
            parts.carsIDs.push_back(id);
        }
    }
    for (std::size_t mode = 0; mode < SavedGameData::MODE_COUNT; ++mode) {
        const std::vector<bool>& levels = data.Levels(mode);
        std::vector<bool>& kept = parts.Levels(mode);
        kept.assign(std::max(levels.size(), kept.size()), false);
        for (std::size_t i = SavedGameData::LEVELS_PER_MODE; i < levels.size(); ++i) {
            kept[i] = levels[i];
        }
    }
    parts.laterVersionMembers = data.laterVersionMembers;
    return parts;
}

void CarryLaterVersionParts(SavedGameData& data, const SavedGameData& kept) {
    for (const std::int32_t id : kept.carsIDs) {
        if (!Contains(data.carsIDs, id)) {
            data.carsIDs.push_back(id);
        }
    }
    for (std::size_t mode = 0; mode < SavedGameData::MODE_COUNT; ++mode) {
        std::vector<bool>& levels = data.Levels(mode);
        const std::vector<bool>& keptLevels = kept.Levels(mode);
        for (std::size_t i = levels.size(); i < keptLevels.size(); ++i) {
            levels.push_back(keptLevels[i]);
        }
    }
    for (const auto& [name, member] : kept.laterVersionMembers) {
        data.laterVersionMembers.emplace(name, member);
    }
    data.schemaVersion = std::max(data.schemaVersion, kept.schemaVersion);
}

}  // namespace

SavedGameData SavedGameDataManager::GetLocalDatas() {
    PreferenceStore& store = PreferenceStore::Current();
    SavedGameData data;
    Log::Info("SAVEDGAMEDATA: GameCash instance is null: " +
              TrueFalse(GameCash::Instance() == nullptr));
    data.playerNickName = store.GetString(StaticVariables::USER_NICKNAME, std::nullopt);
    data.mainCoinsCount = CurrencyManager::CashCurrency().GetBalance();
    data.premiumCoinsCount = CurrencyManager::GoldCurrency().GetBalance();

    const std::shared_ptr<const AllVehicles> catalogue = AllVehicles::Instance();
    Log::Info("SAVEDGAMEDATA: AllVehicles instance is null: " + TrueFalse(catalogue == nullptr));
    if (catalogue) {
        for (const AllVehicles::AllVehiclesDatas& record : catalogue->Data) {
            if (record.IsVehicleOwned() && !Contains(data.carsIDs, record.vehicleID)) {
                data.carsIDs.push_back(record.vehicleID);
            }
        }
    }
    for (std::size_t mode = 0; mode < SavedGameData::MODE_COUNT; ++mode) {
        std::vector<bool>& levels = data.Levels(mode);
        for (std::size_t level = 0; level < levels.size(); ++level) {
            levels[level] = PreferenceFlags::Get(CompositeKeys::LevelUnlocked(
                static_cast<std::int32_t>(mode), static_cast<std::int32_t>(level)));
        }
    }
    data.careerCompleted = PreferenceFlags::Get(CareerCompletedKey());
    data.analyticsData.playTime = WholeSeconds(TotalSeconds());
    data.analyticsData.distanceDrivenKM = FiniteOrZero(TotalKilometres());
    data.saveCounter = store.GetInt(SAVE_COUNTER_KEY, 0);
    CarryLaterVersionParts(data, KeptLaterVersionData());
    return data;
}

void SavedGameDataManager::WriteLocalData(const SavedGameData& data) {
    PreferenceStore& store = PreferenceStore::Current();
    // An empty or absent nickname would make every reader show an empty name instead of its own
    // default: only a real one is written.
    if (!data.playerNickName.value_or("").empty()) {
        store.SetString(StaticVariables::USER_NICKNAME, *data.playerNickName);
    }
    RaiseTo(CurrencyManager::CashCurrency(), data.mainCoinsCount);
    RaiseTo(CurrencyManager::GoldCurrency(), data.premiumCoinsCount);

    const std::shared_ptr<const AllVehicles> catalogue = AllVehicles::Instance();
    if (catalogue) {
        for (const AllVehicles::AllVehiclesDatas& record : catalogue->Data) {
            if (Contains(data.carsIDs, record.vehicleID) && !record.IsVehicleOwned()) {
                record.SetIsVehicleOwned(true);
            }
        }
    }
    // Only unlocks: a level unlocked here since the snapshot was taken stays unlocked.
    for (std::size_t mode = 0; mode < SavedGameData::MODE_COUNT; ++mode) {
        const std::vector<bool>& levels = data.Levels(mode);
        for (std::size_t level = 0; level < levels.size() && level < SavedGameData::LEVELS_PER_MODE;
             ++level) {
            const std::string key = CompositeKeys::LevelUnlocked(static_cast<std::int32_t>(mode),
                                                                 static_cast<std::int32_t>(level));
            if (levels[level] && !PreferenceFlags::Get(key)) {
                PreferenceFlags::Set(key, true);
            }
        }
    }
    if (data.careerCompleted && !PreferenceFlags::Get(CareerCompletedKey())) {
        PreferenceFlags::Set(CareerCompletedKey(), true);
    }
    if (TotalSeconds() < static_cast<float>(data.analyticsData.playTime)) {
        SetTotalSeconds(static_cast<float>(data.analyticsData.playTime));
    }
    const float kilometres = FiniteOrZero(data.analyticsData.distanceDrivenKM);
    if (TotalKilometres() < kilometres) {
        SetTotalKilometres(kilometres);
    }
    if (store.GetInt(SAVE_COUNTER_KEY, 0) < data.saveCounter) {
        store.SetInt(SAVE_COUNTER_KEY, data.saveCounter);
    }

    const std::optional<std::string> keptText =
        store.GetString(LATER_VERSION_DATA_KEY, std::nullopt);
    const SavedGameData kept =
        MergeDatas(KeptLaterVersionData(), LaterVersionParts(data, catalogue.get()));
    const std::string text = kept == SavedGameData{} ? std::string() : kept.ToJson();
    if (keptText.value_or("") != text) {
        store.SetString(LATER_VERSION_DATA_KEY, text);
    }
}
