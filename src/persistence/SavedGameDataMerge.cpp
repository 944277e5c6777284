// The merge of a local snapshot with a cloud copy: the better of each value, the union of cars,
// levels unlocked on either side, and a newer version's members from whichever side holds them.
#include <algorithm>  // std::max, std::find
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
