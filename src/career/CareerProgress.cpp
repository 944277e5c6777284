// The career's rules on the preference store: selection, advancing, mode availability,
// percentages, terms and rewards.
#include "career/CareerProgress.h"

#include <cmath>  // std::isfinite
#include <string>

#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "persistence/GameServicesManager.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

namespace {

bool IsCareerMode(std::int32_t type) {
    return type >= 0 && type < CareerProgress::MODE_COUNT;
}

std::int32_t LevelsIn(std::int32_t type) {
    return IsCareerMode(type) ? CareerProgress::LEVELS_PER_MODE[static_cast<std::size_t>(type)] : 0;
}

// Separates "nothing was changed" from the two results that did write: AdvanceAfterWin asks for
// the upload in both of those, but returns true only for LevelFollows.
enum class Outcome { NotACareerLevel, LevelFollows, CareerComplete };

// Unlocks and selects the level after the selected one; from `lastIndex` on, the next mode's
// first level follows.
Outcome Advance(std::string_view operation, std::int32_t type, std::int32_t lastIndex) {
    const std::int32_t level = CareerProgress::SelectedLevel();
    if (!IsCareerMode(type) || level < 0 || level >= LevelsIn(type)) {
        velmora::Log::Warning("CareerProgress | " + std::string(operation) + " | the selection " +
                              std::to_string(type) + "/" + std::to_string(level) +
                              " is not a career level, nothing advanced");
        return Outcome::NotACareerLevel;
    }
    std::int32_t nextType = type;
    std::int32_t nextLevel = level + 1;
    if (level >= lastIndex) {
        nextType = type + 1;
        nextLevel = 0;
    }
    CareerProgress::SetLevelUnlocked(nextType, nextLevel, true);
    CareerProgress::SetSelection(nextType, nextLevel);
    return IsCareerMode(nextType) ? Outcome::LevelFollows : Outcome::CareerComplete;
}

}  // namespace

std::int32_t CareerProgress::SelectedType() {
    return velmora::PreferenceStore::Current().GetInt(
        StaticVariables::PLAYER_SELECTED_LEVEL_TYPE,
        PreferenceDefaults::PLAYER_LEVEL_SELECTED_TYPE);
}

std::int32_t CareerProgress::SelectedLevel() {
    return velmora::PreferenceStore::Current().GetInt(
        StaticVariables::PLAYER_SELECTED_LEVEL, PreferenceDefaults::PLAYER_LEVEL_SELECTED_NUMBER);
}

void CareerProgress::SetSelection(std::int32_t type, std::int32_t level) {
    velmora::PreferenceStore& store = velmora::PreferenceStore::Current();
    store.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL_TYPE, type);
    store.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL, level);
}

bool CareerProgress::AdvanceAfterWin() {
    const std::int32_t type = SelectedType();
    const Outcome outcome = Advance("AdvanceAfterWin", type, LevelsIn(type) - 1);
    if (outcome != Outcome::NotACareerLevel) {
        GameServicesManager::UpdateSavedGame();
    }
    return outcome == Outcome::LevelFollows;
}

bool CareerProgress::AdvanceAfterSkip() {
    const Outcome outcome = Advance("AdvanceAfterSkip", SelectedType(), SKIP_LAST_LEVEL_AFTER + 1);
    if (outcome == Outcome::CareerComplete) {
        velmora::Log::Info(
            "CareerProgress | AdvanceAfterSkip | the last level was skipped, the career is "
            "complete");
    }
    return outcome == Outcome::LevelFollows;
}

bool CareerProgress::IsLevelUnlocked(std::int32_t type, std::int32_t level) {
    return PreferenceFlags::Get(CompositeKeys::LevelUnlocked(type, level));
}

void CareerProgress::SetLevelUnlocked(std::int32_t type, std::int32_t level, bool unlocked) {
    PreferenceFlags::Set(CompositeKeys::LevelUnlocked(type, level), unlocked);
}

bool CareerProgress::IsModeOpen(std::int32_t type) {
    if (!IsCareerMode(type)) {
        return false;
    }
    return type == 0 || IsLevelUnlocked(type, 0);
}

bool CareerProgress::IsCareerComplete() {
    return IsLevelUnlocked(COMPLETED_MARK_MODE, 0);
}

std::int32_t CareerProgress::CompletedPercent(std::int32_t type) {
    const std::int32_t levels = LevelsIn(type);
    if (levels == 0) {
        return 0;
    }
    std::int32_t completed = 0;
    for (std::int32_t n = 0; n < levels - 1; ++n) {
        if (IsLevelUnlocked(type, n + 1)) {
            ++completed;
        }
    }
    if (IsLevelUnlocked(type + 1, 0)) {
        ++completed;
    }
    return completed * 100 / levels;
}

std::string CareerProgress::BestTimeKey(std::int32_t type, std::int32_t level) {
    return std::string(BEST_TIME_PREFIX) + std::to_string(type) + "_" + std::to_string(level);
}

void CareerProgress::RecordWin(std::int32_t type, std::int32_t level, float seconds) {
    if (!IsCareerMode(type) || level < 0 || level >= LevelsIn(type) || !std::isfinite(seconds) ||
        seconds < 0.0F) {
        velmora::Log::Warning("CareerProgress | RecordWin | no time kept for " +
                              std::to_string(type) + "/" + std::to_string(level) + " in " +
                              std::to_string(seconds) + " s");
        return;
    }
    const std::optional<float> best = BestTime(type, level);
    if (!best || seconds < *best) {
        velmora::PreferenceStore::Current().SetFloat(BestTimeKey(type, level), seconds);
    }
}

std::optional<float> CareerProgress::BestTime(std::int32_t type, std::int32_t level) {
    if (!IsCareerMode(type) || level < 0 || level >= LevelsIn(type)) {
        return std::nullopt;
    }
    // Absent (or unreadable) reads as the negative default.
    const float seconds =
        velmora::PreferenceStore::Current().GetFloat(BestTimeKey(type, level), -1.0F);
    if (!std::isfinite(seconds) || seconds < 0.0F) {
        return std::nullopt;
    }
    return seconds;
}

bool CareerProgress::IsLevelCompleted(std::int32_t type, std::int32_t level) {
    if (!IsCareerMode(type) || level < 0 || level >= LevelsIn(type)) {
        return false;
    }
    const bool last = level == LevelsIn(type) - 1;
    return BestTime(type, level).has_value() ||
           (last ? IsLevelUnlocked(type + 1, 0) : IsLevelUnlocked(type, level + 1));
}

std::int32_t CareerProgress::LevelReward(std::int32_t type, std::int32_t level) {
    return StaticVariables::LevelReward(type, level);
}

std::string_view CareerProgress::ModeTitleTerm(std::int32_t type) {
    return IsCareerMode(type) ? MODE_TITLES[static_cast<std::size_t>(type)] : std::string_view{};
}

std::string_view CareerProgress::LockedWarningTerm(std::int32_t type) {
    return IsCareerMode(type) ? LOCKED_WARNINGS[static_cast<std::size_t>(type)]
                              : std::string_view{};
}
