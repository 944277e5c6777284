// The merge of a local snapshot with a cloud copy: the better of each value, the union of cars,
// levels unlocked on either side, and a newer version's members from whichever side holds them.
// Also the measure of progress the slot's history keeps its best revision by.
#include <algorithm>  // std::max, std::min, std::clamp, std::count, std::find
#include <cmath>      // std::isfinite

#include "persistence/SavedGameDataManager.h"

namespace {

bool Contains(const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

float FiniteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0F;
}

}  // namespace

SavedGameData SavedGameDataManager::MergeDatas(const SavedGameData& dataA,
                                               const SavedGameData& dataB) {
    SavedGameData merged;
    // The cloud's nickname wins, unless it has none: an empty one would erase the player's name.
    merged.playerNickName =
        dataB.playerNickName.value_or("").empty() ? dataA.playerNickName : dataB.playerNickName;
    merged.mainCoinsCount = std::max(dataA.mainCoinsCount, dataB.mainCoinsCount);
    merged.premiumCoinsCount = std::max(dataA.premiumCoinsCount, dataB.premiumCoinsCount);
    for (const auto* ids : {&dataA.carsIDs, &dataB.carsIDs}) {
        for (const std::int32_t id : *ids) {
            if (!Contains(merged.carsIDs, id)) {
                merged.carsIDs.push_back(id);
            }
        }
    }
    // As long as the longer side: a newer version's extra levels are not cut off.
    for (std::size_t mode = 0; mode < SavedGameData::MODE_COUNT; ++mode) {
        const std::vector<bool>& a = dataA.Levels(mode);
        const std::vector<bool>& b = dataB.Levels(mode);
        std::vector<bool>& levels = merged.Levels(mode);
        levels.assign(std::max(a.size(), b.size()), false);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            levels[i] = (i < a.size() && a[i]) || (i < b.size() && b[i]);
        }
    }
    merged.analyticsData.playTime =
        std::max(dataA.analyticsData.playTime, dataB.analyticsData.playTime);
    merged.analyticsData.distanceDrivenKM =
        std::max(FiniteOrZero(dataA.analyticsData.distanceDrivenKM),
                 FiniteOrZero(dataB.analyticsData.distanceDrivenKM));
    merged.careerCompleted = dataA.careerCompleted || dataB.careerCompleted;
    merged.schemaVersion = std::max(dataA.schemaVersion, dataB.schemaVersion);
    merged.saveCounter = std::max(dataA.saveCounter, dataB.saveCounter);
    // Members neither side can judge: the cloud's copy wins where both hold one, as the nickname.
    merged.laterVersionMembers = dataB.laterVersionMembers;
    for (const auto& [name, member] : dataA.laterVersionMembers) {
        merged.laterVersionMembers.emplace(name, member);
    }
    return merged;
}

std::int64_t SavedGameData::Progress() const {
    std::int64_t levels = careerCompleted ? 1 : 0;
    for (std::size_t mode = 0; mode < MODE_COUNT; ++mode) {
        levels += std::count(Levels(mode).begin(), Levels(mode).end(), true);
    }
    // Each part has room below the one before it: at most 9,999 cars, 99,999,999 minutes.
    const std::int64_t cars = std::min<std::int64_t>(carsIDs.size(), 9'999);
    const std::int64_t minutes =
        std::clamp<std::int64_t>(analyticsData.playTime / 60, 0, 99'999'999);
    return (levels * 10'000 + cars) * 100'000'000 + minutes;
}
