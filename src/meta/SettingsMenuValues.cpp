// Stored settings as both settings menus write them.
#include "meta/SettingsMenuValues.h"

#include "core/GameManager.h"
#include "platform/store/PreferenceStore.h"

namespace {
constexpr std::int32_t FLAG_SET = 1;
}  // namespace

std::int32_t SettingsMenuValues::StoredInt(std::string_view key, std::int32_t fallback) {
    return velmora::PreferenceStore::Current().GetInt(key, fallback);
}

bool SettingsMenuValues::IsSet(std::string_view key, std::int32_t fallback) {
    return StoredInt(key, fallback) == FLAG_SET;
}

bool SettingsMenuValues::ToggleFlag(std::string_view key, std::int32_t fallback) {
    const bool wasSet = IsSet(key, fallback);
    velmora::PreferenceStore::Current().SetInt(key, wasSet ? 0 : FLAG_SET);
    return wasSet;
}

void SettingsMenuValues::StoreAndApply(std::string_view key, std::int32_t value) {
    velmora::PreferenceStore::Current().SetInt(key, value);
    if (GameManager* manager = GameManager::Instance()) {
        manager->ApplyGameSettings();
    }
}
